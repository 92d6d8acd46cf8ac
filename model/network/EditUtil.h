// Text helpers of the network editing.
#pragma once

#include <QString>

// The letter code of a number: the base-26 digits of n - 1 written with "A" for 0 to "Z" for
// 25 (1 -> "A", 26 -> "Z", 27 -> "BA"); the empty text for n below 1.
QString NumberToLetters(int n);

// Compares the first `count` positions of a text with a pattern: "*" ends the comparison with a
// match, "?" matches any character, two characters both below 14 (the ends of the texts) end it
// with a match, any other difference is a mismatch. Positions past the end of a text read as
// its end.
bool WildcardMatch(const QString& text, const QString& pattern, int count);
