/*
 * Maps plain characters to stored codes and back through one table. A plain character's stored
 * code is 10 plus its position in kTable, so 'q', at position 0, is stored as 10. Unscrambling
 * indexes the table by the code minus 10.
 */
#include "scramble.h"

#include <cstring>

namespace updater {
namespace {

// Every plain character of an Intel HEX text appears once, among fillers.
constexpr char kTable[kScrambleCodeCount + 1] =
    "qR7:xE2\nmK9bZ0vT4jD1wL8yA5hS3nC6gP-uF.kB+tN,oW=iX!eY?rG*pM/QV";

}  // namespace

char UnscrambleChar(int code)
{
    return kTable[code];
}

bool ScrambleChar(char plain, char* stored)
{
    const char* at = std::strchr(kTable, plain);
    // strchr finds the table's terminator for a zero byte, which would give code 71, past the
    // table, so zero is refused first.
    if (plain == '\0' || at == nullptr) return false;
    *stored = static_cast<char>(kScrambleFirstCode + (at - kTable));
    return true;
}

bool ScrambleText(const std::string& plain, std::string* stored)
{
    stored->clear();
    for (char c : plain) {
        char s = 0;
        if (!ScrambleChar(c, &s)) return false;
        stored->push_back(s);
    }
    return true;
}

void UnscrambleText(char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        // Taken as signed, so a byte of 128 or more gives a negative code and turns into zero.
        const int code = static_cast<signed char>(text[i]);
        text[i] = (code >= kScrambleFirstCode && code < kScrambleFirstCode + kScrambleCodeCount)
                      ? UnscrambleChar(code - kScrambleFirstCode)
                      : '\0';
    }
}

}  // namespace updater
