#pragma once

#include <QString>

// The recorded voice of a language's item bank table and instruction
// screens, as the build renders it with espeak-ng.

// The espeak-ng voice that speaks language: Latin American Spanish for
// "Spanish" (the voice for Spain lisps "veces" and "gracias"), English for
// every other name.
QString VoiceFor(const QString& language);

// text as the voice is to say it. A Spanish word written for both sexes,
// "dispuesto(a)", is read out as both words, "dispuesto o dispuesta";
// every other text is said as it is written.
QString SpokenText(const QString& language, const QString& text);
