#include "hex_byte_list.h"

#include <charconv>
#include <cstring>

void CopyInputText(char* destination, const char* source)
{
    const size_t length = strnlen(source, kInputTextSize - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

bool ParseHexPair(const char* text, uint8_t* out)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text, text + 2, value, 16);
    // Unsigned: no sign is taken, so only two hex digits get this far.
    if (error != std::errc() || end != text + 2)
        return false;
    *out = static_cast<uint8_t>(value);
    return true;
}

size_t ParseHexByteList(const char* text, uint8_t* out, size_t count)
{
    std::memset(out, 0, kHexByteListArea);
    // The end marker at count - 1 is never a ":", so only the text is walked.
    if (count < 3 || text[count - 2] == ':')
        return 0;
    const size_t end = count - 1;
    size_t n = 0;
    size_t next = 0;  // where the byte after the last ":" begins
    for (size_t j = 0; j < end; ++j) {
        if (text[j] != ':')
            continue;
        if (j < 2 || n + 1 >= kHexByteListArea || !ParseHexPair(text + j - 2, &out[n++]))
            return 0;
        next = j + 1;
        // A place beyond the end marker holds no ":".
        if (j + 3 >= count || text[j + 3] != ':')
            break;
    }
    if (!ParseHexPair(text + next, &out[n++]))
        return 0;
    return n;
}

std::optional<std::vector<uint8_t>> ParseSenderText(const QByteArray& text, const HexTextLimits& limits)
{
    char buffer[kInputTextSize];
    CopyInputText(buffer, text.constData());
    const size_t length = std::strlen(buffer);
    buffer[length] = limits.endMarker;
    const size_t count = length + 1;
    if (count < limits.minCount || count > limits.maxCount)
        return std::nullopt;
    uint8_t bytes[kHexByteListArea];
    const size_t n = ParseHexByteList(buffer, bytes, count);
    if (n == 0 || n > limits.maxBytes)
        return std::nullopt;
    return std::vector<uint8_t>(bytes, bytes + n);
}

std::vector<uint8_t> NamedRequest(uint8_t opcode, const char* name, const uint8_t* payload, size_t size)
{
    const size_t nameLength = std::strlen(name);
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
