/*
 * Turns a comma-separated list of hexadecimal vendor:product pairs into `UsbId` values.
 * `ParseUsbIds` splits and trims the entries and keeps those that parse, and it can collect the
 * others. `ListedUsbIds` takes the list from the environment or the built-in default. It prints
 * the skipped entries through `IgnoredUsbIdsWarning` at most once per process.
 */
#include "usb_ids.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "hex_digit.h"
#include "quoted_text.h"
#include "usb_wire.h"

namespace usb {
namespace {

// One to four hex digits, nothing else.
bool ParseHex16(const std::string& text, uint16_t* value)
{
    // Four digits at most keeps the result within 0xFFFF, so the cast below loses nothing: "10c4"
    // gives 0x10C4.
    if (text.empty() || text.size() > 4)
        return false;
    uint32_t result = 0;
    for (char c : text) {
        const int digit = platform::HexDigitValue(c);
        if (digit < 0)
            return false;
        result = result * 16 + static_cast<uint32_t>(digit);
    }
    *value = static_cast<uint16_t>(result);
    return true;
}

std::string Trimmed(const std::string& text)
{
    // Only spaces and tabs count as blanks; an all-blank entry becomes empty.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<UsbId> ParseUsbIds(const std::string& text, std::vector<std::string>* ignored)
{
    std::vector<UsbId> ids;
    size_t start = 0;
    // `<=` also visits the empty entry after a trailing comma, and the only entry of empty text;
    // both are skipped without being reported.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = Trimmed(text.substr(start, end - start));
        const size_t colon = entry.find(':');
        UsbId id;
        // Splits at the first colon, so "1:2:3" leaves "2:3" as the product, which fails and is
        // reported.
        if (colon != std::string::npos && ParseHex16(entry.substr(0, colon), &id.vendor)
            && ParseHex16(entry.substr(colon + 1), &id.product))
            ids.push_back(id);
        else if (!entry.empty() && ignored)
            ignored->push_back(entry);
        start = end + 1;
    }
    return ids;
}

std::string IgnoredUsbIdsWarning(const std::vector<std::string>& ignored)
{
    std::string line = "QUELTA_USB_IDS: ignored";
    for (size_t i = 0; i < ignored.size(); ++i)
        line += (i == 0 ? " " : ", ") + platform::QuotedText(ignored[i]);
    return line + " (each entry is vvvv:pppp, hexadecimal, as in " + wire_values::kDefaultIds + ")";
}

std::vector<UsbId> ListedUsbIds()
{
    const char* setting = std::getenv("QUELTA_USB_IDS");
    std::vector<std::string> ignored;
    std::vector<UsbId> ids = ParseUsbIds(setting ? setting : wire_values::kDefaultIds, &ignored);
    // The backend is made afresh whenever the library is reset; the user
    // needs to read this only once.
    static std::atomic<bool> warned{false};
    // `exchange` sets the flag and returns its old value, so only the first caller to see skipped
    // entries prints them.
    if (!ignored.empty() && !warned.exchange(true))
        std::fprintf(stderr, "%s\n", IgnoredUsbIdsWarning(ignored).c_str());
    return ids;
}

}  // namespace usb
