// The named requests that carry records and byte lists. A record is kept
// where the matching page reads it back.
#include <cstring>

#include "app_firmware.h"

namespace boxsim {

namespace {

constexpr unsigned kScalePage0 = 9;
constexpr unsigned kOsdParamPage = 11;
constexpr unsigned kOsdTextPage = 12;
constexpr unsigned kCustomHdrPage = 14;
constexpr unsigned kCustomAviPage = 15;
constexpr unsigned kCustomVsiPage = 16;
constexpr size_t kNameOffset = 3;

Outcome Malformed(const char* why) { return {Outcome::Kind::Malformed, why}; }

bool NameIs(const uint8_t* request, const char* name) {
    return std::memcmp(request + kNameOffset, name, std::strlen(name)) == 0;
}

// Byte 1 counts the bytes after the opcode in every named request.
bool CountFits(const uint8_t* request, size_t size) { return request[1] == size - 3; }

}  // namespace

void AppFirmware::storeOnPage(unsigned page, const uint8_t* data, size_t size) {
    PageData& stored = state_->pages[page];
    stored.fill(0);
    std::memcpy(stored.data(), data, size);
}

// 10, n+6, opcode, a five-letter name, n, then n bytes.
Outcome AppFirmware::writeByteList(const uint8_t* request, size_t size) {
    struct Kind {
        uint8_t opcode;
        const char* name;
        int page;  // -1: passed on, not kept
    };
    static const Kind kKinds[] = {
        {0xE5, "hdrif", kCustomHdrPage}, {0xE6, "aviif", kCustomAviPage},
        {0xE8, "vsiif", kCustomVsiPage}, {0xEA, "cecif", -1},
        {0xED, "dviif", -1},
    };
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (k.opcode == request[2]) kind = &k;
    if (size < 9 || !CountFits(request, size) || request[8] != size - 9 || request[8] == 0)
        return Malformed("byte list: wrong length");
    if (!NameIs(request, kind->name)) return Malformed("byte list: wrong name");
    if (kind->page >= 0) {
        storeOnPage(static_cast<unsigned>(kind->page), request + 9, request[8]);
        return {};
    }
    return {Outcome::Kind::Reply, kind->opcode == 0xEA ? "CEC message" : "Dolby Vision block"};
}

// Fixed records: 10, count, opcode, the name, the record.
Outcome AppFirmware::writeRecord(const uint8_t* request, size_t size) {
    struct Record {
        uint8_t opcode;
        const char* name;
        size_t size;
        unsigned page;
    };
    static const Record kRecords[] = {
        {0xE7, "param 0", 16, kScalePage0},       {0xE7, "param 1", 16, kScalePage0 + 1},
        {0xEB, "osdparam ", 28, kOsdParamPage},   {0xEF, "macro ", 39, kMacroPage},
    };
    if (!CountFits(request, size)) return Malformed("record: wrong length");
    for (const Record& r : kRecords) {
        const size_t nameSize = std::strlen(r.name);
        if (r.opcode != request[2] || size != kNameOffset + nameSize + r.size) continue;
        if (!NameIs(request, r.name)) continue;
        storeOnPage(r.page, request + kNameOffset + nameSize, r.size);
        return {};
    }
    return Malformed("record: wrong length or name");
}

// The record's own first byte counts its characters: 1 to 40.
Outcome AppFirmware::writeOsdText(const uint8_t* request, size_t size) {
    constexpr size_t kRecordStart = 3 + 8;
    if (size < kRecordStart + 7 || !CountFits(request, size))
        return Malformed("OSD text: wrong length");
    const size_t characters = request[kRecordStart];
    if (characters > 40 || kRecordStart + 6 + characters != size)
        return Malformed("OSD text: count does not match");
    if (!NameIs(request, "osdtext ")) return Malformed("OSD text: wrong name");
    storeOnPage(kOsdTextPage, request + kRecordStart, size - kRecordStart);
    return {};
}

// 10, m+1, F0, m bytes, 00: passed on to the projector.
Outcome AppFirmware::writeRs232(const uint8_t* request, size_t size) {
    if (size < 4 || !CountFits(request, size) || request[size - 1] != 0x00)
        return Malformed("RS232: wrong form");
    return {Outcome::Kind::Reply, "RS232 bytes"};
}

}  // namespace boxsim
