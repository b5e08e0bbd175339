/*
 * Turns bytes of the box's settings block into what the settings refresh shows: which SCALER and
 * EDID controls are enabled, which HDCP and auto-switch choices the switches force, and the texts
 * of the level labels. Each decoder depends only on the bytes it is given, and an empty optional
 * tells the caller to leave its controls as they are.
 */
#include "settings_decoders.h"

// Capability 1 enables every control, 2 enables auto scaling, presets and no-upscale, and any
// other value enables only no-scale.
ScalerEnables ScalerCapabilityEnables(uint8_t capability) {
    switch (capability) {
    case 1:
        return {true, true, true, true, true, true};
    case 2:
        // Auto scaling and presets only.
        return {false, true, false, true, false, true};
    default:
        return {true, false, false, false, false, false};
    }
}

// Positions 0 and 1 select their own box, and position 2 defers to the custom choice. So (2, 1)
// checks the auto box, while (2, 3) and position 3 give nothing.
std::optional<int> ScalerSelection(uint8_t slidePosition, uint8_t customChoice) {
    if (slidePosition == 0 || slidePosition == 1)
        return slidePosition;
    if (slidePosition == 2 && customChoice <= 2)
        return customChoice;
    return std::nullopt;
}

std::optional<EdidGroupView> EdidGroupFromSwitch(uint8_t slidePosition, uint8_t mode) {
    switch (slidePosition) {
    case 1:
        return EdidGroupView{1, true, false, false, false, true, true};
    case 2:
        return EdidGroupView{2, false, true, false, false, false, false};
    case 3:
        if (mode >= 1 && mode <= 5)
            return EdidGroupView{mode, true, true, true, true, true, true};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<HdcpView> HdcpFromSwitch(uint8_t slidePosition, uint8_t version) {
    switch (slidePosition) {
    case 1:
        return HdcpView{true, false, version == 2};
    case 2:
        return HdcpView{false, true, true};
    case 3:
        return HdcpView{false, true, false};
    default:
        return std::nullopt;
    }
}

std::optional<bool> AutoSwitchOn(uint8_t byte) {
    if (byte > 1)
        return std::nullopt;
    return byte == 1;
}

std::optional<int> EdidAudioBox(uint8_t byte) {
    if (byte < 1 || byte > 5)
        return std::nullopt;
    return byte - 1;
}

// The int8_t cast makes bytes above 127 negative, so 0x05 shows "5dB" and 0xFB shows "-5dB".
QString DecibelText(uint8_t byte) {
    return QString::asprintf("%ddB", static_cast<int>(static_cast<int8_t>(byte)));
}

QString SecondsText(uint8_t byte) {
    return QString::asprintf("%d secs", static_cast<int>(byte));
}
