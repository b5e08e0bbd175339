#include "demo_state.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "demo_edid.h"

namespace boxsim {

namespace {

// Page positions are data positions: reply byte minus 2.
void PutText(BoxState* s, unsigned page, size_t at, const std::string& text) {
    std::memcpy(s->pages[page].data() + at, text.data(), text.size());
}

void PutBytes(BoxState* s, unsigned page, size_t at, std::initializer_list<uint8_t> bytes) {
    std::memcpy(s->pages[page].data() + at, bytes.begin(), bytes.size());
}

// Type, version, length, checksum, then the payload.
void PutInfoframe(BoxState* s, unsigned page, uint8_t type, uint8_t version,
                  const uint8_t* payload, size_t size) {
    uint8_t* frame = s->pages[page].data();
    frame[0] = type;
    frame[1] = version;
    frame[2] = static_cast<uint8_t>(size);
    frame[3] = 0;
    std::memcpy(frame + 4, payload, size);
    frame[3] = ZeroSumByte(frame, 4 + size);
}

void PutInfoframe(BoxState* s, unsigned page, uint8_t type, uint8_t version,
                  std::initializer_list<uint8_t> payload) {
    PutInfoframe(s, page, type, version, payload.begin(), payload.size());
}

constexpr uint8_t Lo(unsigned v) { return static_cast<uint8_t>(v); }
constexpr uint8_t Hi(unsigned v) { return static_cast<uint8_t>(v >> 8); }

// Dynamic Range and Mastering payload: EOTF, green, blue, red, white (units
// of 0.00002), luminances.
void PutMasteringInfoframe(BoxState* s, unsigned page, std::initializer_list<unsigned> primaries,
                           unsigned maxLum, unsigned minLum, unsigned maxCll, unsigned maxFall) {
    uint8_t payload[26] = {0x02, 0x00};
    size_t at = 2;
    for (unsigned v : primaries) {
        payload[at++] = Lo(v);
        payload[at++] = Hi(v);
    }
    for (unsigned v : {maxLum, minLum, maxCll, maxFall}) {
        payload[at++] = Lo(v);
        payload[at++] = Hi(v);
    }
    PutInfoframe(s, page, 0x87, 0x01, payload, sizeof payload);
}

void FillBlock(BoxState* s) {
    auto& b = s->block;
    b[0] = 1;      // PORT 0 [BOT]
    b[2] = 2;      // custom scaling
    b[3] = 3;      // EDID slide switch: custom
    b[4] = 3;      // HDCP 2.2
    b[6] = 1;      // HDCP slide switch in the middle
    b[7] = 1;      // full scaler
    b[8] = 1;      // auto switch on
    b[10] = 1;     // automix EDID
    b[12] = 0;     // TOP follows PORT 0
    b[13] = 1;     // BOT custom table 1
    b[14] = 3;     // 7.1 audio
    b[15] = 1;     // BT2020
    b[18] = 1;     // HDR in the EDID
    b[26] = 8;     // presets: autosense
    b[27] = 8;
    b[28] = 8;
    b[30] = 1;     // logo LED
    b[31] = 1;     // OLED on
    b[34] = 30;    // OLED fade after 30 s
    b[36] = 1;     // CEC on
    b[42] = 0;     // 9600 baud
    b[44] = 2;     // scaler slide switch: custom
    b[47] = 0xF6;  // volume -10 dB
    b[48] = 0x02;  // bass +2 dB
    b[49] = 0xFF;  // treble -1 dB
}

void FillStatusPages(BoxState* s) {
    PutText(s, 0, 0, "FW: 3.41 2024-05-17");
    PutText(s, 1, 4, "3840x2160p24 YUV422 12b HDR10");
    PutText(s, 2, 4, "No signal");
    PutText(s, 3, 0, "PCM 2ch 48kHz 24bit");
    PutText(s, 4, 0, "No audio");
    PutText(s, 5, 4, "3840x2160p24 YUV422 12b HDCP2.3");
    PutText(s, 6, 4, "1920x1080p24 RGB 8b SDR HDCP1.4");
    PutText(s, 7, 8, "DEMO TV 65");
    PutText(s, 8, 8, "DEMO PROJ");
    std::memcpy(s->pages[13].data(), kDemoDolbyVisionBlock, sizeof kDemoDolbyVisionBlock);
    PutInfoframe(s, 17, 0x83, 0x01,
                 {'Q', 'D', 'E', 'M', 'O', 0, 0, 0, 'M', 'e', 'd', 'i', 'a', ' ', 'P', 'l', 'a',
                  'y', 'e', 'r', ' ', '4', 'K', 0, 0x01});
    // YCbCr 4:2:2, 16:9, BT2020, 2160p24.
    PutInfoframe(s, 18, 0x82, 0x02, {0x50, 0xE8, 0x60, 0x5D, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutInfoframe(s, 19, 0x84, 0x01, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // DCI-P3 mastering, D65, 1000 to 0.005 nits.
    PutMasteringInfoframe(s, 20, {13250, 34500, 7500, 3000, 34000, 16000, 15635, 16450}, 1000, 50,
                          1000, 400);
    PutInfoframe(s, 21, 0x81, 0x01, {0x03, 0x0C, 0x00, 0x00, 0x00});
    // HDR10+ dynamic metadata: application version 1, target luminance 0.
    PutInfoframe(s, 22, 0x81, 0x01, {0x8B, 0x84, 0x90, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x00});
    PutInfoframe(s, 23, 0x81, 0x01, {0xC4, 0x5D, 0xD8, 0x01, 0x00});
}

void FillRecords(BoxState* s) {
    // Port 0 upscales 1080p to 4k, port 1 downscales 4k to 1080p.
    PutBytes(s, 9, 0, {0, 0, 0x23, 6, 0, 0, 0x23, 6, 1, 1, 0x12, 3, 1, 1, 0x12, 3});
    PutBytes(s, 10, 0, {1, 0, 0x12, 4, 1, 0, 0x12, 4, 0, 0, 0x23, 6, 0, 0, 0x23, 6});
    PutBytes(s, 11, 0, {1, 0, 4, 31, 0, 4, 0x3F, 10, 8, 0, 0, 0, 0, 0, 0, 0,
                        Hi(100), Lo(100), Hi(100), Lo(100), 0, 1, 0, 1,
                        Hi(1920), Lo(1920), Hi(1080), Lo(1080)});
    PutBytes(s, 12, 0, {11, 0x01, Hi(50), Lo(50), Hi(1000), Lo(1000)});
    PutText(s, 12, 6, "Living Room");
    // Custom HDR infoframe: BT2020 mastering, 4000 to 0.005 nits.
    PutMasteringInfoframe(s, 14, {8500, 39850, 6550, 2300, 35400, 14600, 15635, 16450}, 4000, 50,
                          1000, 400);
    PutInfoframe(s, 15, 0x82, 0x02, {0x10, 0xE8, 0x68, 0x61, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutInfoframe(s, 16, 0x81, 0x01, {0x03, 0x0C, 0x00, 0x20, 0x01});
    // Macros on, custom HDR10 rules 0, 1 and else.
    PutBytes(s, kMacroPage, 0, {0x01, 3, 0x43,
                                0, Lo(1000), Hi(1000), 5,
                                0, Lo(4000), Hi(4000), 6,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                7, 3,
                                1, 2, 3, 4, 5, 8, 9, 10, 11, 12});
}

void FillEdids(BoxState* s) {
    s->sinkEdid[0] = MakeDemoEdid({"DTV", 0x6501, 100234, "DEMO TV 65", 143, 80, true});
    s->sinkEdid[1] = MakeDemoEdid({"DPJ", 0x0300, 5551, "DEMO PROJ", 0, 0, false});
    s->presentedEdid[0] = MakeDemoEdid({"QLT", 0x0001, 1, "QUELTA", 0, 0, false});
    s->presentedEdid[1] = s->presentedEdid[0];
    for (int t = 1; t <= kCustomTables; ++t) {
        Edid& table = s->tables[static_cast<size_t>(t - 1)];
        table = MakeDemoEdid({"QLT", static_cast<uint16_t>(t), 1, "QUELTA", 0, 0, false});
    }
}

}  // namespace

BoxState DemoState() {
    BoxState s;
    FillBlock(&s);
    FillStatusPages(&s);
    FillRecords(&s);
    FillEdids(&s);
    s.pcbRevision = 2;
    return s;
}

}  // namespace boxsim
