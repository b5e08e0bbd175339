// The SCALER, HDR IF, AVI/VSI IF, DV / IF, OSD, CEC, RS232 and MACROS pages
// of the form, widget by widget, against their tables.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include "form_differences.h"
#include "form_fixture.h"

namespace {

// Font sizes: 0 means the application's default font.
struct Caption {
    // page is the standard form's page name, translated through form::PageInForm when looked up.
    // cls is compared with the exact class name. text is the standard caption, which
    // form::CaptionInForm may replace, and points may likewise be replaced by form::PointsInForm.
    const char* page;
    const char* name;
    const char* cls;
    const char* text;
    int points;
    bool bold;
};

// Every caption of the nine pages, grouped by page. Besides driving the caption test, each row's
// name is a widget its page must hold in everyPageHoldsExactlyItsWidgets, so a widget added to a
// page needs a row here or in another table.
const Caption kCaptions[] = {
    // SCALER
    {"tab_17", "cbNoScale", "QCheckBox", "NO SCALING", 10, true},
    {"tab_17", "cbCustomScale", "QCheckBox", "CUSTOM SCALING", 10, true},
    {"tab_17", "cbAutoScale", "QCheckBox", "AUTO SCALING", 10, true},
    {"tab_17", "lblHdcpSlideWarning_3", "QLabel", "Protected against > 600MHz TMDS clock", 8, false},
    {"tab_17", "lblScale_53", "QLabel", "PORT0 [BOT]", 8, true},
    {"tab_17", "lblScale_39", "QLabel", "PORT0 can upscale", 8, false},
    {"tab_17", "lblScale_58", "QLabel", "MODE", 8, true},
    {"tab_17", "lblScale_56", "QLabel", "COLOR SPACE", 8, true},
    {"tab_17", "lblScale_57", "QLabel", "DEEP COLOR", 8, true},
    {"tab_17", "lblScale_54", "QLabel", "PORT1 [TOP]", 8, true},
    {"tab_17", "lblScale_55", "QLabel", "PORT1 can downscale", 8, false},
    {"tab_17", "lblScale_60", "QLabel", "MODE", 8, true},
    {"tab_17", "lblScale_63", "QLabel", "COLOR SPACE", 8, true},
    {"tab_17", "lblScale_61", "QLabel", "DEEP COLOR", 8, true},
    {"tab_17", "cb4k60ModePort0", "QCheckBox", "4K60 ->", 10, true},
    {"tab_17", "cb4k30ModePort0", "QCheckBox", "4K30 ->", 10, true},
    {"tab_17", "cb1080p60ModePort0", "QCheckBox", "1080p60 ->", 10, true},
    {"tab_17", "cb1080p30ModePort0", "QCheckBox", "1080p30 ->", 10, true},
    {"tab_17", "cb4k60ModePort1", "QCheckBox", "4K60 ->", 10, true},
    {"tab_17", "cb4k30ModePort1", "QCheckBox", "4K30 ->", 10, true},
    {"tab_17", "cb1080p60ModePort1", "QCheckBox", "1080p60 ->", 10, true},
    {"tab_17", "cb1080p30ModePort1", "QCheckBox", "1080p30 ->", 10, true},
    {"tab_17", "lblScale_2", "QLabel", "4K60", 10, true},
    {"tab_17", "lblScale_3", "QLabel", "4K30", 10, true},
    {"tab_17", "lblScale_4", "QLabel", "1080p60", 10, true},
    {"tab_17", "lblScale_5", "QLabel", "1080p30", 10, true},
    {"tab_17", "lblScale_10", "QLabel", "4K60 PRESET:", 10, false},
    {"tab_17", "lblScale_12", "QLabel", "4K60 422 HDR PRESET:", 10, false},
    {"tab_17", "lblScale_11", "QLabel", "4K30 PRESET:", 10, false},
    {"tab_17", "lblScale_6", "QLabel", "PORT 1 [TOP]", 10, true},
    {"tab_17", "lblScale_7", "QLabel", "PORT 0 [BOT]", 10, true},
    {"tab_17", "cbAutoScaleNoUpscale", "QCheckBox", "NO UPSCALING", 10, true},
    // HDR IF
    {"tab_2", "label_94", "QLabel", "CAPTURED HDR METADATA:", 10, false},
    {"tab_2", "lblHdrEotf", "QLabel", "EOTF:", 0, false},
    {"tab_2", "lblHdrMasterTarget", "QLabel", "Mastering Target:", 0, false},
    {"tab_2", "lblHdrWpTarget", "QLabel", "White Point :", 0, false},
    {"tab_2", "lblPrimary0", "QLabel", "primary0", 0, false},
    {"tab_2", "lblPrimary1", "QLabel", "primary1", 0, false},
    {"tab_2", "lblPrimary2", "QLabel", "primary2", 0, false},
    {"tab_2", "lblWhitePoint", "QLabel", "whitePoint", 0, false},
    {"tab_2", "lblMaxLum", "QLabel", "maxLum", 0, false},
    {"tab_2", "lblMinLum", "QLabel", "minLum", 0, false},
    {"tab_2", "lblMaxCll", "QLabel", "maxCLL", 0, false},
    {"tab_2", "lblMaxFall", "QLabel", "maxFALL", 0, false},
    {"tab_2", "label_92", "QLabel", "CUSTOM HDR METADATA GENERATOR:", 10, false},
    {"tab_2", "cbHdrCustom", "QCheckBox", "Enable Custom HDR", 0, false},
    {"tab_2", "cbHdrDisable", "QCheckBox", "Disable HDR", 0, false},
    {"tab_2", "lblEotf", "QLabel", "EOTF", 0, false},
    {"tab_2", "lblEotf_2", "QLabel", "Primaries", 0, false},
    {"tab_2", "lblEotf_3", "QLabel", "White Point:", 0, false},
    {"tab_2", "lblMaxLumIn", "QLabel", "Max Luminance [cd/m2]:", 0, false},
    {"tab_2", "lblMaxCllIn_2", "QLabel", "[ 1-65535 ]", 0, false},
    {"tab_2", "lblMaxCllIn", "QLabel", "MaxCLL [cd/m2:]", 0, false},
    {"tab_2", "lblMaxCllIn_4", "QLabel", "[ 1-65535 ]", 0, false},
    {"tab_2", "pbCreateIf", "QPushButton", "Create IF", 0, false},
    {"tab_2", "lblMinLumIn", "QLabel", "Min Luminance [cd/m2]:", 0, false},
    {"tab_2", "lblMaxCllIn_3", "QLabel", "[ 0.0001-6.5535 ]", 0, false},
    {"tab_2", "lblMaxFallIn", "QLabel", "MaxFALL [cd/m2]:", 0, false},
    {"tab_2", "lblMaxCllIn_5", "QLabel", "[ 1-65535 ]", 0, false},
    {"tab_2", "ButWriteIF", "QPushButton", "Send HDR", 0, false},
    // AVI/VSI IF
    {"tab_5", "label_95", "QLabel", "CAPTURED AVI INFOFRAME:", 10, false},
    {"tab_5", "label_93", "QLabel", "CUSTOM AVI INFOFRAME:", 10, false},
    {"tab_5", "ButWriteAVI", "QPushButton", "Send AVI", 0, false},
    {"tab_5", "cbAviDisable", "QCheckBox", "Disable AVI", 0, false},
    {"tab_5", "cbAviCustom", "QCheckBox", "Enable Custom AVI", 0, false},
    {"tab_5", "label_101", "QLabel", "CAPTURED VENDOR SPECIFIC INFOFRAME:", 10, false},
    {"tab_5", "label_102", "QLabel", "CUSTOM VENDOR SPECIFIC INFOFRAME:", 10, false},
    {"tab_5", "ButWriteVSI", "QPushButton", "Send VSI", 0, false},
    {"tab_5", "cbVsiDisable", "QCheckBox", "Disable VSI", 0, false},
    {"tab_5", "cbVsiCustom", "QCheckBox", "Enable Custom VSI", 0, false},
    // DV / IF
    {"tab_16", "label_100", "QLabel", "CAPTURED DOLBY VISION METADATA BLOCK: [BOT output]", 10, false},
    {"tab_16", "lblScale_62", "QLabel",
     "This metadata will be used when DV Copy/Hold Metadata -flag is set in automix", 8, false},
    {"tab_16", "lblDvVersion", "QLabel", "Version", 0, false},
    {"tab_16", "lblDvCaps2160", "QLabel", "Caps", 0, false},
    {"tab_16", "lblDvCaps422", "QLabel", "Caps", 0, false},
    {"tab_16", "lblDvCapsDim", "QLabel", "Caps", 0, false},
    {"tab_16", "lblDvGreen", "QLabel", "dvGreen", 0, false},
    {"tab_16", "lblDvBlue", "QLabel", "dvBlue", 0, false},
    {"tab_16", "lblDvRed", "QLabel", "dvRed", 0, false},
    {"tab_16", "lblDvWhite", "QLabel", "dvWhite", 0, false},
    {"tab_16", "lblDvMaxLum", "QLabel", "maxLum", 0, false},
    {"tab_16", "lblDvMinLum", "QLabel", "minLum", 0, false},
    {"tab_16", "label_105", "QLabel", "CAPTURED SPD INFOFRAME:", 10, false},
    {"tab_16", "label_98", "QLabel", "CAPTURED AUDIO INFOFRAME:", 10, false},
    {"tab_16", "label_97", "QLabel", "CAPTURED HDMI VENDOR SPECIFIC INFOFRAME:", 10, false},
    {"tab_16", "label_99", "QLabel", "CAPTURED HDMI FORUM VSIF:", 10, false},
    // OSD: captions 10 pt, headings 11 pt, notes 8 pt
    {"tab_6", "label_21", "QLabel", "OSD SETUP:", 11, false},
    {"tab_6", "cbOsdEn", "QCheckBox", "OSD Enabled", 0, false},
    {"tab_6", "label_34", "QLabel", "X:", 10, false},
    {"tab_6", "label_35", "QLabel", "Y:", 10, false},
    {"tab_6", "label_19", "QLabel", "OSD LOCATION:", 10, false},
    {"tab_6", "lblScale_44", "QLabel", "4K scaled 2x", 8, false},
    {"tab_6", "label_40", "QLabel", "FG", 10, false},
    {"tab_6", "label_41", "QLabel", "BG", 10, false},
    {"tab_6", "label_22", "QLabel", "OSD COLOR INDEX:", 10, false},
    {"tab_6", "lblScale_45", "QLabel", "0-31", 8, false},
    {"tab_6", "label_42", "QLabel", "BG level:", 10, false},
    {"tab_6", "lblScale_46", "QLabel", "1-7", 8, false},
    {"tab_6", "label_45", "QLabel", "OSD INFO:", 10, false},
    {"tab_6", "cbOsdCapSpd", "QCheckBox", "Source name", 0, false},
    {"tab_6", "cbOsdCapVid", "QCheckBox", "Video Field", 0, false},
    {"tab_6", "cbOsdCapVidIf", "QCheckBox", "Video IF", 0, false},
    {"tab_6", "cbOsdCapHdr", "QCheckBox", "HDR RX/TX info", 0, false},
    {"tab_6", "cbOsdCapHdrIf", "QCheckBox", "HDR IF", 0, false},
    {"tab_6", "cbOsdCapAud", "QCheckBox", "Audio Field", 0, false},
    {"tab_6", "cbOsdIgnoreMetadata", "QCheckBox", "Ignore HDR Metadata Change", 0, false},
    {"tab_6", "lblScale_48", "QLabel", "OSD info default is TX:", 8, false},
    {"tab_6", "cbOsdCapVideoRXTX", "QCheckBox", "RX VIDEO info", 0, false},
    {"tab_6", "cbOsdCapHdrSource", "QCheckBox", "RX HDR info", 0, false},
    {"tab_6", "label_43", "QLabel", "OSD FADE:", 10, false},
    {"tab_6", "lblOsdFade", "QLabel", "value", 0, false},
    {"tab_6", "pbOsdLoc", "QPushButton", "Send", 0, false},
    {"tab_6", "lblScale_43", "QLabel", " 0 = never", 8, false},
    {"tab_6", "label_23", "QLabel", "OSD MASK SETUP:", 11, false},
    {"tab_6", "lblScale_40", "QLabel", "Add mask to cover areas of the screen to reduce burn-in", 8, false},
    {"tab_6", "cbOsdMask1", "QCheckBox", "OSD Mask", 10, false},
    {"tab_6", "label_25", "QLabel", "x0", 10, false},
    {"tab_6", "label_32", "QLabel", "y0", 10, false},
    {"tab_6", "label_33", "QLabel", "y1", 10, false},
    {"tab_6", "label_20", "QLabel", "MASK LOCATION:", 10, false},
    {"tab_6", "label_26", "QLabel", "x1", 10, false},
    {"tab_6", "lblScale_41", "QLabel", "OSD mask level [1-7]:", 10, false},
    {"tab_6", "lblScale_42", "QLabel", "OSD grayscale [0-15]:", 10, false},
    {"tab_6", "pbMaskSend", "QPushButton", "Send", 0, false},
    {"tab_6", "cbOsdCustomText", "QCheckBox", "OSD CUSTOM TEXT", 10, false},
    {"tab_6", "cbOsdCustomTextFade", "QCheckBox", "NEVER FADE TEXT", 10, false},
    {"tab_6", "label_38", "QLabel", "X:", 10, false},
    {"tab_6", "label_39", "QLabel", "Y:", 10, false},
    {"tab_6", "label_44", "QLabel", "LOCATION:", 10, false},
    {"tab_6", "pbCustomOsdLoc", "QPushButton", "Send", 0, false},
    // CEC
    {"tab_3", "label_4", "QLabel", "CEC COMMAND:", 12, false},
    {"tab_3", "ButWriteCEC", "QPushButton", "Send CEC", 0, false},
    {"tab_3", "label_28", "QLabel", "QUELTA CEC DEVICE TYPE:", 0, false},
    {"tab_3", "cbCec", "QCheckBox", "CEC ENABLED", 0, false},
    {"tab_3", "cbArcAllowHbr", "QCheckBox", "ARC ALLOW DD+ / ATMOS", 0, false},
    {"tab_3", "label_31", "QLabel", "CEC device type indicates which type of commands Quelta will respond to", 0,
     false},
    {"tab_3", "label_30", "QLabel", "Any change to the enable state or the device type requires a power cycle", 0,
     false},
    // RS232
    {"tab_8", "label_5", "QLabel", "RS232 COMMAND:", 12, false},
    {"tab_8", "pbJvcTest", "QPushButton", "Send Test", 0, false},
    {"tab_8", "label_69", "QLabel", "RS232  BAUD RATE:", 10, false},
    {"tab_8", "label_65", "QLabel", "Examples for JVC control:", 10, false},
    {"tab_8", "label_66", "QLabel", "21:89:01:49:50:36 [INPUT 1]", 10, false},
    {"tab_8", "label_67", "QLabel", "21:89:01:49:50:37 [INPUT 2]", 10, false},
    {"tab_8", "label_53", "QLabel", "21:89:01:50:4d:50:4d:30:43:0a  [USER MODE 1]", 10, false},
    {"tab_8", "label_68", "QLabel", "21:89:01:50:4d:50:4d:30:44:0a  [USER MODE 2]", 10, false},
    {"tab_8", "label_70", "QLabel", "Change Baud Rate as needed from the config-tab", 10, false},
    // MACRO AUTO: column headings 11 pt bold, row labels 10 pt bold
    {"tab_10", "label_153", "QLabel", "CONTENT/CALIBRATION:", 11, true},
    {"tab_10", "label_154", "QLabel", "JVC PICTURE MODE:", 11, true},
    {"tab_10", "label_155", "QLabel", "OSD NAME:", 11, true},
    {"tab_10", "label_72", "QLabel", "SDR-TV (Rec-709 50-60i)", 10, true},
    {"tab_10", "label_73", "QLabel", "SDR-Film (Rec-709 23-60p)", 10, true},
    {"tab_10", "label_74", "QLabel", "SDR-BT2020", 10, true},
    {"tab_10", "label_75", "QLabel", "3D", 10, true},
    {"tab_10", "label_76", "QLabel", "x.v.Color", 10, true},
    {"tab_10", "label_77", "QLabel", "HLG-BT709", 10, true},
    {"tab_10", "label_78", "QLabel", "HLG-BT2020", 10, true},
    {"tab_10", "label_113", "QLabel", "HDR10-Main", 10, true},
    {"tab_10", "label_114", "QLabel", "HDR10-Optional", 10, true},
    {"tab_10", "label_115", "QLabel", "HDR10-Rec709", 10, true},
    {"tab_10", "label_116", "QLabel", "SDR-TV", 10, true},
    {"tab_10", "label_145", "QLabel", "SDR-Film", 10, true},
    {"tab_10", "label_148", "QLabel", "SDR-BT2020", 10, true},
    {"tab_10", "label_146", "QLabel", "3D", 10, true},
    {"tab_10", "label_144", "QLabel", "x.v.Color", 10, true},
    {"tab_10", "label_151", "QLabel", "HLG-BT709", 10, true},
    {"tab_10", "label_150", "QLabel", "HLG-BT2020", 10, true},
    {"tab_10", "label_149", "QLabel", "HDR10-DC4K", 10, true},
    {"tab_10", "label_147", "QLabel", "HDR10-DC1K", 10, true},
    {"tab_10", "label_152", "QLabel", "HDR10-BT709", 10, true},
    {"tab_10", "label_49", "QLabel", "JVC MACRO CONTROL", 11, true},
    {"tab_10", "cbJvcMacroEn", "QCheckBox", "ENABLE", 10, true},
    {"tab_10", "cbJvcMacroRefresh", "QCheckBox", "SEND ON EVERY SYNC", 10, true},
    {"tab_10", "label_156", "QLabel", "HDR10 MODE:", 11, true},
    {"tab_10", "label_54", "QLabel", "SYNC DELAY", 11, true},
    {"tab_10", "label_82", "QLabel", "(secs)", 10, false},
    {"tab_10", "pbSetMacro", "QPushButton", "SEND ALL CHANGES", 0, false},
    // MACRO CUSTOM: check boxes 10 pt bold, labels 10 pt
    {"tab_20", "cbMacro0En", "QCheckBox", "IF HDR10", 10, true},
    {"tab_20", "cbMacro1En", "QCheckBox", "IF HDR10", 10, true},
    {"tab_20", "cbMacro2En", "QCheckBox", "IF HDR10", 10, true},
    {"tab_20", "cbMacro3En", "QCheckBox", "IF HDR10", 10, true},
    {"tab_20", "cbMacro4En", "QCheckBox", "IF HDR10", 10, true},
    {"tab_20", "cbMacro5En", "QCheckBox", "IF HDR10", 10, true},
    {"tab_20", "cbMacro6En", "QCheckBox", "ELSE", 10, true},
    {"tab_20", "label_85", "QLabel", "else", 10, false},
    {"tab_20", "label_86", "QLabel", "else", 10, false},
    {"tab_20", "label_87", "QLabel", "else", 10, false},
    {"tab_20", "label_88", "QLabel", "else", 10, false},
    {"tab_20", "label_89", "QLabel", "else", 10, false},
    {"tab_20", "label_90", "QLabel", "BELOW OR EQUALS TO", 10, false},
    {"tab_20", "label_79", "QLabel", "BELOW OR EQUALS TO", 10, false},
    {"tab_20", "label_91", "QLabel", "BELOW OR EQUALS TO", 10, false},
    {"tab_20", "label_56", "QLabel", "BELOW OR EQUALS TO", 10, false},
    {"tab_20", "label_57", "QLabel", "BELOW OR EQUALS TO", 10, false},
    {"tab_20", "label_58", "QLabel", "ABOVE", 10, false},
    {"tab_20", "label_83", "QLabel", "THEN", 10, false},
    {"tab_20", "label_80", "QLabel", "THEN", 10, false},
    {"tab_20", "label_59", "QLabel", "THEN", 10, false},
    {"tab_20", "label_60", "QLabel", "THEN", 10, false},
    {"tab_20", "label_63", "QLabel", "THEN", 10, false},
    {"tab_20", "label_50", "QLabel", "THEN", 10, false},
    {"tab_20", "label_61", "QLabel", "THEN", 10, false},
    {"tab_20", "pbSetMacro2", "QPushButton", "SEND ALL CHANGES", 0, false},
    {"tab_20", "label_157", "QLabel", "HDR10 CUSTOM / SEMI-AUTOMATIC CONFIGURATION PAGE", 11, true},
};

// Labels whose alignment must include AlignRight; the other alignment bits are not checked.
const char* const kRightAligned[] = {"lblScale_2", "lblScale_3", "lblScale_4", "lblScale_5",
                                     "lblScale_6", "lblScale_7", "label_154"};
// The only check boxes on the nine pages that start checked. alignmentAndChecks requires every
// other check box there to start unchecked.
const char* const kCheckedInForm[] = {"cbCec", "cbArcAllowHbr"};

// -1: not stated, Qt's default holds.
struct Combo {
    // For width and height, -1 leaves the size unchecked. For the two limits it means the defaults
    // of 10 visible items and INT_MAX items.
    const char* page;
    const char* name;
    int width;
    int height;
    int maxVisible;
    int maxCount;
};

// Every combo box of the pages, and all of them start empty. Example: cmbLa has maxCount 15 and
// maxVisible -1, so the test expects 15 items and 10 visible.
const Combo kCombos[] = {
    {"tab_17", "cmb4k60Port0Cs", 78, -1, -1, -1},
    {"tab_17", "cmb4k60Port0Dc", 71, -1, -1, -1},
    {"tab_17", "cmb4k30Port0Cs", 78, -1, -1, -1},
    {"tab_17", "cmb4k30Port0Dc", 71, -1, -1, -1},
    {"tab_17", "cmb1080p60Port0Scale", 78, -1, -1, -1},
    {"tab_17", "cmb1080p60Port0Cs", 78, -1, -1, -1},
    {"tab_17", "cmb1080p60Port0Dc", 71, -1, -1, -1},
    {"tab_17", "cmb1080p30Port0Scale", 78, -1, -1, -1},
    {"tab_17", "cmb1080p30Port0Cs", 78, -1, -1, -1},
    {"tab_17", "cmb1080p30Port0Dc", 71, -1, -1, -1},
    {"tab_17", "cmb4k60Port1Scale", 78, -1, -1, -1},
    {"tab_17", "cmb4k60Port1Cs", 78, -1, -1, -1},
    {"tab_17", "cmb4k60Port1Dc", 71, -1, -1, -1},
    {"tab_17", "cmb4k30Port1Scale", 78, -1, -1, -1},
    {"tab_17", "cmb4k30Port1Cs", 78, -1, -1, -1},
    {"tab_17", "cmb4k30Port1Dc", 71, -1, -1, -1},
    {"tab_17", "cmb1080p60Port1Cs", 78, -1, -1, -1},
    {"tab_17", "cmb1080p60Port1Dc", 71, -1, -1, -1},
    {"tab_17", "cmb1080p30Port1Cs", 78, -1, -1, -1},
    {"tab_17", "cmb1080p30Port1Dc", 71, -1, -1, -1},
    {"tab_17", "cmbPreset4k60", 162, -1, -1, -1},
    {"tab_17", "cmbPreset4k60Hdr", 162, -1, -1, -1},
    {"tab_17", "cmbPreset4k30", 169, -1, -1, -1},
    {"tab_2", "cmbHdrEotf", -1, -1, 10, 10},
    {"tab_2", "cmbHdrPrim", -1, -1, -1, -1},
    {"tab_2", "cmbHdrWp", -1, -1, -1, -1},
    {"tab_3", "cmbLa", -1, -1, -1, 15},
    {"tab_8", "cmbBaudRate", 141, -1, 15, -1},
    {"tab_10", "cmbJvcPm0", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm1", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm2", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm3", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm4", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm5", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm6", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm7", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm8", 151, 20, 15, -1},
    {"tab_10", "cmbJvcPm9", 151, 20, 15, -1},
    {"tab_10", "cmbMacroHdr10Mode", 146, 22, 15, -1},
    {"tab_20", "cmbMacro0A", 134, 22, -1, -1},
    {"tab_20", "cmbMacro1A", 134, 22, -1, -1},
    {"tab_20", "cmbMacro2A", 134, 22, -1, -1},
    {"tab_20", "cmbMacro3A", 134, 22, -1, -1},
    {"tab_20", "cmbMacro4A", 134, 22, -1, -1},
    {"tab_20", "cmbMacro5A", 134, 22, -1, -1},
    {"tab_20", "cmbMacro0C", 134, 22, 15, -1},
    {"tab_20", "cmbMacro1C", 134, 22, 15, -1},
    {"tab_20", "cmbMacro2C", 134, 22, 15, -1},
    {"tab_20", "cmbMacro3C", 134, 22, 15, -1},
    {"tab_20", "cmbMacro4C", 134, 22, 15, -1},
    {"tab_20", "cmbMacro5C", 134, 22, 15, -1},
    {"tab_20", "cmbMacro6C", 134, 22, 15, -1},
};

// decimals -1: an integer QSpinBox.
struct Spin {
    // decimals 0 still means a QDoubleSpinBox, one shown without fractions. For integer rows the
    // doubles are truncated with int() before comparing.
    const char* page;
    const char* name;
    double minimum;
    double maximum;
    double step;
    double value;
    int decimals;
};

// Ranges, steps and starting values. form::LimitsInForm may replace minimum and value for a name;
// maximum and step always come from this table.
const Spin kSpins[] = {
    {"tab_2", "sbMaxLum", 0, 65535, 1, 4000, -1},
    {"tab_2", "sbMaxCLL", 0, 65535, 1, 1000, -1},
    {"tab_2", "sbMinLum", 0, 6.5535, 0.0001, 0.005, 4},
    {"tab_2", "sbMaxFALL", 0, 65535, 1, 400, -1},
    {"tab_6", "sbOsdLocX", 1, 1920, 1, 1, -1},
    {"tab_6", "sbOsdLocY", 1, 1080, 1, 1, -1},
    {"tab_6", "sbOsdColorFg", 0, 31, 1, 1, -1},
    {"tab_6", "sbOsdColorBg", 0, 31, 1, 1, -1},
    {"tab_6", "sbOsdColorBgRate", 1, 7, 1, 1, -1},
    {"tab_6", "sbOsdFadeValue", 0, 255, 1, 0, -1},
    {"tab_6", "sbOsdMask1X0", 1, 1920, 1, 1, -1},
    {"tab_6", "sbOsdMask1Y0", 1, 1080, 1, 950, -1},
    {"tab_6", "sbOsdMask1Y1", 0, 1080, 1, 1080, -1},
    {"tab_6", "sbOsdMask1X1", 0, 1920, 1, 1920, -1},
    {"tab_6", "sbOsdMask1Rate", 1, 7, 1, 1, -1},
    {"tab_6", "sbOsdMask1GrayScale", 0, 15, 1, 0, -1},
    {"tab_6", "sbCustomOsdLocX", 1, 1080, 1, 20, -1},
    {"tab_6", "sbCustomOsdLocY", 1, 1920, 1, 20, -1},
    {"tab_10", "sbJvcDelay", 1, 60, 1, 1, -1},
    {"tab_20", "sbMacro0B", 0, 65535, 1, 0, 0},
    {"tab_20", "sbMacro1B", 0, 65535, 1, 0, 0},
    {"tab_20", "sbMacro2B", 0, 65535, 1, 1100, 0},
    {"tab_20", "sbMacro3B", 0, 65535, 1, 1100, 0},
    {"tab_20", "sbMacro4B", 0, 65535, 1, 4000, 0},
    {"tab_20", "sbMacro5B", 0, 65535, 1, 4000, 0},
};

// The one-line hex views: "Times New Roman" 10 pt bold in a plain box one
// pixel wide, 29 pixels high.
struct HexView {
    // width applies only to the standard form, where height is 29. editable chooses between full
    // editing and read-only selection.
    const char* page;
    const char* name;
    int width;
    bool editable;
};

// Widths fall into three groups by page: 575, 736 and 365.
const HexView kHexViews[] = {
    {"tab_2", "txtHdrIf", 575, true},        {"tab_2", "HDRCustomText", 575, true},
    {"tab_5", "txtAviIf", 575, false},       {"tab_5", "AVICustomText", 575, true},
    {"tab_5", "txtVsiIf", 575, false},       {"tab_5", "VSICustomText", 575, true},
    {"tab_16", "txtDvBlock", 736, false},    {"tab_16", "txtSpdIf", 736, false},
    {"tab_16", "AUDtext", 736, false},       {"tab_16", "txtHvsIf", 736, false},
    {"tab_16", "txtHfvIf", 736, false},      {"tab_3", "CECtext", 365, true},
    {"tab_8", "txtRs232", 365, true},
};

// A size that is checked exactly, and only when form::kStandardGeometry holds.
struct Sized {
    const char* name;
    int width;
    int height;
};

// Exact widths and heights for widgets whose size no other table states; several of them also
// appear in kCaptions or kSpins for their other properties.
const Sized kSizedElsewhere[] = {
    {"ButWriteIF", 101, 29},  {"ButWriteAVI", 101, 29}, {"ButWriteVSI", 101, 29},
    {"ButWriteCEC", 100, 31}, {"pbJvcTest", 100, 31},   {"sbJvcDelay", 51, 22},
    {"pbSetMacro", 146, 31},  {"pbSetMacro2", 156, 26}, {"textEdit_2", 162, 64},
    {"txtOsdRender", 239, 29}, {"horizontalLayoutWidget", 316, 36}, {"tabWidget_2", 746, 323},
    {"sbMacro0B", 71, 22},    {"sbMacro1B", 71, 22},    {"sbMacro2B", 71, 22},
    {"sbMacro3B", 71, 22},    {"sbMacro4B", 71, 22},    {"sbMacro5B", 71, 22},
};

// horizontal picks HLine or VLine; fullWidth requires a width of at least 700 pixels.
struct Separator {
    const char* page;
    const char* name;
    bool horizontal;
    bool fullWidth;
};

// Thirteen of the form's fifteen lines, each required to be a plain QFrame with a sunken shadow.
const Separator kSeparators[] = {
    {"tab_17", "line_2", true, true},   {"tab_17", "line_5", true, true},   {"tab_17", "line_4", false, false},
    {"tab_2", "line_3", true, true},    {"tab_16", "line_10", true, true},  {"tab_6", "line_7", false, false},
    {"tab_6", "line_11", true, false},  {"tab_3", "line_8", true, true},    {"tab_3", "line_9", false, false},
    {"tab_10", "line_12", false, false}, {"tab_10", "line_13", true, false}, {"tab_10", "line_14", true, false},
    {"tab_10", "line_15", true, false},
};

// Widgets of the pages that no table above lists.
const char* const kOtherWidgets[][2] = {
    {"tab_6", "textEdit_2"}, {"tab_6", "txtOsdRender"}, {"tab_3", "horizontalLayoutWidget"}, {"tab_3", "label_2"},
};

// The nine pages by standard name. PageOf recognises only these, so tab_7, which holds
// tabWidget_2, is not a page here, and a widget standing directly on it has no page.
const char* const kPages[] = {"tab_17", "tab_2", "tab_5", "tab_16", "tab_6", "tab_3", "tab_8", "tab_10", "tab_20"};

template <typename T>
T* Find(QObject* root, const char* name) {
    // findChild searches recursively and returns null for a missing name or a wrong type.
    return root->findChild<T*>(QString::fromLatin1(name));
}

// The page a widget stands on: its nearest ancestor that is one of the
// pages, by the standard form's name of that page.
QString PageOf(QWidget* w) {
    // Starts at the parent, so a page is never its own page. The first ancestor whose name matches
    // any page wins: a widget on tab_10, inside tabWidget_2 on tab_7, reports tab_10. An empty
    // string means that no listed page is an ancestor.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        for (const char* page : kPages)
            if (p->objectName() == form::PageInForm(page)) return QString::fromLatin1(page);
    return {};
}

// Translates a standard page name to the form under test; the result is null when no such page
// exists.
QWidget* PageNamed(QObject* root, const char* standardName) {
    return root->findChild<QWidget*>(form::PageInForm(standardName));
}

// One test row per table row, named after its widget.
template <typename Row, size_t N>
void AddRows(const Row (&rows)[N]) {
    QTest::addColumn<int>("row");
    // Each row is named after its widget and carries its table index; e.g. row 0 of kCaptions is
    // named cbNoScale.
    for (size_t i = 0; i < N; ++i) QTest::newRow(rows[i].name) << int(i);
}

bool IsDefaultFont(const QFont& f) {
    // Only point size, bold and family are compared; other font attributes are not.
    const QFont app = form::DefaultFont();
    return f.pointSize() == app.pointSize() && f.bold() == app.bold() && f.family() == app.family();
}

}  // namespace

// A single FormFixture serves every test of this object, data rows included, so state one test
// leaves behind is seen by the next. The spin box test restores each value it changes, and the
// click test, which changes check states, is declared last.
class TestFormPages : public QObject {
    Q_OBJECT

    FormFixture form;
    // References into the fixture, valid because form is declared, and so constructed, before
    // them.
    SlotRecorder& window = form.window;
    Ui_MainWindow& ui = form.ui;

private slots:
    void captions_data();
    void captions();
    void alignmentAndChecks();
    void comboBoxes_data();
    void comboBoxes();
    void spinBoxes_data();
    void spinBoxes();
    void hexViews();
    void otherSizes();
    void separators();
    void osdTextBoxes();
    void cecLayoutAndExamples();
    void macroTabs();
    void everyPageHoldsExactlyItsWidgets();
    void sectionsBehaveAsRadioButtons();
};

void TestFormPages::captions_data() {
    AddRows(kCaptions);
}

void TestFormPages::captions() {
    QFETCH(int, row);
    const Caption& c = kCaptions[row];
    auto* w = Find<QWidget>(&window, c.name);
    // A row named by form::AbsentInForm must find no widget at all; every other row must find one.
    if (form::AbsentInForm(c.name)) {
        QVERIFY(!w);
        return;
    }
    QVERIFY(w);
    // An exact class name, so a subclass fails just as a wrong class does.
    QCOMPARE(w->metaObject()->className(), c.cls);
    QCOMPARE(PageOf(w), QString::fromLatin1(c.page));
    // A row that is not a label is a button by its cls, which the class check above has confirmed,
    // so the cast reads the button's caption.
    const QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                  : static_cast<QAbstractButton*>(w)->text();
    QCOMPARE(text, form::CaptionInForm(c.name, c.text));
    // A result of 0 means the default font. Otherwise size and bold must both match the row; e.g.
    // lblScale_53 must be 8 points and bold.
    const int points = form::PointsInForm(c.name, c.points);
    if (points == 0) {
        QVERIFY2(IsDefaultFont(w->font()), "expected the form's default font");
    } else {
        QCOMPARE(w->font().pointSize(), points);
        QCOMPARE(w->font().bold(), c.bold);
    }
    QVERIFY(!w->font().underline());
    // Labels must keep AutoText, so no text format is forced on them.
    if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->textFormat(), Qt::AutoText);
}

void TestFormPages::alignmentAndChecks() {
    for (const char* name : kRightAligned) {
        auto* label = Find<QLabel>(&window, name);
        QVERIFY2(label, name);
        QVERIFY2(label->alignment() & Qt::AlignRight, name);
    }
    // Every check box of these pages is unchecked in the form but CEC's two.
    QSet<QString> checked;
    for (const char* name : kCheckedInForm) checked.insert(QString::fromLatin1(name));
    // findChildren is recursive, so check boxes nested below a page count too.
    for (const char* page : kPages)
        for (auto* box : PageNamed(&window, page)->findChildren<QCheckBox*>())
            QVERIFY2(box->isChecked() == checked.contains(box->objectName()), qPrintable(box->objectName()));
    // The set check above also passes when these two are missing, so their presence is checked
    // separately.
    for (const char* name : kCheckedInForm) QVERIFY(Find<QCheckBox>(&window, name));
}

void TestFormPages::comboBoxes_data() {
    AddRows(kCombos);
}

void TestFormPages::comboBoxes() {
    QFETCH(int, row);
    const Combo& c = kCombos[row];
    auto* box = Find<QComboBox>(&window, c.name);
    QVERIFY(box);
    QCOMPARE(PageOf(box), QString::fromLatin1(c.page));
    // Items arrive at run time, so every box starts empty with no current item.
    QCOMPARE(box->count(), 0);
    QCOMPARE(box->currentIndex(), -1);
    // Sizes are compared only with standard geometry; the limits are always compared.
    if (c.width >= 0 && form::kStandardGeometry) QCOMPARE(box->width(), c.width);
    if (c.height >= 0 && form::kStandardGeometry) QCOMPARE(box->height(), c.height);
    // The 200% form keeps the EOTF box to the four items it receives.
    const bool eotf200 = form::k200 && form::Is(c.name, "cmbHdrEotf");
    // Trace: cmbHdrEotf gives 10 and 10 on the standard form, while the 200% form makes both 4.
    // cmbBaudRate gives 15 visible and INT_MAX items.
    QCOMPARE(box->maxVisibleItems(), eotf200 ? 4 : c.maxVisible >= 0 ? c.maxVisible : 10);
    QCOMPARE(box->maxCount(), eotf200 ? 4 : c.maxCount >= 0 ? c.maxCount : INT_MAX);
}

void TestFormPages::spinBoxes_data() {
    AddRows(kSpins);
}

void TestFormPages::spinBoxes() {
    QFETCH(int, row);
    // A copy, so the form's overrides below never alter the table.
    Spin s = kSpins[row];
    if (const form::Limits* limits = form::LimitsInForm(s.name)) {
        s.minimum = limits->minimum;
        s.value = limits->value;
    }
    auto* w = Find<QAbstractSpinBox>(&window, s.name);
    QVERIFY(w);
    QCOMPARE(PageOf(w), QString::fromLatin1(s.page));
    QVERIFY(IsDefaultFont(w->font()));
    if (s.decimals < 0) {
        auto* box = qobject_cast<QSpinBox*>(w);
        QVERIFY2(box, "expected a QSpinBox");
        // Compared through int(), which truncates the table's doubles; every integer row holds
        // whole numbers.
        QCOMPARE(box->minimum(), int(s.minimum));
        QCOMPARE(box->maximum(), int(s.maximum));
        QCOMPARE(box->singleStep(), int(s.step));
        QCOMPARE(box->value(), int(s.value));
        // The limits hold against typed values too.
        box->setValue(int(s.maximum) + 1);
        // Out-of-range values must clamp. For sbOsdColorBgRate (1 to 7), 8 reads back 7 and 0
        // reads back 1. The starting value is then put back for later tests that share the
        // fixture.
        QCOMPARE(box->value(), int(s.maximum));
        box->setValue(int(s.minimum) - 1);
        QCOMPARE(box->value(), int(s.minimum));
        box->setValue(int(s.value));
    } else {
        auto* box = qobject_cast<QDoubleSpinBox*>(w);
        QVERIFY2(box, "expected a QDoubleSpinBox");
        // Example row sbMinLum: 4 decimals, range 0 to 6.5535, step 0.0001, value 0.005.
        QCOMPARE(box->decimals(), s.decimals);
        QCOMPARE(box->minimum(), s.minimum);
        QCOMPARE(box->maximum(), s.maximum);
        QCOMPARE(box->singleStep(), s.step);
        QCOMPARE(box->value(), s.value);
        box->setValue(s.maximum + 1);
        QCOMPARE(box->value(), s.maximum);
        box->setValue(s.minimum - 1);
        QCOMPARE(box->value(), s.minimum);
        box->setValue(s.value);
    }
}

void TestFormPages::hexViews() {
    for (const HexView& v : kHexViews) {
        auto* edit = Find<QTextEdit>(&window, v.name);
        QVERIFY2(edit, v.name);
        QCOMPARE(PageOf(edit), QString::fromLatin1(v.page));
        // Sizes differ by form. On the standard form each view is the table width by 29. On the
        // 200% form, the CEC and RS232 command lines are checked for height 36 only. The rest are
        // 31 high and 761 wide for txtHdrIf, 776 on tab_16 and 666 elsewhere, so HDRCustomText
        // expects 666 by 31.
        if (!form::k200) {
            QCOMPARE(edit->size(), QSize(v.width, 29));
        } else if (form::Is(v.page, "tab_3") || form::Is(v.page, "tab_8")) {
            QCOMPARE(edit->height(), 36);  // the command lines
        } else {
            const int width = form::Is(v.name, "txtHdrIf") ? 761 : form::Is(v.page, "tab_16") ? 776 : 666;
            QCOMPARE(edit->size(), QSize(width, 31));
        }
        QCOMPARE(edit->font().family(), QStringLiteral("Times New Roman"));
        // The 10-point size may be replaced by form::PointsInForm for this name.
        QCOMPARE(edit->font().pointSize(), form::PointsInForm(v.name, 10));
        QVERIFY(edit->font().bold());
        QCOMPARE(edit->frameShape(), QFrame::Box);
        QCOMPARE(edit->frameShadow(), QFrame::Plain);
        QCOMPARE(edit->lineWidth(), 1);
        QVERIFY(edit->toPlainText().isEmpty());
        // Editable views accept typing; the others allow only selection and are read-only.
        if (v.editable) {
            QCOMPARE(edit->textInteractionFlags(), Qt::TextEditorInteraction);
        } else {
            QCOMPARE(edit->textInteractionFlags(), Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
            QVERIFY(edit->isReadOnly());
        }
    }
}

void TestFormPages::otherSizes() {
    for (const Sized& s : kSizedElsewhere) {
        auto* w = Find<QWidget>(&window, s.name);
        // Names listed by form::AbsentInForm pass the presence check when missing.
        QVERIFY2(w || form::AbsentInForm(s.name), s.name);
        if (form::kStandardGeometry) QCOMPARE(w->size(), QSize(s.width, s.height));
    }
}

void TestFormPages::separators() {
    for (const Separator& s : kSeparators) {
        auto* line = Find<QFrame>(&window, s.name);
        QVERIFY2(line, s.name);
        // A line must be a plain QFrame, not a subclass, which is the same rule ClassOf uses for
        // its "Line" tally.
        QCOMPARE(line->metaObject()->className(), "QFrame");
        QCOMPARE(PageOf(line), QString::fromLatin1(s.page));
        QCOMPARE(line->frameShape(), s.horizontal ? QFrame::HLine : QFrame::VLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
        // A full-width line spans the page but for small margins.
        if (s.fullWidth) QVERIFY2(line->width() >= 700, s.name);
    }
}

void TestFormPages::osdTextBoxes() {
    auto* render = Find<QTextEdit>(&window, "txtOsdRender");
    QVERIFY(render);
    QCOMPARE(render->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(render->font().pointSize(), form::PointsInForm("txtOsdRender", 10));
    // Unlike the hex views, this box is not bold and shows no scroll bars.
    QVERIFY(!render->font().bold());
    QCOMPARE(render->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(render->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(render->frameShape(), QFrame::Box);
    QCOMPARE(render->frameShadow(), QFrame::Plain);
    QCOMPARE(render->textInteractionFlags(), Qt::TextEditorInteraction);

    // textEdit_2 must be editable and start empty; its size is checked in otherSizes.
    auto* rectangle = Find<QTextEdit>(&window, "textEdit_2");
    QVERIFY(rectangle);
    QCOMPARE(rectangle->textInteractionFlags(), Qt::TextEditorInteraction);
    QVERIFY(rectangle->toPlainText().isEmpty());
}

void TestFormPages::cecLayoutAndExamples() {
    auto* holder = Find<QWidget>(&window, "horizontalLayoutWidget");
    if (form::k200) {
        // No layout: the caption stands above the combo box, both on the page.
        QVERIFY(!holder);
        QWidget* caption = Find<QWidget>(&window, "label_28");
        QWidget* combo = Find<QWidget>(&window, "cmbLa");
        QCOMPARE(caption->parentWidget(), PageNamed(&window, "tab_3"));
        QCOMPARE(combo->parentWidget(), PageNamed(&window, "tab_3"));
        // QRect::bottom is y + height - 1, so the caption may end on the row just above the combo
        // box but not on the combo box's first row.
        QVERIFY(caption->geometry().bottom() < combo->y());
    } else {
        QVERIFY(holder);
        QCOMPARE(PageOf(holder), QStringLiteral("tab_3"));
        // The standard form puts both in a horizontal layout with spacing 5 and no margins,
        // caption first and then the combo box.
        auto* layout = qobject_cast<QHBoxLayout*>(holder->layout());
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), QStringLiteral("horizontalLayout_3"));
        QCOMPARE(layout->spacing(), 5);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(layout->count(), 2);
        QCOMPARE(layout->itemAt(0)->widget()->objectName(), QStringLiteral("label_28"));
        QCOMPARE(layout->itemAt(1)->widget()->objectName(), QStringLiteral("cmbLa"));
    }

    auto* examples = Find<QLabel>(&window, "label_2");
    QVERIFY(examples);
    // 9 points unless form::PointsInForm changes it; rich text, no wrapping, top-left alignment.
    QCOMPARE(examples->font().pointSize(), form::PointsInForm("label_2", 9));
    QCOMPARE(examples->textFormat(), Qt::RichText);
    QVERIFY(!examples->wordWrap());
    QCOMPARE(examples->alignment() & (Qt::AlignLeft | Qt::AlignTop), Qt::AlignLeft | Qt::AlignTop);
    QTextDocument doc;
    // The rich text is parsed by a QTextDocument, so the check compares visible paragraphs rather
    // than HTML markup.
    doc.setHtml(examples->text());
    const QStringList expected = {"Examples:",
                                  "5f:36 - turn off [broadcast]",
                                  "50:04 - turn on [TV]",
                                  "54:44:01 - menu up [playback device 1]",
                                  "58:44:02 - menu down [playback device 2]",
                                  "5b:44:40 - toggle power [playback device 3]",
                                  ""};
    // Line breaks inside a paragraph arrive as QChar::LineSeparator and are stripped; the trailing
    // empty string is the final paragraph.
    QStringList paragraphs;
    // The empty paragraph holds a line break, as Designer writes it.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        paragraphs << b.text().remove(QChar::LineSeparator);
    QCOMPARE(paragraphs, expected);
}

void TestFormPages::macroTabs() {
    // The inner tab widget holds the two macro pages, with MACRO AUTO first and current. It sits
    // below tab_7, which is the outer tab widget's ninth page (index 8).
    QCOMPARE(ui.tabWidget_2->count(), 2);
    QCOMPARE(ui.tabWidget_2->widget(0), ui.tab_10);
    QCOMPARE(ui.tabWidget_2->widget(1), ui.tab_20);
    QCOMPARE(ui.tabWidget_2->tabText(0), QStringLiteral("MACRO AUTO"));
    QCOMPARE(ui.tabWidget_2->tabText(1), QStringLiteral("MACRO CUSTOM"));
    QCOMPARE(ui.tabWidget_2->currentIndex(), 0);
    QVERIFY(PageNamed(&window, "tab_7")->isAncestorOf(ui.tabWidget_2));
    QCOMPARE(ui.tabWidget->indexOf(PageNamed(&window, "tab_7")), 8);
}

// Each page holds the widgets its tables name and nothing else.
void TestFormPages::everyPageHoldsExactlyItsWidgets() {
    QHash<QString, QSet<QString>> expected;
    // Builds the expected names per page from every table. A page no table names would get an
    // empty set through QHash::value.
    auto add = [&](const char* page, const char* name) {
        expected[QString::fromLatin1(page)].insert(QString::fromLatin1(name));
    };
    for (const Caption& c : kCaptions) add(c.page, c.name);
    for (const Combo& c : kCombos) add(c.page, c.name);
    for (const Spin& s : kSpins) add(s.page, s.name);
    for (const HexView& v : kHexViews) add(v.page, v.name);
    for (const Separator& s : kSeparators) add(s.page, s.name);
    for (const auto& o : kOtherWidgets) add(o[0], o[1]);
    for (auto& names : expected)
        for (const char* absent : form::kAbsentIn200)
            if (form::k200) names.remove(QString::fromLatin1(absent));
    // The 200% additions run after the names in form::kAbsentIn200 have been dropped from every
    // page, so a name listed in both ends up present.
    if (form::k200) {
        for (const form::Label200& l : form::kAddedIn200) add(l.page, l.name);
        for (const form::Label200& l : form::kMovedIn200) add(l.page, l.name);
    }
    // Each page must hold exactly its expected set; an extra name or a missing one fails the
    // comparison for that page.
    for (const char* page : kPages) {
        QSet<QString> actual;
        // findChildren also returns widgets on nested pages, which are kept only when this page is
        // their nearest one. Unnamed and qt_-prefixed internals are ignored. E.g. label_28 inside
        // horizontalLayoutWidget still counts for tab_3.
        for (QWidget* w : PageNamed(&window, page)->findChildren<QWidget*>()) {
            if (PageOf(w) != QLatin1String(page) || w->objectName().isEmpty() ||
                w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            actual.insert(w->objectName());
        }
        QCOMPARE(actual, expected.value(QString::fromLatin1(page)));
    }
}

// Checking one section unchecks the others; clicking the checked one keeps
// it and sends the mode again.
void TestFormPages::sectionsBehaveAsRadioButtons() {
    QCheckBox* none = ui.cbNoScale;
    QCheckBox* custom = ui.cbCustomScale;
    QCheckBox* automatic = ui.cbAutoScale;
    // Cleared first because the fixture is shared and earlier tests may have recorded hits.
    window.hits.clear();
    // Each click emits clicked and so one setAutoScale: auto makes 1, custom 2, and custom again
    // 3, since the exclusive group keeps the checked button checked. The later setChecked unchecks
    // custom through the group, so hits must end with exactly three entries.
    automatic->click();
    QVERIFY(automatic->isChecked());
    custom->click();
    QVERIFY(custom->isChecked() && !automatic->isChecked() && !none->isChecked());
    custom->click();
    QVERIFY(custom->isChecked());
    none->setChecked(true);  // by the program: no slot runs
    QVERIFY(none->isChecked() && !custom->isChecked());
    QCOMPARE(window.hits, QStringList(3, QStringLiteral("setAutoScale")));
}

// One test object serves the whole run, so its fixture member lives across every slot.
QTEST_MAIN(TestFormPages)
#include "tst_formpages.moc"
