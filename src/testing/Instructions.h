#pragma once

#include <QString>

#include <array>

// The instruction screens of one presentation: entry 0 is the general
// instructions, entries 1 to 4 the first screen of sections 1 to 4. Lines
// are separated by CR LF; no entry ends with a line break.
using InstructionText = std::array<QString, 5>;

// The five instruction texts for a presentation language: the Spanish ones
// when the language, upper-cased, is "SPANISH", the English ones for every
// other name (an empty one included).
InstructionText BuildInstructions(const QString& language);
