// libFuzzer harness for the hex byte list parse: any text, cut and ended as
// the senders do, and the raw parse on a text that ends at its allocation.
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
    if (const auto bytes = ParseSenderText(text, limits)) {
        if (bytes->empty() || bytes->size() > limits.maxBytes)
            __builtin_trap();
    }

    std::vector<char> exact(data + 1, data + size);
    exact.push_back(rs232 ? '\0' : '\r');
    std::vector<uint8_t> out(kHexByteListArea);
    if (ParseHexByteList(exact.data(), out.data(), exact.size()) > kHexByteListArea)
        __builtin_trap();
    return 0;
}
