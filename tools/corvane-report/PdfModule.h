#pragma once

// The PDF half of corvane-report, a module of its own (corvane-pdf.so
// beside the command) loaded only when a PDF is asked for: writing text
// then does not pay for loading the GUI libraries.

#include "core/FileErrors.h"
#include "scoring/ReportPrinter.h"

#include <QString>
#include <QVector>

// Writes the reports, each with its chart when it has one, into the PDF
// file at path, as PdfReportPrinter does. The chart crosses into the
// module as the plain struct the core built; the module only draws it.
using PdfWriteFunction = void (*)(const QString& path, const QVector<ReportJob>& jobs,
                                  Status* status);

// Runs run(context) inside a QGuiApplication on the offscreen platform
// (fonts need one; a display is never needed) and returns what it returns.
using PdfMainFunction = int (*)(int* argc, char** argv, int (*run)(void* context), void* context);

inline const char* const PdfModuleFile = "corvane-pdf.so";
inline const char* const PdfMainSymbol = "CorvanePdfMain";
// Named for what it takes: a module of an older command, which took texts
// alone, jobs without outcome charts or with one chart a job, is refused
// by name rather than called with the wrong arguments.
inline const char* const PdfWriteSymbol = "CorvanePdfWriteJobsWithOutcomePages";
