/*
 * Turns EDID bytes into the hex text the page shows and back, and sorts a file's first bytes into
 * a binary image or text to show. EdidHexText joins EdidHexLine lines; ParseEdidText steps through
 * the text three characters at a time with ParseEdidHexPair; DecodeEdidFile rewrites only the line
 * ends that close a 48-character line.
 */
#include "edid_text.h"

#include <algorithm>

#include "hex_byte_list.h"

// Sums bytes 0 to 126 modulo 256 and negates: a sum of 0x05 gives 0xFB, and 0x05 + 0xFB wraps to
// 0.
uint8_t EdidBlockChecksum(const uint8_t* block) {
    uint8_t sum = 0;
    for (size_t i = 0; i < kEdidBlockLength - 1; ++i)
        sum = static_cast<uint8_t>(sum + block[i]);
    return static_cast<uint8_t>(0 - sum);
}

// The high and low nibble each index the digit table, so 0x3A becomes "3A"; the fill supplies the
// blanks.
QByteArray EdidHexLine(const uint8_t* sixteen) {
    static const char kDigits[] = "0123456789ABCDEF";
    QByteArray line(kEdidHexLineLength, ' ');
    for (size_t i = 0; i < kEdidBytesPerLine; ++i) {
        line[3 * i] = kDigits[sixteen[i] >> 4];
        line[3 * i + 1] = kDigits[sixteen[i] & 0x0F];
    }
    line[kEdidHexLineLength - 1] = '\n';
    return line;
}

QByteArray EdidHexText(const EdidImage& image) {
    QByteArray text;
    text.reserve(kEdidImageSize * 3);
    for (size_t at = 0; at < kEdidImageSize; at += kEdidBytesPerLine)
        text += EdidHexLine(image.data() + at);
    return text;
}

int ParseEdidHexPair(const char* text, size_t length, uint8_t* out) {
    // A lone last digit is an error, not a read past the text.
    if (length < 2)
        return 1;
    if (length > 2 && text[2] != ' ' && text[2] != '\n')
        return 1;
    return ParseHexPair(text, out) ? 0 : 1;
}

int ParseEdidText(const QString& text, EdidImage& image) {
    image.fill(0);
    // Not upper-cased first: that would turn a ligature such as U+FB00 into
    // two hex digits.
    const QByteArray bytes = text.toLatin1();
    if (bytes.size() > kEdidTextLimit)
        return -1;
    const size_t size = static_cast<size_t>(bytes.size());
    int groups = 0;
    // For "12 AB\n", groups start at 0 and 3; the second sees "AB\n", so its newline passes the
    // end check, and the result is 2.
    for (size_t at = 0; at < size; at += 3) {
        uint8_t byte = 0;
        if (ParseEdidHexPair(bytes.constData() + at, size - at, &byte) != 0)
            return -1;
        if (static_cast<size_t>(groups) < kEdidImageSize)
            image[static_cast<size_t>(groups)] = byte;
        ++groups;
    }
    return groups;
}

namespace {

// The blank and line end that close a 48-character line: their length, or 0.
size_t LineEndAt(const char* bytes, size_t size, size_t at) {
    if (at + 1 >= size || bytes[at] != ' ')
        return 0;
    if (bytes[at + 1] == '\n')
        return 2;
    if (bytes[at + 1] == '\r' && at + 2 < size && bytes[at + 2] == '\n')
        return 3;
    return 0;
}

}  // namespace

EdidFileContent DecodeEdidFile(QByteArrayView head) {
    EdidFileContent content;
    const size_t size = static_cast<size_t>(std::min<qsizetype>(head.size(), kEdidFileReadLimit));
    const char* bytes = head.data();
    // An empty head, or one starting with a zero byte, counts as binary; copying nothing leaves
    // the image all zero.
    if (size == 0 || bytes[0] == 0) {
        content.binary = true;
        std::copy_n(reinterpret_cast<const uint8_t*>(bytes), std::min(size, kEdidImageSize),
                    content.image.begin());
        return content;
    }
    QByteArray shown;
    shown.reserve(static_cast<qsizetype>(size));
    size_t sinceLineEnd = 0;
    // Copying stops at the first zero byte, dropping all text after it.
    for (size_t at = 0; at < size && bytes[at] != 0;) {
        // Once a line misses its end the count runs past 48 for good.
        if (sinceLineEnd == kEdidHexLineLength - 1) {
            // At character 47 of a line, a blank then LF or CRLF becomes one newline.
            if (const size_t end = LineEndAt(bytes, size, at)) {
                shown += '\n';
                at += end;
                sinceLineEnd = 0;
                continue;
            }
        }
        shown += bytes[at++];
        ++sinceLineEnd;
    }
    content.text = QString::fromLatin1(shown);
    return content;
}
