/*
 * Checks a HEX text line by line more strictly than the updater's parse does. CheckHexText splits
 * the text at each LF and hands each line to CheckRecord, which decodes the hex pairs and checks
 * length, checksum, record type and address range. CheckHexText also enforces that an end record
 * comes last and that nothing follows it.
 */
#include "hex_check.h"

#include <cstdint>

namespace updater {
namespace {

constexpr uint32_t kLowest = 0x1400;
constexpr uint32_t kHighest = 0xFBFF;

int Digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Empty when the record is good; `end` tells an end record.
std::string CheckRecord(const std::string& line, bool* end)
{
    // A record is ':' followed by hex pairs, so its length is odd. The shortest is ':' plus five
    // bytes, which is 11 characters. A line that keeps a CR has even length and fails here.
    if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) return "not a record";
    std::basic_string<uint8_t> bytes;
    for (size_t i = 1; i < line.size(); i += 2) {
        const int high = Digit(line[i]);
        const int low = Digit(line[i + 1]);
        if (high < 0 || low < 0) return "not an upper-case hex digit";
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    const uint32_t count = bytes[0];
    // The byte count must equal count plus five: the count itself, two address bytes, the type and
    // the checksum. For example, count 0x10 needs 21 bytes, or 43 characters.
    if (bytes.size() != count + 5) return "byte count does not match the record";
    uint8_t sum = 0;
    // The checksum byte is included, so a correct record sums to zero.
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    if (sum != 0) return "bad checksum";
    const uint32_t address = static_cast<uint32_t>(bytes[1]) << 8 | bytes[2];
    *end = bytes[3] == 0x01;
    // An end record must carry no data.
    if (*end) return count == 0 ? "" : "end record with data";
    if (bytes[3] != 0x00) return "record type other than 00 and 01";
    // For example, address 0xFBF0 with count 0x10 ends at 0xFBFF and passes, while count 0x11
    // reaches 0xFC00 and fails.
    if (count == 0 || address < kLowest || address + count - 1 > kHighest) return "data outside 0x1400 to 0xFBFF";
    return "";
}

}  // namespace

bool CheckHexText(const std::string& text, std::string* error)
{
    size_t start = 0;
    int lineNumber = 0;
    bool ended = false;
    while (start < text.size()) {
        ++lineNumber;
        const size_t lf = text.find('\n', start);
        // The last line must also end in LF.
        if (lf == std::string::npos) {
            *error = "line " + std::to_string(lineNumber) + ": no LF at the end";
            return false;
        }
        // Any line after the end record is refused, but text that ends right after the end
        // record's LF passes.
        if (ended) {
            *error = "line " + std::to_string(lineNumber) + ": text after the end record";
            return false;
        }
        const std::string fault = CheckRecord(text.substr(start, lf - start), &ended);
        if (!fault.empty()) {
            *error = "line " + std::to_string(lineNumber) + ": " + fault;
            return false;
        }
        // The next line starts just after the LF.
        start = lf + 1;
    }
    if (!ended) {
        *error = "no end record";
        return false;
    }
    return true;
}

}  // namespace updater
