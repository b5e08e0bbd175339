/*
 * Decodes the status pages into label texts for the status readout. Input texts follow the
 * active-input index, and the source names come from fixed spans of page 17. Infoframe dumps go
 * through InfoframeText with the whole area as the cut. The Dolby Vision and HDR mastering
 * decoders read fixed byte offsets of pages 13 and 20, and chromaticities are 16-bit words divided
 * by 50000.
 */
#include "status_decoders.h"

#include <algorithm>
#include <array>

#include "hex_byte_list_format.h"

namespace {

constexpr size_t kAudioTextStart = 2;
constexpr size_t kVendorNameStart = 6;
constexpr size_t kVendorNameMax = 8;
constexpr size_t kProductStart = 14;
constexpr size_t kProductMax = 16;

constexpr uint8_t kMasteringType = 0x87;
constexpr uint8_t kMasteringVersion = 1;
constexpr float kChromaticityUnit = 50000.0f;

// Little-endian: bytes 0x13 at `at` and 0x3D at `at + 1` give 0x3D13, which is 15635.
unsigned Word(const PageReply& reply, size_t at) {
    return reply[at] | (static_cast<unsigned>(reply[at + 1]) << 8);
}

QString AudioText(const PageReply& page) {
    return ReplyText(page, kAudioTextStart);
}

QString YesNo(bool set) {
    return set ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Both fractions in single precision, as the box's own display shows them.
QString Primary(const char* format, unsigned x, unsigned y) {
    // The raw coordinates fill the %u fields and their fractions of 50000 fill the %.4f fields, so
    // 15635 shows as 0.3127.
    return QString::asprintf(format, x, y, static_cast<double>(static_cast<float>(x) / kChromaticityUnit),
                             static_cast<double>(static_cast<float>(y) / kChromaticityUnit));
}

struct MasteringTarget {
    std::array<unsigned, 6> primaries;
    const char* text;
};

// Compared as whole arrays against the six decoded words (green x, y, blue x, y, red x, y); only
// an exact match names a target.
constexpr std::array<MasteringTarget, 6> kMasteringTargets = {{
    {{13250, 34500, 7500, 3000, 34000, 16000}, "Mastering Target: DCI-P3 "},
    {{8500, 39850, 6550, 2300, 35400, 14600}, "Mastering Target: BT2020 "},
    {{15000, 30000, 7500, 3000, 32000, 16500}, "Mastering Target: REC-709 "},
    // The same primaries sent red, green, blue.
    {{34000, 16000, 13250, 34500, 7500, 3000}, "Mastering Target: DCI-P3 [WO]"},
    {{35400, 14600, 8500, 39850, 6550, 2300}, "Mastering Target: BT2020 [WO]"},
    {{32000, 16500, 15000, 30000, 7500, 3000}, "Mastering Target: REC-709 [WO]"},
}};

QString MasteringTargetText(const std::array<unsigned, 6>& primaries) {
    for (const MasteringTarget& target : kMasteringTargets)
        if (target.primaries == primaries)
            return QString::fromLatin1(target.text);
    return QStringLiteral("Mastering Target: unknown ");
}

QString EotfText(uint8_t code) {
    static const char* const kEotfs[] = {"EOTF: SDR Luminance Range", "EOTF: HDR Luminance Range",
                                         "EOTF: SMPTE ST 2084", "EOTF: HLG ITU-R BT.2100-0"};
    if (code < 4)
        return QString::fromLatin1(kEotfs[code]);
    return QStringLiteral("EOTF: reserved (%1)").arg(code);
}

// Example: 0 gives "0.0 nits", 5 gives 0.0005, which is below 0.001 and shows four decimals, and
// 50000 shows "5.000 nits".
QString MinLuminanceText(unsigned value) {
    // The product is rounded to single precision once, so that 10 gives
    // exactly the 0.001 that switches to three decimals.
    const float nits = static_cast<float>(value * 0.0001);
    const char* format = "Min Display Luminance: %1.3f nits";
    if (nits == 0.0f)
        format = "Min Display Luminance: %1.1f nits";
    else if (nits < 0.001)
        format = "Min Display Luminance: %1.4f nits";
    return QString::asprintf(format, static_cast<double>(nits));
}

}  // namespace

// Indexes 0 and 1 read pages 1 and 3 under their own number and leave rx1 and audio1 empty. Thru
// (2) labels page 2 as RX1 and page 1 as RX0. Swap (3) labels page 1 as RX1 and page 2 as RX0,
// with the audio pages swapped alike.
std::optional<InputTexts> InputStatusTexts(int inputIndex, const PageReply& page1, const PageReply& page2,
                                           const PageReply& page3, const PageReply& page4) {
    switch (inputIndex) {
    case 0:
    case 1:
        return InputTexts{RxLabel(inputIndex, StatusText(page1)), QString(),
                          QStringLiteral("AUD%1: ").arg(inputIndex) + AudioText(page3), QString()};
    case 2:  // MATRIX THRU
        return InputTexts{RxLabel(1, StatusText(page2)), RxLabel(0, StatusText(page1)),
                          QStringLiteral("RX1-AUD: ") + AudioText(page4),
                          QStringLiteral("RX0-AUD: ") + AudioText(page3)};
    case 3:  // MATRIX SWAP
        return InputTexts{RxLabel(1, StatusText(page1)), RxLabel(0, StatusText(page2)),
                          QStringLiteral("RX1-AUD: ") + AudioText(page3),
                          QStringLiteral("RX0-AUD: ") + AudioText(page4)};
    default:
        return std::nullopt;
    }
}

// Zero at both name starts means no info. Otherwise the vendor text (from byte 6, limit 8) and the
// product text (from byte 14, limit 16) are joined by a space.
QString SourceInfoText(const PageReply& page17) {
    if (page17[kVendorNameStart] == 0 && page17[kProductStart] == 0)
        return QStringLiteral("Source Info: No Info");
    return QStringLiteral("Source Info: ") + ReplyText(page17, kVendorNameStart, kVendorNameMax) +
           QLatin1Char(' ') + ReplyText(page17, kProductStart, kProductMax);
}

std::optional<QString> InfoframeDump(const PageReply& reply, uint8_t type, uint8_t version) {
    return InfoframeText(reply, type, version, kPageReplySize);
}

DolbyVisionView DecodeDolbyVision(const PageReply& page13) {
    DolbyVisionView view;
    // Only an extended tag 1 is a Dolby Vision block; the tag bits of the
    // header are not looked at.
    const size_t n = page13[3] == 1 ? (page13[2] & 0x1F) : 0;
    // n is the low five bits of byte 2 when byte 3 is 1, so 0xEE gives 14. When n is 0, every
    // label is cleared and the dump box keeps its text.
    if (n == 0) {
        view.labels = DolbyVisionLabels{};
        return view;
    }
    // Dumps n + 1 bytes from byte 2, so n 14 dumps 15 bytes.
    view.dump = FormatHexByteList(page13.data() + 2, std::min(n + 1, kPageReplySize - 2));

    const uint8_t caps = page13[7];
    // The top three bits of byte 7: 0x20 gives version 1, and bits 4 to 2 give the DM version.
    const int version = caps >> 5;
    if (version == 0) {
        view.labels = DolbyVisionLabels{};
        return view;
    }
    if (version != 1)
        return view;

    DolbyVisionLabels labels;
    labels.version = QString::asprintf("Dolby Vision Version: %d, DM Version: %d", version, (caps >> 2) & 0x07);
    labels.caps2160 = QStringLiteral("Capabilities: [2160p60]: ") + YesNo(caps & 0x02);
    labels.caps422 = QStringLiteral("Capabilities: [YUV422 12bit]: ") + YesNo(caps & 0x01);
    labels.capsDim = QStringLiteral("Capabilities: [Global Dimming]: ") + YesNo(page13[8] & 0x01);
    // Byte 8 holds the dimming flag in bit 0 and a luminance step above it; 0x0B gives 100 + 50 ×
    // 5 = 350 nits.
    labels.maxLum = QString::asprintf("Target MAX Luminance: %d nits", 100 + 50 * (page13[8] >> 1));
    // Byte 9 of 0xFE gives 127 / 127 × 2 = 2.000 nits.
    const float minLum = static_cast<float>(page13[9] >> 1) / 127.0f * 2.0f;
    labels.minLum = QString::asprintf("Target MIN Luminance: %1.3f nits", static_cast<double>(minLum));
    // Chromaticities come only with length 14, each byte divided by 256. white is never set here,
    // so its label is cleared.
    if (n == 14) {
        const auto colour = [&](const char* format, size_t at) {
            return QString::asprintf(format, page13[at] / 256.0, page13[at + 1] / 256.0);
        };
        labels.green = colour("Primary Chromaticity: GRN [%1.3f,%1.3f]", 13);
        labels.blue = colour("Primary Chromaticity: BLU [%1.3f,%1.3f]", 15);
        labels.red = colour("Primary Chromaticity: RED [%1.3f,%1.3f]", 11);
    }
    view.labels = labels;
    return view;
}

std::optional<HdrMasteringView> DecodeHdrMastering(const PageReply& page20) {
    // Without a matching infoframe the result is nothing. Otherwise byte 6 gives the EOTF, words
    // from byte 8 give the primaries, words at 20 and 22 give the white point, and words at 24 to
    // 30 give the luminances.
    const std::optional<QString> dump = InfoframeDump(page20, kMasteringType, kMasteringVersion);
    if (!dump)
        return std::nullopt;
    HdrMasteringView view;
    view.dump = *dump;
    view.eotf = EotfText(page20[6]);

    const unsigned whiteX = Word(page20, 20);
    const unsigned whiteY = Word(page20, 22);
    view.whitePoint = QString::asprintf(
        "WP:  x %0.0f, y %0.0f [%.4f, %.4f]", static_cast<double>(static_cast<float>(whiteX)),
        static_cast<double>(static_cast<float>(whiteY)),
        static_cast<double>(static_cast<float>(whiteX) / kChromaticityUnit),
        static_cast<double>(static_cast<float>(whiteY) / kChromaticityUnit));
    view.maxLum = QString::asprintf("Max Display Luminance: %u nits", Word(page20, 24));
    view.minLum = MinLuminanceText(Word(page20, 26));
    view.maxCll = QString::asprintf("MaxCLL: %u nits", Word(page20, 28));
    view.maxFall = QString::asprintf("MaxFALL: %u nits", Word(page20, 30));

    std::array<unsigned, 6> primaries{};
    for (size_t i = 0; i < primaries.size(); ++i)
        primaries[i] = Word(page20, 8 + 2 * i);
    view.primary0 = Primary("GRN: x0 %u, y0 %u [%.4f, %.4f]", primaries[0], primaries[1]);
    view.primary1 = Primary("BLU: x1 %u, y1 %u [%.4f, %.4f]", primaries[2], primaries[3]);
    view.primary2 = Primary("RED: x2 %u, y2 %u [%.4f, %.4f]", primaries[4], primaries[5]);
    view.masterTarget = MasteringTargetText(primaries);
    // D65 needs the exact words 15635 and 16450, which are 0.3127 and 0.3290.
    view.whitePointTarget = whiteX == 15635 && whiteY == 16450 ? QStringLiteral("White Point: D65")
                                                               : QStringLiteral("White Point: unknown");
    return view;
}
