// libFuzzer harness for the hex byte list parse: any text, cut and ended as
// the senders do, and the raw parse on a text that ends at its allocation.
#include <cctype>
#include <cstring>
#include <vector>

#include "mainwindow/hex_byte_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the end marker and whether the sender path runs.
    const bool rs232 = data[0] & 1;
    const QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const HexTextLimits limits = rs232 ? HexTextLimits{0, 48, 16, '\0'} : HexTextLimits{6, 93, 31, '\r'};
    qsizetype notHexAt = 0;
    const auto bytes = ParseSenderText(text, limits, &notHexAt);
    if (bytes && (bytes->empty() || bytes->size() > limits.maxBytes))
        __builtin_trap();
    // A pair named as not hex lies inside the sent part of the text and
    // holds a character that is neither a hex digit nor a ":".
    if (notHexAt >= 0) {
        const auto stray = [](char c) { return c != ':' && !std::isxdigit(static_cast<unsigned char>(c)); };
        const qsizetype sent = qMin<qsizetype>(qstrnlen(text.constData(), text.size()), kInputTextSize - 1);
        if (bytes || notHexAt + 1 >= sent || !(stray(text[notHexAt]) || stray(text[notHexAt + 1])))
            __builtin_trap();
    }
    // Hex digits read the same in either case.
    if (ParseSenderText(text.toUpper(), limits) != bytes || ParseSenderText(text.toLower(), limits) != bytes)
        __builtin_trap();
    // Only the ":" and the end of the text decide where the bytes are read
    // from; a character that is no hex digit put in place of any other
    // either lies outside every byte or gets the text refused.
    if (bytes) {
        for (qsizetype i = 0; i < text.size() && i < qsizetype(kInputTextSize - 1); ++i) {
            if (text[i] == ':' || text[i] == '\0')
                continue;
            QByteArray changed = text;
            changed[i] = 'g';
            const auto again = ParseSenderText(changed, limits);
            if (again && *again != *bytes)
                __builtin_trap();
        }
    }

    std::vector<char> exact(data + 1, data + size);
    exact.push_back(rs232 ? '\0' : '\r');
    std::vector<uint8_t> out(kHexByteListArea);
    if (ParseHexByteList(exact.data(), out.data(), exact.size()) > kHexByteListArea)
        __builtin_trap();
    return 0;
}
