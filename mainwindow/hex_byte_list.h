#pragma once
// Reading the typed hex byte lists ("87:01:1a") into the bytes the senders
// carry, and the named requests that carry them.
#include <QByteArray>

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
// when the two characters a byte is read from are not both hex digits.
size_t ParseHexByteList(const char* text, uint8_t* out, size_t count);

// How one sender reads its text: the window of L + 1 (the text's length plus
// its end marker) and the most bytes it sends.
struct HexTextLimits {
    size_t minCount;
    size_t maxCount;
    size_t maxBytes;
    char endMarker;  // the carriage return, or the zero that ends the text
};

// The bytes a sender sends for the 8-bit `text`, or nothing when it refuses.
std::optional<std::vector<uint8_t>> ParseSenderText(const QByteArray& text, const HexTextLimits& limits);

// 10, count of the bytes after the opcode, opcode, the name's characters
// without terminator, then the payload.
std::vector<uint8_t> NamedRequest(uint8_t opcode, const char* name, const uint8_t* payload, size_t size);
// The named composite request: the name, then n and the n bytes.
std::vector<uint8_t> ByteListRequest(uint8_t opcode, const char* name, const std::vector<uint8_t>& bytes);
// 10, m + 1, F0, the m bytes for the projector, 00.
std::vector<uint8_t> Rs232Request(const std::vector<uint8_t>& bytes);
