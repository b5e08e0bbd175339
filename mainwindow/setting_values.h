#pragma once
// The single settings the window writes with 10 04 E0 id value, where the box
// reports each one in its settings block, and how their values are encoded.
// No widgets here: the handlers pass in what their controls show.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

enum SettingId : uint8_t {
    SettingActiveInput = 25,
    SettingAutoSwitch = 26,
    SettingSwitchPriorityForced = 27,
    SettingScalingMode = 28,
    SettingEdidMode = 29,
    SettingHdcpVersion = 30,
    SettingEdidAlgorithm = 31,
    SettingCustomEdidBot = 32,
    SettingCustomEdidTop = 33,
    SettingEdidAudio = 34,
    SettingBt2020 = 35,
    SettingNoYcbcr = 36,
    SettingNo3d = 37,
    SettingEdidHdr = 38,
    SettingDolbyVision = 39,
    SettingHdrCustom = 40,
    SettingHdrDisable = 41,
    SettingAviCustom = 42,
    SettingAviDisable = 43,
    SettingVsiCustom = 44,
    SettingVsiDisable = 45,
    SettingPreset4k30 = 46,
    SettingPreset4k60 = 47,
    SettingPreset4k60Hdr = 48,
    SettingLogoLed = 50,
    SettingOled = 51,
    SettingOledReverse = 52,
    SettingOledRotate = 53,
    SettingOledFade = 54,
    SettingOledMenuPage = 55,
    SettingCec = 56,
    SettingCecLogicalAddress = 57,
    SettingHtpcMode = 58,
    SettingMacroRepeat = 59,
    SettingHotPlug = 62,
    SettingFactoryReset = 63,
    SettingBaudRate = 66,
    SettingArcHbr = 67,
    SettingAutoScaleNoUpscale = 68,
    SettingAudioVolume = 69,
    SettingAudioBass = 70,
    SettingAudioTreble = 71,
    SettingMuteAudioBot = 72,
};

// The `EpState` byte in which a handler keeps what it sent for this setting;
// -1 for the settings that only the next refresh brings back, and for the
// commands that set nothing.
int StoredEpStateByte(uint8_t settingId);

// A combo box's index as the box takes it, the index plus `offset`; nothing
// while the box has no current item (index -1).
std::optional<uint8_t> ComboIndexValue(int index, int offset = 0);

// The preset code of a preset box's index; nothing outside its table.
template <size_t N>
std::optional<uint8_t> PresetCode(const std::array<uint8_t, N>& codes, int index) {
    if (index < 0 || static_cast<size_t>(index) >= N)
        return std::nullopt;
    return codes[static_cast<size_t>(index)];
}

struct CodedChoice {
    bool checked;
    uint8_t code;
};
// The code of the first checked choice in the given order; nothing when none is.
std::optional<uint8_t> FirstCheckedCode(std::initializer_list<CodedChoice> order);

// Bit k is set when the k-th flag is.
uint8_t BitField(std::initializer_list<bool> flags);

// A decibel value as an 8-bit two's complement.
uint8_t SignedDecibelByte(int decibels);

// 1 EDID tables, 2 settings, 3 both; 0 when neither is chosen.
uint8_t FactoryResetCode(bool clearSettings, bool clearEdid);
