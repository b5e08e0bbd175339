#pragma once
// Outside text in a message for a terminal.
#include <string>

namespace platform {

// In double quotes, with quotes and backslashes escaped and control and
// non-ASCII bytes as \xHH, so that it stays one printable line.
std::string QuotedText(const std::string& text);

}  // namespace platform
