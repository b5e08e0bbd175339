#pragma once
// The records sent to the box, built from the values their controls hold:
// the same structures start-up decodes from the pages that read them back.
#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "record_decoders.h"

constexpr size_t kScaleParamRecordSize = 16;
constexpr size_t kOsdParamRecordSize = 28;
constexpr size_t kMacroRecordSize = 39;
constexpr size_t kOsdTextMax = 40;

using ScaleParamBytes = std::array<uint8_t, kScaleParamRecordSize>;
using MacroBytes = std::array<uint8_t, kMacroRecordSize>;

// What the box was last known to hold in each record: the page start-up
// read, then every record the box accepted. None while the page never came.
struct KnownRecords {
    std::array<std::optional<ScaleParamBytes>, 2> scale;
    std::optional<MacroBytes> macro;
};

// In both records a combo box showing no item (index -1) sends back the
// code `known` holds for its field: the box keeps what the window cannot
// show. Nothing without a known record.

// Groups 4k60, 4k30, 1080p60, 1080p30.
std::optional<ScaleParamBytes> EncodeScaleParamRecord(const std::array<ScaleGroup, 4>& groups,
                                                      const std::optional<ScaleParamBytes>& known);

// Positions big-endian.
std::array<uint8_t, kOsdParamRecordSize> EncodeOsdParamRecord(const OsdParams& p);

// n, the two flags, X and Y big-endian, then the n characters unterminated.
std::vector<uint8_t> EncodeOsdTextRecord(bool show, bool neverFade, int x, int y, const QByteArray& characters);

// Thresholds little-endian.
std::optional<MacroBytes> EncodeMacroRecord(const MacroSettings& m, const std::optional<MacroBytes>& known);
// The threshold a spin box's value sends: "Min Brightness" in 0.0001 steps,
// rounded to the nearest step so that a loaded value goes back unchanged.
uint16_t MacroThresholdSent(int metricIndex, double shown);
