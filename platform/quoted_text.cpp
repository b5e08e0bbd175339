/*
 * Builds a quoted, escaped copy of at most limit bytes of the text, and notes any cut after the
 * closing quote.
 */
#include "quoted_text.h"

#include <algorithm>

namespace platform {

std::string QuotedText(const std::string& text, size_t limit)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const size_t shown = std::min(text.size(), limit);
    std::string out = "\"";
    for (size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += text[i];
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += "\\x";
            // Byte 0x1B gives the nibbles 1 and B, that is \x1B.
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
        } else {
            out += text[i];
        }
    }
    out += '"';
    // 10 bytes with a limit of 4 end in "(cut at 4 of 10 bytes)".
    if (shown < text.size())
        out += " (cut at " + std::to_string(shown) + " of " + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace platform
