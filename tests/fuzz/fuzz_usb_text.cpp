// libFuzzer harness for the texts the hardware backend parses: the id list
// of $QUELTA_USB_IDS (with the entries it names as ignored) and a device's
// string descriptor.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/hardware_backend.h"
#include "platform/usb_ids.h"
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
    if (!ignored.empty() && usb::IgnoredUsbIdsWarning(ignored).find(ignored.front()) == std::string::npos)
        __builtin_trap();
    std::string out;
    usb::AsciiFromStringDescriptor(std::vector<uint8_t>(data, data + size), &out);
    // At most (255 - 2) / 2 characters fit in a descriptor, and a NUL ends it.
    if (out.size() > 126 || out.find('\0') != std::string::npos)
        __builtin_trap();
    return 0;
}
