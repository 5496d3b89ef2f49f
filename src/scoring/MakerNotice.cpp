#include "MakerNotice.h"

QString MakerNoticeLine()
{
    return QStringLiteral("(c) Corvane Assessment Systems. Sample norms: not for clinical use.");
}

QString MakerContactLine()
{
    return QStringLiteral("Corvane Assessment Systems  www.corvane.example  (555) 010-0148");
}
