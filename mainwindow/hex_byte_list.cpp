/*
 * Reads colon-separated hex text into bytes and frames bytes as device requests. ParseSenderText
 * copies the text into a 200-byte buffer, appends the sender's end marker, checks the count window
 * and lets ParseHexByteList read each pair through ParseHexPair; TypedPair quotes a refused pair
 * for the message. NamedRequest builds the frame that ByteListRequest and Rs232Request fill.
 */
#include "hex_byte_list.h"

#include <algorithm>
#include <cstring>

#include "platform/hex_digit.h"

void CopyInputText(char* destination, const char* source)
{
    // Capping the length at 199 keeps the terminator, and later the end marker, inside the
    // 200-byte buffer.
    const size_t length = strnlen(source, kInputTextSize - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

bool ParseHexPair(const char* text, uint8_t* out)
{
    const int high = platform::HexDigitValue(text[0]);
    const int low = platform::HexDigitValue(text[1]);
    if (high < 0 || low < 0)
        return false;
    *out = static_cast<uint8_t>(high * 16 + low);
    return true;
}

size_t ParseHexByteList(const char* text, uint8_t* out, size_t count, size_t* notHexAt)
{
    std::memset(out, 0, kHexByteListArea);
    // The end marker at count - 1 is never a ":", so only the text is walked.
    if (count < 3 || text[count - 2] == ':')
        return 0;
    const size_t end = count - 1;
    const auto pair = [&](size_t at, uint8_t* byte) {
        if (ParseHexPair(text + at, byte))
            return true;
        // A lone last digit, read with the end marker, and a ":" read as a
        // digit are faults of form; only a stray character is named.
        const auto stray = [](char c) { return c != ':' && platform::HexDigitValue(c) < 0; };
        if (notHexAt && at + 1 < end && (stray(text[at]) || stray(text[at + 1])))
            *notHexAt = at;
        return false;
    };
    size_t n = 0;
    size_t next = 0;  // where the byte after the last ":" begins
    // Each ':' closes the pair two places before it, and the walk stops at a ':' with no ':' three
    // places on: "87:01:1a" (count 9) takes 87 at 0 and 01 at 3, stops at the ':' at 5, and the
    // last pair, 1a, is read from 6 after the loop.
    for (size_t j = 0; j < end; ++j) {
        if (text[j] != ':')
            continue;
        // n + 1 >= 100 refuses a 100th pair closed by a ':', leaving one place for the pair read
        // after the loop, so at most 100 bytes come back.
        if (j < 2 || n + 1 >= kHexByteListArea || !pair(j - 2, &out[n++]))
            return 0;
        next = j + 1;
        // A place beyond the end marker holds no ":".
        if (j + 3 >= count || text[j + 3] != ':')
            break;
    }
    if (!pair(next, &out[n++]))
        return 0;
    return n;
}

std::optional<std::vector<uint8_t>> ParseSenderText(const QByteArray& text, const HexTextLimits& limits,
                                                    qsizetype* notHexAt)
{
    if (notHexAt)
        *notHexAt = -1;
    char buffer[kInputTextSize];
    CopyInputText(buffer, text.constData());
    const size_t length = std::strlen(buffer);
    // The end marker overwrites the terminator; since the length is at most 199, it stays inside
    // the buffer.
    buffer[length] = limits.endMarker;
    const size_t count = length + 1;
    if (count < limits.minCount || count > limits.maxCount)
        return std::nullopt;
    uint8_t bytes[kHexByteListArea];
    // Starting at count lets a smaller value after the parse show that the parse named a stray
    // character.
    size_t at = count;
    const size_t n = ParseHexByteList(buffer, bytes, count, &at);
    if (n == 0 && at < count && notHexAt)
        *notHexAt = qsizetype(at);
    if (n == 0 || n > limits.maxBytes)
        return std::nullopt;
    return std::vector<uint8_t>(bytes, bytes + n);
}

QString TypedPair(const QString& text, qsizetype at)
{
    qsizetype begin = std::clamp<qsizetype>(at, 0, text.size());
    qsizetype end = std::min(begin + 2, text.size());
    // A begin on the low half of a surrogate pair steps back one, and an end just after a high
    // half steps on one, so a character straddling `at` is quoted whole.
    if (begin > 0 && begin < text.size() && text[begin].isLowSurrogate())
        --begin;
    if (end > begin && end < text.size() && text[end - 1].isHighSurrogate())
        ++end;
    QString quoted;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // Controls come out as \xNN with two lower-case hex digits, so a tab shows as \x09.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted;
}

std::vector<uint8_t> NamedRequest(uint8_t opcode, const char* name, const uint8_t* payload, size_t size)
{
    const size_t nameLength = std::strlen(name);
    // The length byte counts name and payload but not the opcode: a two-byte RS232 list has a
    // three-byte payload, giving 10 03 F0, the two bytes, then 00.
    std::vector<uint8_t> request = {0x10, static_cast<uint8_t>(nameLength + size), opcode};
    // One allocation; it also keeps GCC's bounds check from misreading the growth.
    request.reserve(request.size() + nameLength + size);
    request.insert(request.end(), name, name + nameLength);
    request.insert(request.end(), payload, payload + size);
    return request;
}

std::vector<uint8_t> ByteListRequest(uint8_t opcode, const char* name, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> payload = {static_cast<uint8_t>(bytes.size())};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    return NamedRequest(opcode, name, payload.data(), payload.size());
}

std::vector<uint8_t> Rs232Request(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> payload = bytes;
    payload.push_back(0x00);
    return NamedRequest(0xF0, "", payload.data(), payload.size());
}
