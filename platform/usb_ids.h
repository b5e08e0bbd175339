#pragma once
// Which vendor:product pairs count as attached boxes.
#include <cstdint>
#include <string>
#include <vector>

namespace usb {

struct UsbId {
    uint16_t vendor = 0;
    uint16_t product = 0;
    bool operator==(const UsbId& other) const { return vendor == other.vendor && product == other.product; }
};

// Comma-separated "vvvv:pppp" pairs in hexadecimal ("10c4:ea61,10c4:8a5b");
// blanks around a pair are allowed, an entry that is no such pair is skipped
// and, unless it is blank, added to `ignored` as it was written.
std::vector<UsbId> ParseUsbIds(const std::string& text, std::vector<std::string>* ignored = nullptr);
// The line that names the skipped entries, quoted, and the form they should
// have.
std::string IgnoredUsbIdsWarning(const std::vector<std::string>& ignored);
// $QUELTA_USB_IDS when it is set (set but empty: no hardware device at all),
// else the factory default. Skipped entries are named on stderr, once per
// process.
std::vector<UsbId> ListedUsbIds();

}  // namespace usb
