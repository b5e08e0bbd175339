#pragma once
// The substitution that hides the carried image inside the program. The
// build tool scrambles with it and the updater unscrambles with it, so the
// two can never disagree.
#include <string>

namespace updater {

constexpr int kScrambleFirstCode = 10;
constexpr int kScrambleCodeCount = 61;  // stored codes 10 to 70

// Code 0 to 60 (stored code minus 10) to the plain character.
char UnscrambleChar(int code);
// The stored character for a plain one; false when the table has none.
bool ScrambleChar(char plain, char* stored);
// Plain text to stored text; false on a character the table lacks.
bool ScrambleText(const std::string& plain, std::string* stored);
// In place; codes outside 10 to 70 become zero bytes.
void UnscrambleText(char* text, size_t length);

}  // namespace updater
