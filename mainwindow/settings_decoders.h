#pragma once
// What the settings refresh makes of the box's settings block: the enabled
// states of the switch-bound groups, the choices the switches force and the
// texts of the level labels. No widgets here; "nothing" means the refresh
// leaves the controls exactly as they are.
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Reply byte N + 2 holds settings byte N.
constexpr size_t kSettingsReplyOffset = 2;

// Only 1 counts as on.
inline bool SettingOn(uint8_t byte) {
    return byte == 1;
}

// The SCALER page by the scaler capability byte.
struct ScalerEnables {
    bool noScale;
    bool autoScale;
    bool customScale;
    bool presets;
    bool portControls;
    bool noUpscale;
};
ScalerEnables ScalerCapabilityEnables(uint8_t capability);

// The scaling box to check: 0 none, 1 auto, 2 custom.
std::optional<int> ScalerSelection(uint8_t slidePosition, uint8_t customChoice);

// The EDID group by its slide switch and the chosen mode.
struct EdidGroupView {
    // 1 automix, 2 fixed, 3 custom, 4 copy TOP sink, 5 copy BOT sink
    int checkedMode;
    bool automix;
    bool fixed;
    bool customAndCopies;  // customEDID, rbCopyTopEDID, rbCopyBotEDID
    bool tables;           // cmBEdid, cmbEdidTop and their labels
    bool algorithm;
    bool features;
};
std::optional<EdidGroupView> EdidGroupFromSwitch(uint8_t slidePosition, uint8_t mode);

struct HdcpView {
    bool choiceEnabled;
    bool slideWarningVisible;
    bool hdcp14Checked;  // else hdcp22
};
std::optional<HdcpView> HdcpFromSwitch(uint8_t slidePosition, uint8_t version);

// On, off, or nothing for any other value.
std::optional<bool> AutoSwitchOn(uint8_t byte);

// Which of the five EDID audio boxes is checked, in the order 2.0 stereo,
// 5.1, 7.1, native, TOP max.
std::optional<int> EdidAudioBox(uint8_t byte);

// The preset box's index of a preset code; nothing for a code not in its table.
template <size_t N>
std::optional<int> PresetIndex(const std::array<uint8_t, N>& codes, uint8_t code) {
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code)
            return static_cast<int>(i);
    return std::nullopt;
}

// "-10dB": the byte read as a signed decibel value.
QString DecibelText(uint8_t byte);
// "30 secs": the byte unsigned.
QString SecondsText(uint8_t byte);
