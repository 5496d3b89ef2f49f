#pragma once

#include "OutcomeChart.h"
#include "ProfileChart.h"
#include "core/FileErrors.h"

#include <QStringList>
#include <QVector>

#include <optional>

// One print job: a report text as REPORT.PRN holds it, the profile chart
// that follows its pages when one was asked for, and the program outcome
// chart pages after that (the outcome summary is one job, its text and
// every chart page, so that nothing prints between them on a shared
// printer).
struct ReportJob
{
    QString text;
    std::optional<ProfileChart> chart;
    QVector<OutcomeChart> outcomes;
};

// Where reports are printed: the system's printer in the program, a PDF
// file for the report command and the tests. The printer lays the texts
// out itself (font, pages, sheets).
class ReportPrinter
{
public:
    virtual ~ReportPrinter() = default;

    // Prints each report text (as REPORT.PRN holds it) as a job of its own,
    // in order; each starts on a new sheet. A user who declines to print
    // (no printer, PDF refused) is not a failure: nothing is printed and
    // success is returned. Fails when a device cannot be written.
    virtual Status PrintReports(const QStringList& reports) = 0;

    // The same with each job's chart on a sheet of its own after its text.
    // A printer that draws no charts (the lists and test doubles) prints
    // the texts.
    virtual Status PrintReportJobs(const QVector<ReportJob>& jobs)
    {
        QStringList reports;
        for (const ReportJob& job : jobs)
            reports.append(job.text);
        return PrintReports(reports);
    }
};
