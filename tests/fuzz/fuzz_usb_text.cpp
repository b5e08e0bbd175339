// libFuzzer harness for the texts the hardware backend parses: the id list
// of $QUELTA_USB_IDS (with the line that names the entries it ignores) and a
// device's string descriptor.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/hardware_backend.h"
#include "platform/usb_ids.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the ignored line back: one printable line, naming every entry as it
// was written, in order.
bool NamesExactly(const std::string& line, const std::vector<std::string>& ignored)
{
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    const std::string head = "QUELTA_USB_IDS: ignored ";
    const std::string tail = " (each entry is vvvv:pppp, hexadecimal, as in 10c4:ea61)";
    if (line.compare(0, head.size(), head) != 0 || line.size() < head.size() + tail.size()
        || line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string list = line.substr(head.size(), line.size() - head.size() - tail.size());
    std::vector<std::string> named;
    size_t at = 0;
    while (at < list.size()) {
        if (!named.empty()) {
            if (list.compare(at, 2, ", ") != 0)
                return false;
            at += 2;
        }
        if (at >= list.size() || list[at++] != '"')
            return false;
        std::string entry;
        for (;;) {
            if (at >= list.size())
                return false;
            const char c = list[at++];
            if (c == '"')
                break;
            if (c != '\\') {
                entry += c;
                continue;
            }
            if (at < list.size() && (list[at] == '"' || list[at] == '\\')) {
                entry += list[at++];
                continue;
            }
            if (at + 3 > list.size() || list[at] != 'x' || HexValue(list[at + 1]) < 0 || HexValue(list[at + 2]) < 0)
                return false;
            entry += static_cast<char>(HexValue(list[at + 1]) * 16 + HexValue(list[at + 2]));
            at += 3;
        }
        named.push_back(entry);
    }
    return named == ignored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> ignored;
    const std::vector<usb::UsbId> ids = usb::ParseUsbIds(text, &ignored);
    // Every entry is either listed or named, never both and never invented.
    for (const std::string& entry : ignored)
        if (entry.empty() || text.find(entry) == std::string::npos)
            __builtin_trap();
    if (ids.size() + ignored.size() > size / 2 + 1)
        __builtin_trap();
    if (!ignored.empty() && !NamesExactly(usb::IgnoredUsbIdsWarning(ignored), ignored))
        __builtin_trap();
    std::string out;
    usb::AsciiFromStringDescriptor(std::vector<uint8_t>(data, data + size), &out);
    // At most (255 - 2) / 2 characters fit in a descriptor, and a NUL ends it.
    if (out.size() > 126 || out.find('\0') != std::string::npos)
        __builtin_trap();
    return 0;
}
