/*
 * Page numbering, read-only settings bytes, and zero-sum checksum bytes for EDID blocks and
 * infoframes.
 */
#include "box_state.h"

namespace boxsim {

bool IsPage(unsigned page) { return page <= 23 || page == kMacroPage; }

bool IsReadOnlyBlockByte(size_t index) {
    return index == 3 || index == 6 || index == 7 || index == 44;
}

uint8_t EdidBlockChecksum(const uint8_t* block) {
    return ZeroSumByte(block, kEdidBlockSize - 1);
}

void FixEdidChecksums(Edid* edid) {
    for (size_t start = 0; start < kEdidSize; start += kEdidBlockSize)
        (*edid)[start + kEdidBlockSize - 1] = EdidBlockChecksum(edid->data() + start);
}

uint8_t ZeroSumByte(const uint8_t* bytes, size_t size) {
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    // Bytes summing to 0x2F5 give 0x0B; a sum of 0 modulo 256 gives 0x100, which casts to 0.
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

}  // namespace boxsim
