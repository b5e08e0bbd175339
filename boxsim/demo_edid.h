#pragma once
// Plausible two-block EDIDs (base block and a CTA extension) for the demo box.
#include <cstdint>
#include <string>

#include "box_state.h"

namespace boxsim {

struct EdidDescription {
    std::string vendor;  // three capital letters
    uint16_t product = 0;
    uint32_t serial = 0;
    std::string name;    // at most 13 characters
    uint8_t widthCm = 0;
    uint8_t heightCm = 0;
    bool dolbyVision = false;
};

// Both block checksums are correct.
Edid MakeDemoEdid(const EdidDescription& description);

// The Dolby Vision data block that MakeDemoEdid puts into an EDID that
// declares it: header byte and 14 bytes.
constexpr uint8_t kDemoDolbyVisionBlock[15] = {0xEE, 0x01, 0x46, 0xD0, 0x00, 0x2A, 0x25, 0x06,
                                               0x00, 0xAE, 0x52, 0x44, 0xB1, 0x26, 0x0F};

}  // namespace boxsim
