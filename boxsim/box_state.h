#pragma once
// Everything the box's application firmware keeps: the settings block, the
// pages it reports, the EDIDs on both sides and the custom EDID tables.
#include <array>
#include <cstddef>
#include <cstdint>

namespace boxsim {

constexpr size_t kBlockSize = 62;
// A reply is at most 64 bytes: echo, status, then the data.
constexpr size_t kMaxReply = 64;
constexpr size_t kPageDataSize = kMaxReply - 2;
constexpr size_t kEdidSize = 256;
constexpr size_t kEdidBlockSize = 128;
constexpr int kCustomTables = 100;
constexpr uint8_t kMacroPage = 65;

using Edid = std::array<uint8_t, kEdidSize>;
using PageData = std::array<uint8_t, kPageDataSize>;

// Pages 0 to 23 and the macro page.
bool IsPage(unsigned page);
// The slide-switch and capability bytes: only the scenario sets them.
bool IsReadOnlyBlockByte(size_t index);

// The byte that makes a 128-byte block add up to 0 modulo 256.
uint8_t EdidBlockChecksum(const uint8_t* block);
void FixEdidChecksums(Edid* edid);
// The byte that makes `size` bytes and itself add up to 0 modulo 256: an
// infoframe's checksum (computed with its own place holding 0).
uint8_t ZeroSumByte(const uint8_t* bytes, size_t size);

struct BoxState {
    std::array<uint8_t, kBlockSize> block{};
    // Indexed by page number; only the pages of IsPage are reachable.
    std::array<PageData, kMacroPage + 1> pages{};
    std::array<Edid, 2> sinkEdid{};       // behind TX0, TX1
    std::array<Edid, 2> presentedEdid{};  // on RX0, RX1
    std::array<Edid, kCustomTables> tables{};  // table t at index t - 1
    uint8_t pcbRevision = 0;
};

}  // namespace boxsim
