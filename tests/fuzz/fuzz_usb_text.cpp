// libFuzzer harness for the texts the hardware backend parses: the id list
// of $QUELTA_USB_IDS and a device's string descriptor.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/hardware_backend.h"
#include "platform/usb_ids.h"
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const usb::UsbId& id : usb::ParseUsbIds(text)) (void)id;
    std::string out;
    usb::AsciiFromStringDescriptor(std::vector<uint8_t>(data, data + size), &out);
    // At most (255 - 2) / 2 characters fit in a descriptor.
    if (out.size() > 126)
        __builtin_trap();
    return 0;
}
