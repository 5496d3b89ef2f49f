/*
 * Builds the report footer's notice and contact lines from one shared set of maker details, so
 * both lines name the maker the same way.
 */
#include "MakerNotice.h"

const MakerDetails& Maker()
{
    // Built on the first call; each later call returns the same object.
    static const MakerDetails maker{
        QStringLiteral("Corvane Assessment Systems"),
        QStringLiteral("48 Example Row, Rivermouth EX 00000"), QStringLiteral("(555) 010-0148"),
        QStringLiteral("www.corvane.example"), QStringLiteral("support@corvane.example")};
    return maker;
}

QString MakerNoticeLine(const QString& normsNotice)
{
    return QStringLiteral("(c) ") + Maker().company + QStringLiteral(". ") + normsNotice;
}

QString MakerContactLine()
{
    const MakerDetails& maker = Maker();
    // Only company, web and telephone go into the line, separated by two spaces.
    return maker.company + QStringLiteral("  ") + maker.web + QStringLiteral("  ") +
           maker.telephone;
}
