#pragma once
// EDIDs as the EDID page shows them: 256 bytes as upper-case hex text, 16
// bytes a line, and the way back from the page's text and from EDID files.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kEdidImageSize = 256;
constexpr size_t kEdidBlockLength = 128;
constexpr size_t kEdidBytesPerLine = 16;
// Two digits and a blank per byte, the last blank replaced by a newline.
constexpr size_t kEdidHexLineLength = 3 * kEdidBytesPerLine;
// The longest view text that parses.
constexpr int kEdidTextLimit = 1023;
// An EDID file is read no further than this.
constexpr int kEdidFileReadLimit = 1024;

using EdidImage = std::array<uint8_t, kEdidImageSize>;

// What byte 127 of a 128-byte block must hold for the block to add up to 0.
uint8_t EdidBlockChecksum(const uint8_t* block);

// One line of the hex text: 16 bytes as "%02X", blank-separated, newline-ended.
QByteArray EdidHexLine(const uint8_t* sixteen);
// The whole image: 16 lines, 768 characters.
QByteArray EdidHexText(const EdidImage& image);

// One group of the hex text: two hex digits, either case, and then the end,
// a blank or a newline. `length` counts the characters left from `text`.
// Returns 0 and stores the byte, or 1 on a format error.
int ParseEdidHexPair(const char* text, size_t length, uint8_t* out);
// The view's text into `image` (zeroed first): the number of groups, or -1
// on a format error. Groups past the 256th are checked but not stored.
int ParseEdidText(const QString& text, EdidImage& image);

// What an EDID file holds, judged by its first byte.
struct EdidFileContent {
    bool binary = false;
    EdidImage image{};  // binary: the first 256 bytes, 0 past the file's end
    QString text;       // otherwise: the text to show, its lines cleaned up
};
// `head` is what was read of the file; only its first 1024 bytes count.
EdidFileContent DecodeEdidFile(QByteArrayView head);
