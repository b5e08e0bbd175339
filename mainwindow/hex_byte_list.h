#pragma once
// Reading the typed hex byte lists ("87:01:1a") into the bytes the senders
// carry, and the named requests that carry them.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The senders copy a widget's text into a buffer of this size first.
constexpr size_t kInputTextSize = 200;
// The parse clears and may fill this many output bytes.
constexpr size_t kHexByteListArea = 100;

// Copies at most the first kInputTextSize - 1 characters of the zero-ended
// `source`, then a zero, into `destination` (kInputTextSize bytes).
void CopyInputText(char* destination, const char* source);

// Two hex digits, either case, to one byte; false, and `out` untouched, when
// either character is no hex digit.
bool ParseHexPair(const char* text, uint8_t* out);

// Parses the list in the first `count` characters of `text`, the last of
// which is the end marker, into `out` (kHexByteListArea bytes). Returns the
// number of bytes, or 0 for a text that would make the parse read outside
// it and its end marker: fewer than two characters, a first ":" at position
// 0 or 1, a trailing ":", or more bytes than the output area holds; and 0
// when the two characters a byte is read from are not both hex digits. In
// that last case, where both lie in the text (not the end marker) and one
// is neither a hex digit nor a ":", `notHexAt` gets the position of the
// first.
size_t ParseHexByteList(const char* text, uint8_t* out, size_t count, size_t* notHexAt = nullptr);

// How one sender reads its text: the window of L + 1 (the text's length plus
// its end marker) and the most bytes it sends.
struct HexTextLimits {
    size_t minCount;
    size_t maxCount;
    size_t maxBytes;
    char endMarker;  // the carriage return, or the zero that ends the text
};

// The bytes a sender sends for the 8-bit `text`, or nothing when it refuses.
// `notHexAt` gets the position of the two characters that refused it for
// not being hex digits, or -1 when it was refused for its length or form.
std::optional<std::vector<uint8_t>> ParseSenderText(const QByteArray& text, const HexTextLimits& limits,
                                                    qsizetype* notHexAt = nullptr);

// The two characters at `at` of a typed text, as a message quotes them: a
// character that is cut in half by `at` is shown whole; a control character,
// a quote and a backslash are escaped, so that the message stays one line.
QString TypedPair(const QString& text, qsizetype at);

// 10, count of the bytes after the opcode, opcode, the name's characters
// without terminator, then the payload.
std::vector<uint8_t> NamedRequest(uint8_t opcode, const char* name, const uint8_t* payload, size_t size);
// The named composite request: the name, then n and the n bytes.
std::vector<uint8_t> ByteListRequest(uint8_t opcode, const char* name, const std::vector<uint8_t>& bytes);
// 10, m + 1, F0, the m bytes for the projector, 00.
std::vector<uint8_t> Rs232Request(const std::vector<uint8_t>& bytes);
