#pragma once
// The configuration file's settings keys that export and import share: the
// key, where its value lives (an `EpState` byte or a control, by object
// name) and what the import does with it. No widgets here; the window finds
// the controls by name.
#include <array>
#include <cstdint>

#include "config_file.h"

namespace config {

// On/off settings kept in `EpState`; the import checks `checkBox` first.
struct MirroredFlag {
    const char* key;
    uint8_t settingId;
    uint8_t epByte;
    const char* checkBox;  // null: none
    const char* onWord;
    const char* offWord;
};
extern const std::array<MirroredFlag, 20> kMirroredFlags;
const MirroredFlag& MirroredFlagOf(const char* key);

// Coded settings kept in `EpState`.
struct MirroredCode {
    const char* key;
    const Words* words;
    std::optional<int> otherValue;  // the code of a word not in the list
    uint8_t settingId;
    uint8_t epByte;
};
extern const std::array<MirroredCode, 5> kMirroredCodes;
const MirroredCode& MirroredCodeOf(const char* key);

// The Dolby Vision flags share `EpState` byte 19, one bit each.
constexpr uint8_t kDolbyVisionByte = 19;
struct DolbyVisionFlag {
    const char* key;
    int bit;
    const char* checkBox;
};
extern const std::array<DolbyVisionFlag, 3> kDolbyVisionFlags;

// One format of one scaler port; null where the group has no such control.
struct ScalerGroup {
    const char* keyPrefix;  // the keys add "En", "Mode", "Cs", "Dc"
    int port;
    const char* modeBox;
    const char* scaleBox;
    const char* csBox;
    const char* dcBox;
};
extern const std::array<ScalerGroup, 8> kScalerGroups;
const Words& ScaleWords(int port);

// The OSD keys in file order. What the import does after setting a control.
enum class OsdThen { Nothing, SendOsdParam, SendCustomTextOnChange };
struct OsdKey {
    const char* key;
    const char* control;
    bool isCheckBox;
    int minimum;  // spin boxes only
    int maximum;
    OsdThen then;
};
extern const std::array<OsdKey, 27> kOsdKeys;

// The custom byte strings; the import reads the first four back, as one
// token of an accepted length.
struct CustomTextKey {
    const char* key;
    const char* textEdit;
    int minLength;
    int maxLength;
    bool imported;
};
extern const std::array<CustomTextKey, 5> kCustomTextKeys;

// A macro rule row: metric, threshold and picture-mode keys and controls.
struct MacroRow {
    const char* metricKey;
    const char* thresholdKey;
    const char* modeKey;
    const char* metricBox;
    const char* thresholdBox;
    const char* modeBox;
};
extern const std::array<MacroRow, 6> kMacroRows;
// `JvcMacro29` to `JvcMacro38`: the projector's picture modes.
extern const std::array<const char*, 10> kProjectorModeBoxes;
// Bits 0 to 6 of `JvcMacro2`.
extern const std::array<const char*, 7> kMacroRowEnables;

}  // namespace config
