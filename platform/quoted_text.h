#pragma once
// Outside text in a message for a terminal.
#include <cstddef>
#include <string>

namespace platform {

// In double quotes, with quotes and backslashes escaped and control and
// non-ASCII bytes as \xHH, so that it stays one printable line. Only the
// first `limit` bytes are quoted; a cut says so after the quote.
std::string QuotedText(const std::string& text, size_t limit = std::string::npos);

}  // namespace platform
