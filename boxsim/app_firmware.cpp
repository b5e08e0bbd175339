/*
 * Simulates the box's application firmware. handle takes one request and answers the boot-mode
 * request by asking to enter the bootloader. Otherwise it dispatches reads and writes on the
 * opcode in byte 2 to handlers that check the request's exact form and return Malformed on any
 * mismatch. Settings live in the shared BoxState, and a factory reset restores from the copies
 * taken by snapshotFactory, first at construction.
 */
#include "app_firmware.h"

#include <algorithm>
#include <cstring>

#include "VID_EVERUZ_OVU10/box_values.h"
#include "setting_map.h"

namespace boxsim {

namespace {

constexpr uint8_t kWrite = 0x10;
constexpr uint8_t kRead = 0x11;

Outcome Malformed(const char* why) { return {Outcome::Kind::Malformed, why}; }

// An acknowledgement is the request's opcode followed by a zero status byte.
void Acknowledge(uint8_t opcode, std::vector<uint8_t>* reply) { reply->assign({opcode, 0x00}); }

}  // namespace

AppFirmware::AppFirmware(BoxState* state) : state_(state) { snapshotFactory(); }

void AppFirmware::snapshotFactory() {
    factoryBlock_ = state_->block;
    factoryTables_ = state_->tables;
}

Outcome AppFirmware::handle(const uint8_t* request, size_t size, std::vector<uint8_t>* reply) {
    // Cleared first, so a request refused before any assignment leaves the reply empty.
    reply->clear();
    // Checked before the length and direction tests, since the boot-mode request is 32 bytes and
    // its first byte is neither direction.
    if (IsBootModeRequest(request, size)) {
        Acknowledge(request[2], reply);
        return {Outcome::Kind::EnterBootloader, "boot-mode request"};
    }
    if (size < 3) return Malformed("too short");
    // Requests are held to kMaxReply, the same bound used for a read's count.
    if (size > kMaxReply) return Malformed("longer than 64 bytes");
    if (request[0] == kRead) return read(request, size, reply);
    if (request[0] == kWrite) {
        Outcome outcome = write(request, size);
        // Only a write whose outcome is a Reply, such as hot-plug or factory reset, is
        // acknowledged; a Malformed write leaves the reply empty.
        if (outcome.kind == Outcome::Kind::Reply) Acknowledge(request[2], reply);
        return outcome;
    }
    return Malformed("unknown direction");
}

Outcome AppFirmware::read(const uint8_t* request, size_t size, std::vector<uint8_t>* reply) {
    // Byte 2 is the opcode; byte 1 is the count of reply bytes asked for.
    switch (request[2]) {
    case 0xE0: return readPage(request, size, reply);
    case 0xE1: return readBlock(request, size, reply);
    case 0xB0: return readEdidBlock(request, size, reply);
    case 0xB9: return readPcbRevision(request, size, reply);
    default: return Malformed("unknown read opcode");
    }
}

Outcome AppFirmware::write(const uint8_t* request, size_t size) {
    switch (request[2]) {
    case 0xE0: return writeSetting(request, size);
    case 0xE2: return writeBlock(request, size);
    case 0xE5:
    case 0xE6:
    case 0xE8:
    case 0xEA:
    case 0xED: return writeByteList(request, size);
    case 0xE7:
    case 0xEB:
    case 0xEF: return writeRecord(request, size);
    case 0xEC: return writeOsdText(request, size);
    case 0xF0: return writeRs232(request, size);
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB7:
    case 0xB8: return prepareEdid(request[2], size);
    case 0xB0: return writeEdidBlock(request, size);
    case 0xB1: return commitEdid(request, size);
    default: return Malformed("unknown write opcode");
    }
}

// A reply holds as many bytes as the request's count asked for.
Outcome AppFirmware::readPage(const uint8_t* request, size_t size, std::vector<uint8_t>* reply) {
    const uint8_t count = request[1];
    // Four bytes: direction, count, opcode and page number.
    if (size != 4) return Malformed("page read: wrong length");
    if (count == 0 || count > kMaxReply) return Malformed("page read: count outside 1 to 64");
    if (!IsPage(request[3])) return Malformed("page read: no such page");
    const PageData& page = state_->pages[request[3]];
    reply->assign({0xE0, 0x00});
    reply->insert(reply->end(), page.begin(), page.end());
    // The reply is cut or zero-padded to count. With count 27, it holds the two header bytes and
    // the page's first 25 bytes.
    reply->resize(count);
    return {};
}

Outcome AppFirmware::readBlock(const uint8_t* request, size_t size, std::vector<uint8_t>* reply) {
    const uint8_t count = request[1];
    if (size != 3) return Malformed("settings read: wrong length");
    if (count == 0 || count > kMaxReply) return Malformed("settings read: count outside 1 to 64");
    uint8_t status = 0x00;
    // Each of the first busyReadsLeft_ reads reports status 0x01 and counts it down; later reads
    // report 0x00.
    if (busyReadsLeft_ > 0) {
        --busyReadsLeft_;
        status = 0x01;
    }
    reply->assign({0xE1, status});
    reply->insert(reply->end(), state_->block.begin(), state_->block.end());
    reply->resize(count);
    return {};
}

Outcome AppFirmware::readPcbRevision(const uint8_t* request, size_t size,
                                     std::vector<uint8_t>* reply) {
    // Only this one exact form is accepted, and the reply is two bytes: the opcode and the
    // revision.
    if (size != 4 || request[1] != 0x02 || request[3] != 0x00)
        return Malformed("PCB revision query: wrong form");
    reply->assign({0xB9, state_->pcbRevision});
    return {};
}

Outcome AppFirmware::writeSetting(const uint8_t* request, size_t size) {
    // Five bytes: direction, count 4, opcode, setting id and value.
    if (size != 5 || request[1] != 0x04) return Malformed("setting write: wrong length");
    const uint8_t id = request[3];
    const uint8_t value = request[4];
    // The hot-plug and factory-reset ids are commands, not stored settings, so they are handled
    // before the block lookup.
    if (id == kHotPlugSetting) {
        ++hotPlugCount_;
        return {Outcome::Kind::Reply, "hot-plug"};
    }
    if (id == kFactoryResetSetting) {
        factoryReset(value);
        return {Outcome::Kind::Reply, "factory reset " + std::to_string(value)};
    }
    const int byte = BlockByteOfSetting(id);
    // A negative byte index means the id maps to no byte of the block.
    if (byte < 0) return Malformed("setting write: unknown setting id");
    state_->block[static_cast<size_t>(byte)] = value;
    return {};
}

void AppFirmware::factoryReset(uint8_t what) {
    // Bit 0 restores the tables and bit 1 the writable block bytes; 3 restores both and 0 restores
    // nothing.
    if (what & 0x01) state_->tables = factoryTables_;
    if (what & 0x02) {
        for (size_t i = 0; i < kBlockSize; ++i)
            if (!IsReadOnlyBlockByte(i)) state_->block[i] = factoryBlock_[i];
    }
}

// The switch positions and capabilities in the first 40 bytes stay as they are.
Outcome AppFirmware::writeBlock(const uint8_t* request, size_t size) {
    constexpr size_t kWritten = 40;
    // Exactly 43 bytes: three header bytes and 40 data bytes, with count 40.
    if (size != 3 + kWritten || request[1] != kWritten) return Malformed("block write: wrong length");
    for (size_t i = 0; i < kWritten; ++i)
        if (!IsReadOnlyBlockByte(i)) state_->block[i] = request[3 + i];
    return {};
}

bool AppFirmware::IsBootModeRequest(const uint8_t* request, size_t size) {
    static const uint8_t kHead[6] = {0x00, 0x16, 0xA8, 0x00, 0x00, 0x15};
    // sizeof of the phrase array, less its terminating zero.
    constexpr size_t kPhrase = sizeof(boxvalues::kBootModePhrase) - 1;
    // The request must be 32 bytes: the fixed six-byte head, the phrase, then zeros to the end.
    if (size != 32 || std::memcmp(request, kHead, sizeof kHead) != 0) return false;
    if (std::memcmp(request + 6, boxvalues::kBootModePhrase, kPhrase) != 0) return false;
    // all_of is true on an empty range, so a phrase that fills bytes 6 to 31 exactly also passes.
    return std::all_of(request + 6 + kPhrase, request + size, [](uint8_t b) { return b == 0; });
}

}  // namespace boxsim
