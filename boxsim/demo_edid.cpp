#include "demo_edid.h"

#include <cstring>
#include <vector>

namespace boxsim {

namespace {

constexpr uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// sRGB-like primaries and a D65 white.
constexpr uint8_t kChromaticity[10] = {0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54};
// 640x480@60, 800x600@60, 1024x768@60; then 1280x720@60 and 1920x1080@60.
constexpr uint8_t kTimings[19] = {0x21, 0x08, 0x00, 0x81, 0xC0, 0xD1, 0xC0, 0x01, 0x01, 0x01,
                                  0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
// 1920x1080p60, 148.5 MHz.
constexpr uint8_t kDetailed1080p60[18] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                                          0x2C, 0x45, 0x00, 0x40, 0x84, 0x63, 0x00, 0x00, 0x1E};
// 3840x2160p60, 594 MHz.
constexpr uint8_t kDetailed2160p60[18] = {0x08, 0xE8, 0x00, 0x30, 0xF2, 0x70, 0x5A, 0x80, 0xB0,
                                          0x58, 0x8A, 0x00, 0x50, 0x1D, 0x74, 0x00, 0x00, 0x1E};
// 24-75 Hz, 15-135 kHz, up to 600 MHz.
constexpr uint8_t kRangeLimits[18] = {0x00, 0x00, 0x00, 0xFD, 0x00, 0x18, 0x4B, 0x0F, 0x87,
                                      0x3C, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

// The CTA data blocks every demo EDID declares.
constexpr uint8_t kDataBlocks[] = {
    // Video: 1080p60 (native), 720p60, 480p, 1080p50, 1080p24, 1080p30, 2160p24 to 2160p60.
    0x4B, 0x90, 0x04, 0x03, 0x1F, 0x20, 0x22, 0x5D, 0x5E, 0x5F, 0x60, 0x61,
    // Audio: LPCM 2 channels 32-48 kHz 16-24 bit; AC-3 6 channels.
    0x26, 0x09, 0x07, 0x07, 0x15, 0x07, 0x50,
    // Speakers: front left and right.
    0x83, 0x01, 0x00, 0x00,
    // HDMI 1.4 block: address 1.0.0.0, deep colour, 300 MHz.
    0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0xB8, 0x3C,
    // HDMI 2.0 block: 600 MHz, SCDC, 4:2:0 deep colour.
    0x67, 0xD8, 0x5D, 0xC4, 0x01, 0x78, 0x80, 0x07,
    // Colorimetry: BT2020 YCC and RGB.
    0xE3, 0x05, 0xC0, 0x00,
    // HDR static metadata: SDR, ST 2084 and HLG.
    0xE6, 0x06, 0x0D, 0x01, 0x78, 0x5A, 0x10,
};

void PutDescriptorText(uint8_t* at, uint8_t tag, const std::string& text) {
    std::memset(at, 0, 5);
    at[3] = tag;
    size_t i = 0;
    for (; i < 13 && i < text.size(); ++i) at[5 + i] = static_cast<uint8_t>(text[i]);
    if (i < 13) at[5 + i++] = 0x0A;
    for (; i < 13; ++i) at[5 + i] = 0x20;
}

void FillBase(const EdidDescription& d, uint8_t* b) {
    std::memcpy(b, kHeader, sizeof kHeader);
    const uint16_t id = static_cast<uint16_t>(((d.vendor[0] - '@') << 10) |
                                              ((d.vendor[1] - '@') << 5) | (d.vendor[2] - '@'));
    b[8] = static_cast<uint8_t>(id >> 8);
    b[9] = static_cast<uint8_t>(id);
    b[10] = static_cast<uint8_t>(d.product);
    b[11] = static_cast<uint8_t>(d.product >> 8);
    for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<uint8_t>(d.serial >> (8 * i));
    b[16] = 20;              // week
    b[17] = 2023 - 1990;     // year
    b[18] = 0x01;
    b[19] = 0x03;
    b[20] = 0x80;            // digital input
    b[21] = d.widthCm;
    b[22] = d.heightCm;
    b[23] = 0x78;            // gamma 2.2
    b[24] = 0x0A;            // RGB colour, preferred timing first
    std::memcpy(b + 25, kChromaticity, sizeof kChromaticity);
    std::memcpy(b + 35, kTimings, sizeof kTimings);
    std::memcpy(b + 54, kDetailed1080p60, sizeof kDetailed1080p60);
    std::memcpy(b + 72, kRangeLimits, sizeof kRangeLimits);
    PutDescriptorText(b + 90, 0xFC, d.name);
    std::memset(b + 108, 0, 18);
    b[108 + 3] = 0x10;       // dummy descriptor
    b[126] = 1;              // one extension block
}

void FillExtension(const EdidDescription& d, uint8_t* b) {
    std::vector<uint8_t> blocks(kDataBlocks, kDataBlocks + sizeof kDataBlocks);
    if (d.dolbyVision)
        blocks.insert(blocks.end(), kDemoDolbyVisionBlock,
                      kDemoDolbyVisionBlock + sizeof kDemoDolbyVisionBlock);
    b[0] = 0x02;
    b[1] = 0x03;
    b[2] = static_cast<uint8_t>(4 + blocks.size());
    b[3] = 0xF0;             // underscan, basic audio, YCbCr 4:4:4 and 4:2:2
    std::memcpy(b + 4, blocks.data(), blocks.size());
    std::memcpy(b + b[2], kDetailed2160p60, sizeof kDetailed2160p60);
}

}  // namespace

Edid MakeDemoEdid(const EdidDescription& description) {
    Edid edid{};
    FillBase(description, edid.data());
    FillExtension(description, edid.data() + kEdidBlockSize);
    FixEdidChecksums(&edid);
    return edid;
}

}  // namespace boxsim
