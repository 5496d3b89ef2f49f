// Feeds arbitrary bytes to the reliability table loader as CVNREL.TXT. A
// site edits the file by hand: whatever is left gives values inside their
// limits, which reliable change divides by, or an error that names the
// file, never a crash; a failed load leaves the table as it was.

#include "FuzzFolder.h"
#include "scoring/ReliabilityTable.h"

#include <QFile>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString folder = FuzzFolder();
    {
        QFile file(folder + QStringLiteral("/CVNREL.TXT"));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    ReliabilityTable table;
    table.Heading = QStringLiteral("untouched");
    const Status status = LoadReliabilityTable(folder, &table);
    if (!status) {
        FUZZ_CHECK(status.detail.contains(QLatin1String("CVNREL.TXT"), Qt::CaseInsensitive));
        FUZZ_CHECK(table.Heading == QLatin1String("untouched"));
        return 0;
    }
    for (int m = 1; m <= ReliabilityTable::Measures; ++m) {
        const double sd = table.SD[m];
        const double r = table.Alpha[m];
        FUZZ_CHECK(std::isfinite(sd) && sd > 0 && sd <= 1000);
        FUZZ_CHECK(std::isfinite(r) && r >= 0 && r <= 0.99);
        // The change that unreliability alone brings about: never zero.
        FUZZ_CHECK(sd * std::sqrt(2 * (1 - r)) > 0);
    }
    return 0;
}
