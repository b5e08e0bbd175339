/*
 * Defines the key tables declared in the header. Each row ties a settings key to its setting ID,
 * its `EpState` byte, its words or range, and the object names of its controls. The import builds
 * one handler per row and finds the controls by those names at run time. MirroredFlagOf and
 * MirroredCodeOf look a row up by key through Find. The rows hold only literals and constants with
 * static storage, so references to them stay valid.
 */
#include "config_keys.h"

#include <cstdlib>
#include <cstring>

namespace config {

namespace {

// A linear search comparing keys with strcmp. Because a miss aborts, a returned reference always
// points into the table.
template <typename Row, size_t N>
const Row& Find(const std::array<Row, N>& rows, const char* key) {
    for (const Row& row : rows) {
        if (std::strcmp(row.key, key) == 0)
            return row;
    }
    // Only the program's own key literals come here.
    std::abort();
}

}  // namespace

// Fields are key, setting ID, `EpState` byte, check box, on-word and off-word. For example,
// "AutoSwPrio" sends setting 27 and mirrors byte 9, with "forced" meaning 1. Only three rows name
// a check box.
const std::array<MirroredFlag, 20> kMirroredFlags = {{
    {"HtpcMode", 58, 38, nullptr, "on", "off"},
    {"LogoLed", 50, 30, nullptr, "on", "off"},
    {"Oled", 51, 31, nullptr, "on", "off"},
    {"OledRotate", 53, 33, nullptr, "on", "off"},
    {"OledReverse", 52, 32, nullptr, "on", "off"},
    {"AutoSw", 26, 8, nullptr, "on", "off"},
    {"AutoSwPrio", 27, 9, nullptr, "forced", "normal"},
    {"EdidBt2020", 35, 15, "cbBt2020", "on", "off"},
    {"EdidYuvRemove", 36, 16, "cbYUV", "on", "off"},
    {"Edid3dRemove", 37, 17, "cb3D", "on", "off"},
    {"HdrCustom", 40, 20, nullptr, "on", "off"},
    {"HdrDisable", 41, 21, nullptr, "on", "off"},
    {"AviCustom", 42, 22, nullptr, "on", "off"},
    {"AviDisable", 43, 23, nullptr, "on", "off"},
    {"VsiCustom", 44, 24, nullptr, "on", "off"},
    {"VsiDisable", 45, 25, nullptr, "on", "off"},
    {"MacroRep", 59, 39, nullptr, "on", "off"},
    {"Cec", 56, 36, nullptr, "on", "off"},
    {"CecArcHbr", 67, 43, nullptr, "on", "off"},
    {"MuteBotAudio", 72, 50, nullptr, "on", "off"},
}};

// Fields are key, words, code for an unlisted word, setting ID and `EpState` byte. For example,
// "EncLevel" sends setting 30 and mirrors byte 4. Rows with nullopt ignore an unlisted word.
const std::array<MirroredCode, 5> kMirroredCodes = {{
    {"EncLevel", &kEncLevelWords, std::nullopt, 30, 4},
    {"ScaleCustomModeSel", &kScaleModeWords, std::nullopt, 28, 2},
    {"EdidCustomModeSel", &kEdidModeWords, std::nullopt, 29, 10},
    // "none" is what the export writes for 0; any other word means 0 too.
    {"EdidHdr", &kEdidHdrWords, 0, 38, 18},
    // The export writes no line for 0; any word not in the list means 0.
    {"EdidAudio", &kEdidAudioWords, 0, 34, 14},
}};

// Bits 0, 1 and 2 of byte 19 give masks 1, 2 and 4.
const std::array<DolbyVisionFlag, 3> kDolbyVisionFlags = {{
    {"EdidDvCopyMetadata", 0, "cbDv"},
    {"EdidDvRemove", 1, "cbDvRemove"},
    {"EdidDvLimit300", 2, "cbDvLimit"},
}};

// Fields are key prefix, port, mode box, scale box, colour-space box and deep-colour box. The port
// 0 4k groups and the port 1 1080p groups have no scale box.
const std::array<ScalerGroup, 8> kScalerGroups = {{
    {"ScalePort0_4k60", 0, "cb4k60ModePort0", nullptr, "cmb4k60Port0Cs", "cmb4k60Port0Dc"},
    {"ScalePort0_4k30", 0, "cb4k30ModePort0", nullptr, "cmb4k30Port0Cs", "cmb4k30Port0Dc"},
    {"ScalePort0_1080p60", 0, "cb1080p60ModePort0", "cmb1080p60Port0Scale", "cmb1080p60Port0Cs",
     "cmb1080p60Port0Dc"},
    {"ScalePort0_1080p30", 0, "cb1080p30ModePort0", "cmb1080p30Port0Scale", "cmb1080p30Port0Cs",
     "cmb1080p30Port0Dc"},
    {"ScalePort1_4k60", 1, "cb4k60ModePort1", "cmb4k60Port1Scale", "cmb4k60Port1Cs", "cmb4k60Port1Dc"},
    {"ScalePort1_4k30", 1, "cb4k30ModePort1", "cmb4k30Port1Scale", "cmb4k30Port1Cs", "cmb4k30Port1Dc"},
    {"ScalePort1_1080p60", 1, "cb1080p60ModePort1", nullptr, "cmb1080p60Port1Cs", "cmb1080p60Port1Dc"},
    {"ScalePort1_1080p30", 1, "cb1080p30ModePort1", nullptr, "cmb1080p30Port1Cs", "cmb1080p30Port1Dc"},
}};

const Words& ScaleWords(int port) {
    // Any port other than 0 gets the port 1 words.
    return port == 0 ? kScaleOnPort0Words : kScaleOnPort1Words;
}

// The mask lines come before `OsdMask` and the other lines that send
// nothing before `Osd`, so that each record goes out complete.
const std::array<OsdKey, 27> kOsdKeys = {{
    {"OsdMaskX0", "sbOsdMask1X0", false, 1, 1920, OsdThen::Nothing},
    {"OsdMaskY0", "sbOsdMask1Y0", false, 1, 1080, OsdThen::Nothing},
    {"OsdMaskX1", "sbOsdMask1X1", false, 1, 1920, OsdThen::Nothing},
    {"OsdMaskY1", "sbOsdMask1Y1", false, 1, 1080, OsdThen::Nothing},
    {"OsdMaskRate", "sbOsdMask1Rate", false, 0, 7, OsdThen::Nothing},
    {"OsdMaskGs", "sbOsdMask1GrayScale", false, 0, 15, OsdThen::Nothing},
    {"OsdMask", "cbOsdMask1", true, 0, 0, OsdThen::SendOsdParam},
    {"OsdLocX", "sbOsdLocX", false, 1, 1920, OsdThen::Nothing},
    {"OsdLocY", "sbOsdLocY", false, 1, 1080, OsdThen::Nothing},
    {"OsdFadeValue", "sbOsdFadeValue", false, 0, 255, OsdThen::Nothing},
    {"OsdColorFg", "sbOsdColorFg", false, 0, 31, OsdThen::Nothing},
    {"OsdColorBg", "sbOsdColorBg", false, 0, 31, OsdThen::Nothing},
    {"OsdColorBgRate", "sbOsdColorBgRate", false, 0, 7, OsdThen::Nothing},
    {"OsdField1", "cbOsdCapSpd", true, 0, 0, OsdThen::Nothing},
    {"OsdField2", "cbOsdCapVid", true, 0, 0, OsdThen::Nothing},
    {"OsdField3", "cbOsdCapVidIf", true, 0, 0, OsdThen::Nothing},
    {"OsdField4", "cbOsdCapHdr", true, 0, 0, OsdThen::Nothing},
    {"OsdField5", "cbOsdCapHdrIf", true, 0, 0, OsdThen::Nothing},
    {"OsdField6", "cbOsdCapAud", true, 0, 0, OsdThen::Nothing},
    {"OsdField7", "cbOsdCapHdrSource", true, 0, 0, OsdThen::Nothing},
    {"OsdField8", "cbOsdCapVideoRXTX", true, 0, 0, OsdThen::Nothing},
    {"OsdField9", "cbOsdIgnoreMetadata", true, 0, 0, OsdThen::Nothing},
    {"Osd", "cbOsdEn", true, 0, 0, OsdThen::SendOsdParam},
    {"OsdCustTextLocX", "sbCustomOsdLocX", false, 1, 1920, OsdThen::SendCustomTextOnChange},
    {"OsdCustTextLocY", "sbCustomOsdLocY", false, 1, 1080, OsdThen::SendCustomTextOnChange},
    {"OsdCustTextNeverFade", "cbOsdCustomTextFade", true, 0, 0, OsdThen::SendCustomTextOnChange},
    {"OsdCustTextEnable", "cbOsdCustomText", true, 0, 0, OsdThen::SendCustomTextOnChange},
}};

// Fields are key, text edit, minimum and maximum length in bytes, and whether the key is imported.
// The lengths of the last row are never used, as it is not imported.
const std::array<CustomTextKey, 5> kCustomTextKeys = {{
    {"CustomHdrText", "HDRCustomText", 11, 93, true},
    {"CustomAviText", "AVICustomText", 6, 51, true},
    {"CustomVsiText", "VSICustomText", 11, 93, true},
    {"CustomCecText", "CECtext", 5, 48, true},
    {"DolbyVision", "txtDvBlock", 0, 0, false},
}};

// Fields are the metric, threshold and mode keys, then their boxes. Row n uses JvcMacro(3+4n) for
// the metric, a combined key for the threshold and JvcMacro(6+4n) for the mode.
const std::array<MacroRow, 6> kMacroRows = {{
    {"JvcMacro3", "JvcMacro45", "JvcMacro6", "cmbMacro0A", "sbMacro0B", "cmbMacro0C"},
    {"JvcMacro7", "JvcMacro89", "JvcMacro10", "cmbMacro1A", "sbMacro1B", "cmbMacro1C"},
    {"JvcMacro11", "JvcMacro1213", "JvcMacro14", "cmbMacro2A", "sbMacro2B", "cmbMacro2C"},
    {"JvcMacro15", "JvcMacro1617", "JvcMacro18", "cmbMacro3A", "sbMacro3B", "cmbMacro3C"},
    {"JvcMacro19", "JvcMacro2021", "JvcMacro22", "cmbMacro4A", "sbMacro4B", "cmbMacro4C"},
    {"JvcMacro23", "JvcMacro2425", "JvcMacro26", "cmbMacro5A", "sbMacro5B", "cmbMacro5C"},
}};

// The first nine boxes take JvcMacro29 to JvcMacro37. The tenth takes JvcMacro38, whose line runs
// `setMacro`.
const std::array<const char*, 10> kProjectorModeBoxes = {"cmbJvcPm0", "cmbJvcPm1", "cmbJvcPm2", "cmbJvcPm3",
                                                         "cmbJvcPm4", "cmbJvcPm5", "cmbJvcPm6", "cmbJvcPm7",
                                                         "cmbJvcPm8", "cmbJvcPm9"};

// Box i follows bit i of the JvcMacro2 number.
const std::array<const char*, 7> kMacroRowEnables = {"cbMacro0En", "cbMacro1En", "cbMacro2En", "cbMacro3En",
                                                     "cbMacro4En", "cbMacro5En", "cbMacro6En"};

// Aborts on a key that is not in the table.
const MirroredFlag& MirroredFlagOf(const char* key) {
    return Find(kMirroredFlags, key);
}

const MirroredCode& MirroredCodeOf(const char* key) {
    return Find(kMirroredCodes, key);
}

}  // namespace config
