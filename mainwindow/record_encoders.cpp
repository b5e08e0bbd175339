#include "record_encoders.h"

#include <cmath>

#include "setting_values.h"
#include "vocabularies.h"

namespace {

void PutBigEndian(uint8_t* at, int value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

}  // namespace

std::optional<std::array<uint8_t, kScaleParamRecordSize>> EncodeScaleParamRecord(
    const std::array<ScaleGroup, 4>& groups)
{
    std::array<uint8_t, kScaleParamRecordSize> record{};
    for (size_t g = 0; g < groups.size(); ++g) {
        const ScaleGroup& group = groups[g];
        const std::optional<uint8_t> colourSpace = PresetCode(vocab::kColourSpaceCodes, group.colourSpaceIndex);
        const std::optional<uint8_t> deepColour = PresetCode(vocab::kDeepColourCodes, group.deepColourIndex);
        if (!colourSpace || !deepColour || group.scaleChoice < 0)
            return std::nullopt;
        uint8_t* out = record.data() + 4 * g;
        out[0] = group.enabled ? 1 : 0;
        out[1] = static_cast<uint8_t>(group.scaleChoice);
        out[2] = *colourSpace;
        out[3] = *deepColour;
    }
    return record;
}

std::array<uint8_t, kOsdParamRecordSize> EncodeOsdParamRecord(const OsdParams& p)
{
    std::array<uint8_t, kOsdParamRecordSize> r{};
    r[0] = p.enabled ? 1 : 0;
    r[1] = p.maskEnabled ? 1 : 0;
    r[2] = static_cast<uint8_t>(p.maskRate);
    r[3] = static_cast<uint8_t>(p.colorFg);
    r[4] = static_cast<uint8_t>(p.colorBg);
    r[5] = static_cast<uint8_t>(p.colorBgRate);
    for (size_t bit = 0; bit < p.capture.size(); ++bit)
        r[6] |= static_cast<uint8_t>((p.capture[bit] ? 1 : 0) << bit);
    r[7] = static_cast<uint8_t>(p.fadeValue);
    r[8] = static_cast<uint8_t>(p.maskGrayScale);
    r[9] = p.ignoreMetadata ? 1 : 0;
    PutBigEndian(&r[16], p.locX);
    PutBigEndian(&r[18], p.locY);
    PutBigEndian(&r[20], p.maskX0);
    PutBigEndian(&r[22], p.maskY0);
    PutBigEndian(&r[24], p.maskX1);
    PutBigEndian(&r[26], p.maskY1);
    return r;
}

std::vector<uint8_t> EncodeOsdTextRecord(bool show, bool neverFade, int x, int y, const QByteArray& characters)
{
    std::vector<uint8_t> r(6);
    r[0] = static_cast<uint8_t>(characters.size());
    r[1] = static_cast<uint8_t>((show ? 1 : 0) | (neverFade ? 2 : 0));
    PutBigEndian(&r[2], x);
    PutBigEndian(&r[4], y);
    r.insert(r.end(), characters.begin(), characters.end());
    return r;
}

std::array<uint8_t, kMacroRecordSize> EncodeMacroRecord(const MacroSettings& m)
{
    std::array<uint8_t, kMacroRecordSize> r{};
    r[0] = static_cast<uint8_t>((m.enabled ? 1 : 0) | (m.sendOnEverySync ? 2 : 0));
    r[1] = static_cast<uint8_t>(m.hdr10Mode);
    for (size_t rule = 0; rule < m.ruleEnabled.size(); ++rule)
        r[2] |= static_cast<uint8_t>((m.ruleEnabled[rule] ? 1 : 0) << rule);
    for (size_t row = 0; row < m.metric.size(); ++row) {
        r[3 + 4 * row] = static_cast<uint8_t>(m.metric[row]);
        r[4 + 4 * row] = static_cast<uint8_t>(m.threshold[row]);
        r[5 + 4 * row] = static_cast<uint8_t>(m.threshold[row] >> 8);
        r[6 + 4 * row] = static_cast<uint8_t>(m.pictureMode[row]);
    }
    r[27] = static_cast<uint8_t>(m.pictureMode[6]);
    r[28] = static_cast<uint8_t>(m.syncDelay);
    for (size_t k = 0; k < m.contentPictureMode.size(); ++k)
        r[29 + k] = static_cast<uint8_t>(m.contentPictureMode[k]);
    return r;
}

uint16_t MacroThresholdSent(int metricIndex, double shown)
{
    const double units = metricIndex == vocab::kMinBrightnessMetric ? shown / 0.0001 : shown;
    return static_cast<uint16_t>(std::lround(units));
}
