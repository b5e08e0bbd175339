/*
 * Defines the item lists behind every combo box, the table that ties each box's object name to its
 * list and an optional index to select after filling, and the device codes that stand behind the
 * preset, colour-space and deep-colour indexes. Several boxes point at one shared QStringList, so
 * editing a list changes every box that uses it. Two helpers map codes reported by the box back to
 * combo indexes, falling to FOLLOW (0) for codes they do not know.
 */
#include "vocabularies.h"

namespace vocab {

const QStringList kBaudRates = {"9600", "19200", "57600", "115200"};
const QStringList kOledMenuPages = {"Page 1: Info", "Page 2: RX Info", "Page 3: HDR 1", "Page 4: HDR 2",
                                    "Page 5: IF Info"};
const QStringList kColourSpaces9 = {"FOLLOW",     "RGB - FULL", "RGB - 2020", "444 - 709", "444 - 2020",
                                    "422 - 709",  "422 - 2020", "420 - 709",  "420 - 2020"};
// Built from kColourSpaces9, so it must stay defined after it: within one translation unit,
// globals are initialised in the order they are defined. It holds FOLLOW through "422 - 2020".
const QStringList kColourSpaces7 = kColourSpaces9.mid(0, 7);
const QStringList kDeepColours = {"FOLLOW", "8-bit", "10-bit", "12-bit", "16-bit"};
const QStringList kScaleChoice60 = {"1080p60", "4k60"};
const QStringList kScaleChoice30 = {"1080p30", "4k30"};
const QStringList kPresets4k30 = {"AUTOSENSE", "4k30 444 8-bit 300MHz", "4k30 422 12-bit 300MHz",
                                  "1080p30 444/RGB 8-12 bit"};
const QStringList kPresets4k60 = {"AUTOSENSE", "4k60 420 8-bit 300MHz", "1080p60 444/RGB 8-12 bit",
                                  "1080p60 444/RGB 8 bit"};
const QStringList kPresets4k60Hdr = {"AUTOSENSE", "4k60 420 8-bit 300MHz", "4k60 420 12-bit 450MHz",
                                     "1080p60 444/RGB 8-12 bit", "1080p60 444/RGB 8 bit"};
const QStringList kInputs = {"PORT 0 [BOT]", "PORT 1 [TOP]", "MATRIX THRU", "MATRIX SWAP"};
const QStringList kCecLogicalAddresses = {"0x0E: Video Processor [Default]", "0x05: Audio System w/ARC"};
const QStringList kEdidAlgorithms = {"Min Mixed Capabilities", "Max Audio, Min Video", "BOT Output Priority",
                                     "TOP Output Priority", "Max Audio, Max Video"};
const QStringList kEotfs = {"SDR Luminance Range", "HDR Luminance Range", "SMPTE ST 2084",
                            "HLG ITU-R BT.2100-0"};
const QStringList kColourPrimaries = {"ITU-R BT 709-5", "ITU-R BT 2020-2", "DCI P3"};
const QStringList kWhitePoints = {"D65"};
const QStringList kHdr10MacroModes = {"Automatic (default)", "Ignore Metadata", "Semi-Automatic", "Custom"};
const QStringList kMacroMetrics = {"Max Brightness", "Min Brightness", "MaxCLL"};
const QStringList kPictureModes = {
    "DO NOTHING",   "USER 1",       "USER 2",         "USER 3",         "USER 4",         "USER 5 (2015+)",
    "USER 6 (2015+)", "FILM",       "NATURAL",        "ANIMATION",      "THX",            "STAGE (2014 ONLY)",
    "GAMMA NORMAL", "GAMMA A",      "GAMMA B",        "GAMMA C",        "GAMMA CUSTOM 1", "GAMMA CUSTOM 2",
    "GAMMA CUSTOM 3", "GAMMA D",    "GAMMA FILM 1",   "GAMMA FILM 2"};

// Order matters: start-up counts fills, so the version labels follow entry 2 (cmbOledMenuPage) and
// the CEC and RS232 texts follow entry 29 (cmbLa). Inserting a row before those points moves them.
// The list holds exactly kComboBoxCount (57) rows: more will not compile, and fewer leave zeroed
// rows with null pointers at the end. Of all the rows, only cmbHdrEotf and cmbHdrPrim preselect an
// item, index 2, which is "SMPTE ST 2084" and "DCI P3".
const std::array<ComboFill, kComboBoxCount> kComboFills = {{
    {"cmbBaudRate", &kBaudRates, -1},
    {"cmbOledMenuPage", &kOledMenuPages, -1},
    {"cmb4k60Port0Cs", &kColourSpaces9, -1},
    {"cmb4k60Port0Dc", &kDeepColours, -1},
    {"cmb4k30Port0Cs", &kColourSpaces9, -1},
    {"cmb4k30Port0Dc", &kDeepColours, -1},
    {"cmb1080p60Port0Scale", &kScaleChoice60, -1},
    {"cmb1080p60Port0Cs", &kColourSpaces9, -1},
    {"cmb1080p60Port0Dc", &kDeepColours, -1},
    {"cmb1080p30Port0Scale", &kScaleChoice30, -1},
    {"cmb1080p30Port0Cs", &kColourSpaces9, -1},
    {"cmb1080p30Port0Dc", &kDeepColours, -1},
    {"cmb4k60Port1Cs", &kColourSpaces9, -1},
    {"cmb4k60Port1Dc", &kDeepColours, -1},
    {"cmb4k30Port1Cs", &kColourSpaces9, -1},
    {"cmb4k30Port1Dc", &kDeepColours, -1},
    {"cmb4k60Port1Scale", &kScaleChoice60, -1},
    {"cmb1080p60Port1Cs", &kColourSpaces7, -1},
    {"cmb1080p60Port1Dc", &kDeepColours, -1},
    {"cmb4k30Port1Scale", &kScaleChoice30, -1},
    {"cmb1080p30Port1Cs", &kColourSpaces7, -1},
    {"cmb1080p30Port1Dc", &kDeepColours, -1},
    {"cmbPreset4k30", &kPresets4k30, -1},
    {"cmbPreset4k60", &kPresets4k60, -1},
    {"cmbPreset4k60Hdr", &kPresets4k60Hdr, -1},
    {"cmbInputSel", &kInputs, -1},
    {"cmBEdid", &kEdidTables, -1},
    {"cmbEdidTop", &kEdidTablesTop, -1},
    {"cmbLa", &kCecLogicalAddresses, -1},
    {"cmbEdidAlgo", &kEdidAlgorithms, -1},
    {"cmbHdrEotf", &kEotfs, 2},
    {"cmbHdrPrim", &kColourPrimaries, 2},
    {"cmbHdrWp", &kWhitePoints, -1},
    {"cmbMacroHdr10Mode", &kHdr10MacroModes, -1},
    {"cmbJvcPm0", &kPictureModes, -1},
    {"cmbJvcPm1", &kPictureModes, -1},
    {"cmbJvcPm2", &kPictureModes, -1},
    {"cmbJvcPm3", &kPictureModes, -1},
    {"cmbJvcPm4", &kPictureModes, -1},
    {"cmbJvcPm5", &kPictureModes, -1},
    {"cmbJvcPm6", &kPictureModes, -1},
    {"cmbJvcPm7", &kPictureModes, -1},
    {"cmbJvcPm8", &kPictureModes, -1},
    {"cmbJvcPm9", &kPictureModes, -1},
    {"cmbMacro0A", &kMacroMetrics, -1},
    {"cmbMacro1A", &kMacroMetrics, -1},
    {"cmbMacro2A", &kMacroMetrics, -1},
    {"cmbMacro3A", &kMacroMetrics, -1},
    {"cmbMacro4A", &kMacroMetrics, -1},
    {"cmbMacro5A", &kMacroMetrics, -1},
    {"cmbMacro0C", &kPictureModes, -1},
    {"cmbMacro1C", &kPictureModes, -1},
    {"cmbMacro2C", &kPictureModes, -1},
    {"cmbMacro3C", &kPictureModes, -1},
    {"cmbMacro4C", &kPictureModes, -1},
    {"cmbMacro5C", &kPictureModes, -1},
    {"cmbMacro6C", &kPictureModes, -1},
}};

// Entry i is the code for item i of the matching preset box, so each array is as long as its list.
// AUTOSENSE is code 8 in all three boxes. For example, cmbPreset4k60 at index 2 ("1080p60 444/RGB
// 8-12 bit") sends 6.
const std::array<uint8_t, 4> kPreset4k30Codes = {8, 0, 3, 2};
const std::array<uint8_t, 4> kPreset4k60Codes = {8, 4, 6, 7};
const std::array<uint8_t, 5> kPreset4k60HdrCodes = {8, 4, 5, 6, 7};

// Indexed like kColourSpaces9 and kDeepColours. For example, "444 - 709" (index 3) sends 0x12, and
// "10-bit" (index 2) sends 0x03.
const std::array<uint8_t, 9> kColourSpaceCodes = {0x23, 0x02, 0x06, 0x12, 0x18, 0x09, 0x0F, 0x1B, 0x21};
const std::array<uint8_t, 5> kDeepColourCodes = {0x06, 0x01, 0x03, 0x04, 0x05};

}  // namespace vocab

// A linear search that returns the first match. For example, 0x18 gives 4 ("444 - 2020"). 0x23
// gives 0 as a true match, and any code not in the table gives 0 as the fallback.
int ColorSpaceCodeToIndex(uint8_t code)
{
    for (size_t index = 0; index < vocab::kColourSpaceCodes.size(); ++index) {
        if (vocab::kColourSpaceCodes[index] == code)
            return static_cast<int>(index);
    }
    return 0;
}

// Inverts kDeepColourCodes for the codes it sends: 1, 3, 4 and 5 give 1 to 4, and 0x06, sent for
// FOLLOW, falls to the default 0. Codes 0 and 2 are also read as 8-bit.
int DeepColorCodeToIndex(uint8_t code)
{
    switch (code) {
    case 0:
    case 1:
    case 2: return 1;  // the box reports 8-bit under all three codes
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return 0;
    }
}
