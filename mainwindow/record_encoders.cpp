/*
 * Builds the byte records sent to the box from the structures the decoders fill, writing each
 * field at the offset its decoder reads it from. Every field that comes from a combo box goes
 * through PutCode. An index of -1 takes that byte from the last known record instead. With no
 * known record, the encoder returns nullopt so the caller can refuse the send. The OSD records
 * have no combo fields and always produce bytes. The length of the text record follows its
 * character count.
 */
#include "record_encoders.h"

#include <cmath>

#include "setting_values.h"
#include "vocabularies.h"

namespace {

void PutBigEndian(uint8_t* at, int value)
{
    // Only the low 16 bits go out, high byte first, so 300 becomes 0x01, 0x2C.
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// A combo's code, or, while it shows no item, the one the box holds there.
template <size_t N>
bool PutCode(std::array<uint8_t, N>& record, size_t at, std::optional<uint8_t> code,
             const std::optional<std::array<uint8_t, N>>& known)
{
    // This fails only when there is neither a chosen item nor a known record to fall back on.
    if (!code && !known)
        return false;
    // The fallback reads the same offset from the known record, so the box gets back the byte it
    // already holds there.
    record[at] = code ? *code : (*known)[at];
    return true;
}

}  // namespace

std::optional<ScaleParamBytes> EncodeScaleParamRecord(const std::array<ScaleGroup, 4>& groups,
                                                      const std::optional<ScaleParamBytes>& known)
{
    ScaleParamBytes record{};
    for (size_t g = 0; g < groups.size(); ++g) {
        const ScaleGroup& group = groups[g];
        const size_t at = 4 * g;
        record[at] = group.enabled ? 1 : 0;
        // The && chain stops at the first field that cannot be filled, and the whole record is
        // then dropped, so no half-built record is returned. Groups without a scale combo pass
        // index 0, so their scale byte is always filled.
        const bool complete =
            PutCode(record, at + 1, ComboIndexValue(group.scaleChoice), known) &&
            PutCode(record, at + 2, PresetCode(vocab::kColourSpaceCodes, group.colourSpaceIndex), known) &&
            PutCode(record, at + 3, PresetCode(vocab::kDeepColourCodes, group.deepColourIndex), known);
        if (!complete)
            return std::nullopt;
    }
    return record;
}

std::array<uint8_t, kOsdParamRecordSize> EncodeOsdParamRecord(const OsdParams& p)
{
    // The array is zero-initialised, so bytes 10 to 15 and unset capture bits go out as zero.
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
    // The length byte holds the count cut to a byte; setOsdCustomText keeps it at most 40. The
    // characters follow from byte 6, which makes the vector 6 + n bytes long.
    r[0] = static_cast<uint8_t>(characters.size());
    // Bit 0 is show and bit 1 is never fade, so both set gives 3.
    r[1] = static_cast<uint8_t>((show ? 1 : 0) | (neverFade ? 2 : 0));
    PutBigEndian(&r[2], x);
    PutBigEndian(&r[4], y);
    r.reserve(r.size() + size_t(characters.size()));
    r.insert(r.end(), characters.begin(), characters.end());
    return r;
}

std::optional<MacroBytes> EncodeMacroRecord(const MacroSettings& m, const std::optional<MacroBytes>& known)
{
    MacroBytes r{};
    bool complete = true;
    // PutCode runs before the AND, so every field is still written after an earlier failure. Once
    // any field fails, complete stays false.
    const auto putIndex = [&](size_t at, int index) {
        complete = PutCode(r, at, ComboIndexValue(index), known) && complete;
    };
    r[0] = static_cast<uint8_t>((m.enabled ? 1 : 0) | (m.sendOnEverySync ? 2 : 0));
    putIndex(1, m.hdr10Mode);
    for (size_t rule = 0; rule < m.ruleEnabled.size(); ++rule)
        r[2] |= static_cast<uint8_t>((m.ruleEnabled[rule] ? 1 : 0) << rule);
    for (size_t row = 0; row < m.metric.size(); ++row) {
        putIndex(3 + 4 * row, m.metric[row]);
        // The low byte comes first, so 10000 becomes 0x10, 0x27.
        r[4 + 4 * row] = static_cast<uint8_t>(m.threshold[row]);
        r[5 + 4 * row] = static_cast<uint8_t>(m.threshold[row] >> 8);
        putIndex(6 + 4 * row, m.pictureMode[row]);
    }
    putIndex(27, m.pictureMode[6]);
    r[28] = static_cast<uint8_t>(m.syncDelay);
    for (size_t k = 0; k < m.contentPictureMode.size(); ++k)
        putIndex(29 + k, m.contentPictureMode[k]);
    if (!complete)
        return std::nullopt;
    return r;
}

uint16_t MacroThresholdSent(int metricIndex, double shown)
{
    // Dividing by 0.0001 and rounding turns 0.25 back into 2500, even when the double is slightly
    // off.
    const double units = metricIndex == vocab::kMinBrightnessMetric ? shown / 0.0001 : shown;
    return static_cast<uint16_t>(std::lround(units));
}
