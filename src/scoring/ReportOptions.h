#pragma once

// The report selection of the supervisor's Reports tab. The report writer
// reads it and clears some of it as it goes, which changes what the
// following clients of a batch get.
struct ReportOptions
{
    bool chkPostReport = false; // the posttest report on a posttest disk
    bool chkComparison = false; // the pretest-versus-posttest comparison
    bool chkCompPage = false;   // the comparison explanation page
    bool chkSumPage = false;    // the one-page summary report
    // The profile chart page after each client's reports. The writer
    // neither reads nor clears it: the chart goes with the report to the
    // viewer and the printer, never into REPORT.PRN.
    bool chkProfileChart = false;
};
