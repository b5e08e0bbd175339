/*
 * Small value mappings used by the senders: the mirror byte each setting id is stored in, combo
 * indexes and checked choices turned into codes, flags packed into a bit field, and the byte forms
 * of decibels and factory-reset choices.
 */
#include "setting_values.h"

int StoredEpStateByte(uint8_t settingId) {
    // Any id not listed gives -1, which means it has no mirror byte.
    switch (settingId) {
    case SettingAutoSwitch: return 8;
    case SettingSwitchPriorityForced: return 9;
    case SettingScalingMode: return 2;
    case SettingEdidMode: return 10;
    case SettingHdcpVersion: return 4;
    case SettingArcHbr: return 43;
    case SettingAutoScaleNoUpscale: return 46;
    case SettingMuteAudioBot: return 50;
    case SettingEdidAudio:
    case SettingBt2020:
    case SettingNoYcbcr:
    case SettingNo3d:
    case SettingEdidHdr:
    case SettingDolbyVision:
    case SettingHdrCustom:
    case SettingHdrDisable:
    case SettingAviCustom:
    case SettingAviDisable:
    case SettingVsiCustom:
    case SettingVsiDisable:
    case SettingLogoLed:
    case SettingOled:
    case SettingOledReverse:
    case SettingOledRotate:
    case SettingOledFade:
    case SettingCec:
    case SettingHtpcMode:
        // From 34 to 59 the box reports each setting at id - 20.
        return settingId - 20;
    default:
        return -1;
    }
}

// An index of -1, a combo showing no item, gives nullopt. Otherwise the result is index + offset
// cut to a byte, so index 2 with offset 1 gives 3.
std::optional<uint8_t> ComboIndexValue(int index, int offset) {
    if (index < 0)
        return std::nullopt;
    return static_cast<uint8_t>(index + offset);
}

// The first checked choice in list order wins, and none checked gives nullopt.
std::optional<uint8_t> FirstCheckedCode(std::initializer_list<CodedChoice> order) {
    for (const CodedChoice& choice : order)
        if (choice.checked)
            return choice.code;
    return std::nullopt;
}

uint8_t BitField(std::initializer_list<bool> flags) {
    uint8_t bits = 0;
    int k = 0;
    // The first flag is bit 0, so {true, false, true} gives 5.
    for (bool flag : flags)
        bits |= static_cast<uint8_t>((flag ? 1 : 0) << k++);
    return bits;
}

// Negative values wrap as two's complement, so -6 gives 0xFA.
uint8_t SignedDecibelByte(int decibels) {
    return static_cast<uint8_t>(decibels);
}

// Clearing settings is bit 1 and clearing EDID is bit 0, so both together give 3.
uint8_t FactoryResetCode(bool clearSettings, bool clearEdid) {
    return static_cast<uint8_t>((clearSettings ? 2 : 0) | (clearEdid ? 1 : 0));
}
