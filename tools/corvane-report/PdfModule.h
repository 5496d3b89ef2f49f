#pragma once

// The PDF half of corvane-report, a module of its own (corvane-pdf.so
// beside the command) loaded only when a PDF is asked for: writing text
// then does not pay for loading the GUI libraries.

#include "core/FileErrors.h"

#include <QString>
#include <QStringList>

// Writes the reports into the PDF file at path, as PdfReportPrinter does.
using PdfWriteFunction = void (*)(const QString& path, const QStringList& reports, Status* status);

// Runs run(context) inside a QGuiApplication on the offscreen platform
// (fonts need one; a display is never needed) and returns what it returns.
using PdfMainFunction = int (*)(int* argc, char** argv, int (*run)(void* context), void* context);

inline const char* const PdfModuleFile = "corvane-pdf.so";
inline const char* const PdfMainSymbol = "CorvanePdfMain";
inline const char* const PdfWriteSymbol = "CorvanePdfWrite";
