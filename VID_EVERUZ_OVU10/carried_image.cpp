/*
 * Turns the carried, scrambled Intel HEX text into the session's page image. ParseEmbeddedImage
 * unscrambles the text in place once per process, then hands it to ParseHexText. ParseHexText
 * writes each data byte into image and marks its page in pageFlags. Both must already be reset by
 * the caller, because the parser only sets entries.
 */
#include "carried_image.h"

#include <cstdio>
#include <mutex>

#include "scramble.h"

namespace updater {
namespace {

constexpr uint32_t kLowestAddress = kFirstAppPage * kPageSize;  // 0x1400
constexpr size_t kHeaderLength = 9;  // ':', count, address, type

// Upper-case digits only: anything else reads as 0.
uint8_t Nibble(char c)
{
    // '0' falls through to the final return, which gives its right value. Lower-case digits read
    // as 0.
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

}  // namespace

uint8_t HexPairToByte(char first, char second)
{
    // For example, 'A' and '5' give 0xA5.
    return static_cast<uint8_t>(Nibble(first) << 4 | Nibble(second));
}

bool ParseHexText(const char* text, size_t length, UpdateSession& session)
{
    size_t pos = 0;
    for (;;) {
        // Every record, including the first, must begin at a ':'.
        if (pos >= length || text[pos] != ':') return false;
        if (length - pos < kHeaderLength) return false;
        const char* record = text + pos + 1;
        pos += kHeaderLength;
        // Text that ends right after a record header counts as a complete parse.
        if (pos == length) return true;
        const uint8_t count = HexPairToByte(record[0], record[1]);
        const uint8_t addressHigh = HexPairToByte(record[2], record[3]);
        const uint8_t addressLow = HexPairToByte(record[4], record[5]);
        const uint8_t type = HexPairToByte(record[6], record[7]);
        // The end record (type 01) stops the parse. Any text after it is ignored.
        if (type == 0x01) return true;
        if (type != 0x00) return false;
        // Data and checksum must lie inside the text.
        if (length - pos < 2u * count + 2) return false;
        const uint32_t address = static_cast<uint32_t>(addressHigh) << 8 | addressLow;
        uint8_t sum = static_cast<uint8_t>(count + addressHigh + addressLow + type);
        // `pos` now points at the first data pair.
        for (uint32_t i = 0; i < count; ++i, pos += 2) {
            const uint32_t at = address + i;
            // Addresses below the first application page, for example 0x13FF, fail the whole
            // parse.
            if (at < kLowestAddress || at >= kImageSize) return false;
            const uint8_t byte = HexPairToByte(text[pos], text[pos + 1]);
            session.image[at] = byte;
            // Marks the page as used, so that FlashImage writes it.
            session.pageFlags[at / kPageSize] = 1;
            sum = static_cast<uint8_t>(sum + byte);
        }
        // Count, address, type, data and checksum must add up to zero mod 256. For example, 02 14
        // 00 00 01 02 needs checksum E7, because the sum is then 0x100.
        sum = static_cast<uint8_t>(sum + HexPairToByte(text[pos], text[pos + 1]));
        if (sum != 0) return false;
        // Exactly one line-end character is skipped. With CR LF line ends the next record would
        // not start at ':' and the parse would fail.
        pos += 3;  // checksum and the one line-end character
        if (pos >= length) return true;
    }
}

bool ParseEmbeddedImage(UpdateSession& session)
{
    // After the first call the text stays unscrambled, so later runs in the same process parse it
    // directly.
    static std::once_flag unscrambled;
    std::printf("Updating  \n");
    std::call_once(unscrambled, [] { UnscrambleText(CarriedImageText, CarriedImageLength); });
    return ParseHexText(CarriedImageText, CarriedImageLength, session);
}

}  // namespace updater
