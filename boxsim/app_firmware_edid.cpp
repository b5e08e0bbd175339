// The EDID requests: prepare one of the box's EDIDs, read it 16 bytes at a
// time, and write a custom table 8 bytes at a time before committing it.
#include <cstring>

#include "app_firmware.h"

namespace boxsim {

namespace {

constexpr size_t kReadChunk = 16;
constexpr size_t kWriteChunk = 8;

constexpr size_t kEdidModeByte = 10;
constexpr uint8_t kEdidModeCustom = 3;
constexpr size_t kTopTableByte = 12;
constexpr size_t kBotTableByte = 13;

Outcome Malformed(const char* why) { return {Outcome::Kind::Malformed, why}; }

const Edid* Table(const BoxState& s, int table) {
    return table >= 1 && table <= kCustomTables ? &s.tables[static_cast<size_t>(table - 1)] : nullptr;
}

// In custom mode an input presents its chosen table (PORT 1 may follow
// PORT 0); in the other modes what the scenario put there.
const Edid& Presented(const BoxState& s, int port) {
    if (s.block[kEdidModeByte] == kEdidModeCustom) {
        const int top = s.block[kTopTableByte];
        const int table = port == 1 && top != 0 ? top : s.block[kBotTableByte];
        if (const Edid* chosen = Table(s, table)) return *chosen;
    }
    return s.presentedEdid[static_cast<size_t>(port)];
}

}  // namespace

// B4 prepares the EDID of the input that is active (RX1 for PORT 1 [TOP]),
// and keeps the box busy for a while, as it does after a switch.
Outcome AppFirmware::prepareEdid(uint8_t opcode, size_t size) {
    if (size != 3) return Malformed("EDID prepare: wrong length");
    switch (opcode) {
    case 0xB4:
        prepared_ = Presented(*state_, state_->block[0] == 2 ? 1 : 0);
        busyReadsLeft_ = busyReadsAfterPrepare_;
        break;
    case 0xB5: prepared_ = state_->sinkEdid[0]; break;
    case 0xB6: prepared_ = state_->sinkEdid[1]; break;
    case 0xB7: prepared_ = Presented(*state_, 0); break;
    default: prepared_ = Presented(*state_, 1); break;
    }
    return {};
}

// The reply is raw EDID bytes, without an echo.
Outcome AppFirmware::readEdidBlock(const uint8_t* request, size_t size,
                                   std::vector<uint8_t>* reply) {
    if (size != 4 || request[1] != kReadChunk) return Malformed("EDID read: wrong form");
    const size_t offset = request[3];
    if (offset + kReadChunk > kEdidSize) return Malformed("EDID read: offset past the EDID");
    reply->assign(prepared_.begin() + static_cast<std::ptrdiff_t>(offset),
                  prepared_.begin() + static_cast<std::ptrdiff_t>(offset + kReadChunk));
    return {};
}

// Writes to another table than the one being staged start a new staging
// from that table's contents.
Outcome AppFirmware::writeEdidBlock(const uint8_t* request, size_t size) {
    if (size != 5 + kWriteChunk || request[1] != 0x08) return Malformed("EDID write: wrong length");
    const int table = request[3];
    const size_t offset = request[4];
    if (table < 1 || table > kCustomTables) return Malformed("EDID write: no such table");
    if (offset % kWriteChunk != 0) return Malformed("EDID write: offset not a multiple of 8");
    if (table != stagingTable_) {
        staging_ = state_->tables[static_cast<size_t>(table - 1)];
        stagingTable_ = table;
    }
    std::memcpy(staging_.data() + offset, request + 5, kWriteChunk);
    return {};
}

Outcome AppFirmware::commitEdid(const uint8_t* request, size_t size) {
    if (size != 4 || request[1] != 0x08) return Malformed("EDID commit: wrong length");
    const int table = request[3];
    if (table < 1 || table > kCustomTables) return Malformed("EDID commit: no such table");
    if (table != stagingTable_) return {Outcome::Kind::Reply, "EDID commit: nothing staged"};
    state_->tables[static_cast<size_t>(table - 1)] = staging_;
    stagingTable_ = 0;
    return {Outcome::Kind::Reply, "EDID table " + std::to_string(table) + " committed"};
}

}  // namespace boxsim
