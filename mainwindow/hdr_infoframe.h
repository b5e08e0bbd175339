#pragma once
// The HDR static-metadata infoframe (type 87) made from the generator
// controls of the HDR IF page: header, checksum and the 26 payload bytes.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kHdrInfoframeSize = 30;

struct HdrGenerator {
    int eotfIndex = 0;
    int primariesIndex = 0;  // outside 0 to 2: the primaries stay 0
    int maxLuminance = 0;
    double minLuminance = 0;  // cd/m², sent in units of 0.0001
    int maxCll = 0;
    int maxFall = 0;
};

std::array<uint8_t, kHdrInfoframeSize> CreateHdrInfoframe(const HdrGenerator& generator);
