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

// What came of the last printing: printed on a queue, saved as a PDF file
// in its place, or not printed (with the reason).
struct PrintOutcome
{
    enum class Kind { Printed, SavedAsPdf, NotPrinted };
    Kind kind = Kind::Printed;
    QString where; // the printer's queue, the PDF file, or the reason

    // "printed on QUEUE", "saved as PDF FILE", "not printed: REASON".
    QString text() const
    {
        switch (kind) {
        case Kind::Printed:
            return where.isEmpty() ? QStringLiteral("printed")
                                   : QStringLiteral("printed on ") + where;
        case Kind::SavedAsPdf:
            return QStringLiteral("saved as PDF ") + where;
        case Kind::NotPrinted:
            break;
        }
        return QStringLiteral("not printed: ") + where;
    }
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

    // What the last PrintReports or PrintReportJobs did, for the audit
    // trail's entry after it. A printer that says nothing printed.
    const PrintOutcome& LastOutcome() const { return m_outcome; }

protected:
    PrintOutcome m_outcome;
};
