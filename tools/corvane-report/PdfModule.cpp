/*
 * Exports two C entry points: one runs the caller's function inside an offscreen QGuiApplication,
 * the other prints report jobs to a PDF at path.
 */
#include "PdfModule.h"

#include "scoring/Printing.h"

#include <QGuiApplication>

extern "C" Q_DECL_EXPORT int CorvanePdfMain(int* argc, char** argv, int (*run)(void* context),
                                            void* context)
{
    // Set before QGuiApplication is built, so it needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(*argc, argv);
    return run(context);
}

extern "C" Q_DECL_EXPORT void CorvanePdfWriteJobsWithOutcomePages(const QString& path,
                                                                  const QVector<ReportJob>& jobs,
                                                                  Status* status)
{
    PdfReportPrinter printer(path);
    *status = printer.PrintReportJobs(jobs);
}
