/*
 * Picks the espeak-ng voice for a language and rewrites Spanish text into the words that voice is
 * to say.
 */
#include "Voice.h"

#include <QRegularExpression>

QString VoiceFor(const QString& language)
{
    // Only the exact name "Spanish" gets the Latin American voice.
    return language == QLatin1String("Spanish") ? QStringLiteral("es-419") : QStringLiteral("en");
}

QString SpokenText(const QString& language, const QString& text)
{
    if (language != QLatin1String("Spanish"))
        return text;
    // Said as written the voice reads "dispuesto a" or spells the brackets.
    static const QRegularExpression bothSexes(QStringLiteral("\\b(\\w+)o\\(a\\)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    QString spoken = text;
    // The capture is the stem before "o(a)": "dispuesto(a)" captures "dispuest" and becomes
    // "dispuesto o dispuesta"; the Unicode option lets accented letters count as word characters.
    spoken.replace(bothSexes, QStringLiteral("\\1o o \\1a"));
    spoken.replace(QStringLiteral("lo/la"), QStringLiteral("lo o la"));
    // The arrows are spoken as words rather than skipped or spelled.
    spoken.replace(QStringLiteral("↑"), QStringLiteral("hacia arriba"));
    spoken.replace(QStringLiteral("↓"), QStringLiteral("hacia abajo"));
    return spoken;
}
