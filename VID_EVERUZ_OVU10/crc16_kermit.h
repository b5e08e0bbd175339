#pragma once
#include <cstddef>
#include <cstdint>

namespace updater {

// CRC-16/KERMIT: polynomial 0x1021 reflected (0x8408), initial 0, no final XOR.
uint16_t Crc16Kermit(const uint8_t* data, size_t count);

}  // namespace updater
