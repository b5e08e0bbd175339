/*
 * Turns page replies into the structures that fill the controls. Each decoder points at the
 * record, which starts two bytes into the reply, and reads its fields at fixed offsets. OSD
 * positions are big-endian pairs and macro thresholds are little-endian pairs. Bit-packed bytes
 * spread into bool arrays, with bit k going to element k. The scale decoder uses the vocabulary
 * lookups to turn colour-space and deep-colour codes into combo indexes, and the encoder turns
 * those indexes back into codes.
 */
#include "record_decoders.h"

#include "vocabularies.h"

namespace {

// The OSD text runs from record byte 6 to the end of the reply area.
constexpr size_t kOsdTextStart = kPageRecordStart + 6;

int BigEndian16(const uint8_t* bytes)
{
    // The high byte comes first, so bytes 0x01, 0x2C give 300; results range from 0 to 65535 and
    // are never negative.
    return (bytes[0] << 8) | bytes[1];
}

}  // namespace

OsdParams DecodeOsdParamRecord(const PageReply& reply)
{
    const uint8_t* r = reply.data() + kPageRecordStart;
    OsdParams p;
    p.enabled = r[0] != 0;
    p.maskEnabled = r[1] != 0;
    p.maskRate = r[2];
    p.colorFg = r[3];
    p.colorBg = r[4];
    p.colorBgRate = r[5];
    // Element k takes bit k of byte 6, so a byte of 0x05 sets only the first and third capture
    // flags.
    for (size_t bit = 0; bit < p.capture.size(); ++bit)
        p.capture[bit] = (r[6] >> bit) & 1;
    p.fadeValue = r[7];
    p.maskGrayScale = r[8];
    // Only bit 0 of byte 9 counts, and its other bits are dropped.
    p.ignoreMetadata = r[9] & 1;
    // Bytes 10 to 15 of the record are skipped; the six positions follow from byte 16 as
    // big-endian pairs.
    p.locX = BigEndian16(r + 16);
    p.locY = BigEndian16(r + 18);
    p.maskX0 = BigEndian16(r + 20);
    p.maskY0 = BigEndian16(r + 22);
    p.maskX1 = BigEndian16(r + 24);
    p.maskY1 = BigEndian16(r + 26);
    return p;
}

OsdText DecodeOsdTextRecord(const PageReply& reply)
{
    OsdText t;
    // A count of 0 or 1 reads one character, and a count of 3 reads reply bytes 8 to 10.
    const uint8_t count = reply[kPageRecordStart];
    t.show = reply[kPageRecordStart + 1] != 0;
    // The first character always counts, a zero byte adds nothing.
    const size_t taken = count > 1 ? count : 1;
    // The size check stops a count that runs past the end of the reply from reading beyond it.
    for (size_t i = 0; i < taken && kOsdTextStart + i < reply.size(); ++i) {
        const uint8_t c = reply[kOsdTextStart + i];
        if (c != 0)
            t.text += QLatin1Char(static_cast<char>(c));
    }
    return t;
}

MacroSettings DecodeMacroRecord(const PageReply& reply)
{
    const uint8_t* r = reply.data() + kPageRecordStart;
    MacroSettings m;
    m.enabled = r[0] & 1;
    m.sendOnEverySync = (r[0] >> 1) & 1;
    m.hdr10Mode = r[1];
    // The seven rule flags are bits 0 to 6 of byte 2, and bit 7 is ignored.
    for (size_t rule = 0; rule < m.ruleEnabled.size(); ++rule)
        m.ruleEnabled[rule] = (r[2] >> rule) & 1;
    // There are six rows of four bytes from byte 3: metric, threshold low byte, threshold high
    // byte, then picture mode. Row 1, for example, takes bytes 7, 8, 9 and 10.
    for (size_t row = 0; row < m.metric.size(); ++row) {
        m.metric[row] = r[3 + 4 * row];
        // Little-endian, so bytes 0x10, 0x27 give 10000.
        m.threshold[row] = static_cast<uint16_t>(r[4 + 4 * row] | (r[5 + 4 * row] << 8));
        m.pictureMode[row] = r[6 + 4 * row];
    }
    // The else rule's picture mode sits right after the last row, which ends at byte 26.
    m.pictureMode[6] = r[27];
    m.syncDelay = r[28];
    for (size_t k = 0; k < m.contentPictureMode.size(); ++k)
        m.contentPictureMode[k] = r[29 + k];
    return m;
}

double MacroThresholdShown(int metricIndex, uint16_t threshold)
{
    // Under Min Brightness a stored 2500 shows as 0.25, and any other metric shows the raw number.
    return metricIndex == vocab::kMinBrightnessMetric ? threshold * 0.0001 : threshold;
}

std::array<ScaleGroup, 4> DecodeScaleParamRecord(const PageReply& reply)
{
    const uint8_t* r = reply.data() + kPageRecordStart;
    std::array<ScaleGroup, 4> groups;
    for (size_t g = 0; g < groups.size(); ++g) {
        const uint8_t* group = r + 4 * g;
        groups[g].enabled = group[0] != 0;
        groups[g].scaleChoice = group[1];
        groups[g].colourSpaceIndex = ColorSpaceCodeToIndex(group[2]);
        groups[g].deepColourIndex = DeepColorCodeToIndex(group[3]);
    }
    return groups;
}
