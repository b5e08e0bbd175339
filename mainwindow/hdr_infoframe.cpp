#include "hdr_infoframe.h"

#include <cmath>

namespace {

// Green, blue, red, then the white point, each x and y in units of 0.00002.
constexpr std::array<std::array<uint16_t, 8>, 3> kPrimaries = {{
    {15000, 30000, 7500, 3000, 32000, 16500, 15635, 16450},  // BT 709-5
    {8500, 39850, 6550, 2300, 35400, 14600, 15635, 16450},   // BT 2020-2
    {13250, 34500, 7500, 3000, 34000, 16000, 15635, 16450},  // DCI P3
}};

void PutLittleEndian(uint8_t* at, long value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::array<uint8_t, kHdrInfoframeSize> CreateHdrInfoframe(const HdrGenerator& g)
{
    std::array<uint8_t, kHdrInfoframeSize> frame{};
    frame[0] = 0x87;
    frame[1] = 0x01;
    frame[2] = 0x1A;
    frame[4] = static_cast<uint8_t>(g.eotfIndex);
    if (g.primariesIndex >= 0 && static_cast<size_t>(g.primariesIndex) < kPrimaries.size()) {
        const auto& row = kPrimaries[static_cast<size_t>(g.primariesIndex)];
        for (size_t i = 0; i < row.size(); ++i)
            PutLittleEndian(&frame[6 + 2 * i], row[i]);
    }
    PutLittleEndian(&frame[22], g.maxLuminance);
    // Rounded: the spin box's 0.0003 is 3 units, not the 2 a truncation gives.
    PutLittleEndian(&frame[24], std::lround(g.minLuminance * 10000));
    PutLittleEndian(&frame[26], g.maxCll);
    PutLittleEndian(&frame[28], g.maxFall);
    unsigned sum = 0;
    for (uint8_t byte : frame)
        sum += byte;
    frame[3] = static_cast<uint8_t>(256 - sum % 256);
    return frame;
}
