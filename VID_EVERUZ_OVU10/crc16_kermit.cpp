/*
 * Computes CRC-16/KERMIT bit by bit, least significant bit first, over `count` bytes.
 */
#include "crc16_kermit.h"

namespace updater {

uint16_t Crc16Kermit(const uint8_t* data, size_t count)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
    }
    return crc;
}

}  // namespace updater
