#pragma once

#include "core/FileErrors.h"

#include <QStringList>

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
};
