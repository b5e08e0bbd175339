#pragma once
// What the 200%-scaling form changes against the standard form, typed in as
// tables. The form tests keep the standard form's tables and pass each
// expectation through these look-ups, which change nothing when the test is
// built against the standard form.
#include <QApplication>
#include <QFont>
#include <QString>

#include <cstring>

namespace form {

inline bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

#ifdef QUELTA_FORM_200
constexpr bool k200 = true;
#else
constexpr bool k200 = false;
#endif

// Sizes that the 200% form leaves to its own layout are checked in the
// standard form only.
constexpr bool kStandardGeometry = !k200;

constexpr int kMemberCount = k200 ? 445 : 453;

// Objects of the standard form that the 200% form leaves out.
inline const char* const kAbsentIn200[] = {
    "lblHdcpSlideWarning_3", "lblScale_62", "lblScale_48", "horizontalLayoutWidget", "horizontalLayout_3",
    "label_70", "label_90", "label_91", "label_157", "layoutWidget1", "horizontalLayout_2", "lblHdcpSlideWarning",
    "lblHdcpSlideWarning_2",
};

// A label of the 200% form that is new, or whose name stands for another
// label than in the standard form.
struct Label200 {
    const char* name;
    const char* page;
    const char* text;
    int points;
    bool bold;
};

inline const Label200 kAddedIn200[] = {
    {"label_81", "tab_20", "EQUALS TO", 6, false},
    {"label_84", "tab_20", "HDR10 CUSTOM / SEMI-AUTOMATIC CONFIGURATION:", 6, true},
    {"label_62", "tab_4", "MUTE BOT TX AUDIO:", 6, false},
};

inline const Label200 kMovedIn200[] = {
    {"label_52", "tab_20", "EQUALS TO", 6, false},
    {"label_55", "tab_4", "L/R AUDIO CONTROL:", 6, true},
};

// Pages of the widgets that stand in the standard form's layout holders.
inline QString ParentInForm(const char* standard) {
    if (k200 && Is(standard, "layoutWidget1")) return QStringLiteral("tab_4");
    if (k200 && Is(standard, "horizontalLayoutWidget")) return QStringLiteral("tab_3");
    return QString::fromLatin1(standard);
}

struct Caption {
    const char* name;
    const char* text;
};

inline const Caption kCaptionsIn200[] = {
    {"cb2cForce", "2.0"},
    {"cb51", "5.1"},
    {"cbFull", "7.1"},
    {"cbAudioTop", "TOP"},
    {"cbBt2020", "BT2020"},
    {"cbYUV", "No YCbCr"},
    {"cbDv", "DV Force"},
    {"cbDvLimit", "DV 300MHz"},
    {"lblEdid0", "0:"},
    {"lblEdid1", "1:"},
    {"fixedEDID", "FIXED EDID [4K60 420 300MHz 8bit 2ch]"},
    {"pbReadTvEdidA", "Read BOT EDID"},
    {"pbReadTvEdidB", "Read TOP EDID"},
    {"pbReadRxBotEdid", "Read RX EDID"},
    {"cb4k60ModePort0", "4K60"},
    {"cb4k30ModePort0", "4K30"},
    {"cb1080p60ModePort0", "1080p60"},
    {"cb1080p30ModePort0", "1080p30"},
    {"cb4k60ModePort1", "4K60"},
    {"cb4k30ModePort1", "4K30"},
    {"cb1080p60ModePort1", "1080p60"},
    {"cb1080p30ModePort1", "1080p30"},
    {"lblScale_6", "PORT 1 [TOP]:"},
    {"lblScale_7", "PORT 0 [BOT]:"},
    {"lblEotf", "EOTF:"},
    {"lblEotf_2", "Primaries:"},
    {"lblMaxLumIn", "Max Lum [cd/m2]:"},
    {"lblMinLumIn", "Min Lum [cd/m2]:"},
    {"label_100", "SAVED DOLBY VISION METADATA BLOCK: [BOT output]"},
    {"label_22", "OSD COLOR:"},
    {"lblScale_46", "0-7"},
    {"lblScale_41", "OSD mask level [0-7]:"},
    {"lblScale_40", "Mask cover areas of the screen to reduce burn-in"},
    {"cbOsdCapHdrSource", "RX HDR info only"},
    {"cbOsdCustomTextFade", "NEVER FADE"},
    {"label_28", "QUELTA CEC LOGICAL ADDRESS:"},
    {"label_31", "CEC LA indicates which type of commands Quelta will respond to"},
    {"cbArcAllowHbr", "ARC ALLOW DD+"},
    {"label_153", "CONTENT:"},
    {"label_72", "SDR-TV (Rec709 50-60p)"},
    {"label_73", "SDR-Film (Rec709 23-30p)"},
    {"label_152", "HDR10-709"},
    {"cbJvcMacroRefresh", "EVERY SYNC"},
    {"label_79", "BELOW OR EQUALS"},
    {"label_56", "BELOW OR EQUALS"},
    {"label_57", "BELOW OR EQUALS"},
    {"hdcp22", "2.2"},
    {"label_36", "SWAP COLORS:"},
    {"label_37", "ROTATE OLED:"},
};

inline bool AbsentInForm(const char* name) {
    if (!k200) return false;
    for (const char* absent : kAbsentIn200)
        if (Is(absent, name)) return true;
    return false;
}

// The label that carries `name` in the 200% form when it differs from the
// standard form's, else null.
inline const Label200* MovedInForm(const char* name) {
    if (!k200) return nullptr;
    for (const Label200& moved : kMovedIn200)
        if (Is(moved.name, name)) return &moved;
    return nullptr;
}

inline QString CaptionInForm(const char* name, const char* standard) {
    if (k200)
        for (const Caption& c : kCaptionsIn200)
            if (Is(c.name, name)) return QString::fromLatin1(c.text);
    return QString::fromLatin1(standard);
}

// The page names of the standard form, as the 200% form names them.
inline QString PageInForm(const char* standard) {
    if (k200 && Is(standard, "tab_8")) return QStringLiteral("tab_7");
    if (k200 && Is(standard, "tab_7")) return QStringLiteral("tab_8");
    return QString::fromLatin1(standard);
}

constexpr int kWindowPoints200 = 5;

// The standard form's 8-point notes that become 5 points; its other 8-point
// fonts become 6.
inline const char* const kEightToFive[] = {"lblScale_39", "lblScale_55", "lblScale_56", "lblScale_57",
                                          "lblScale_58", "lblScale_60", "lblScale_61", "lblScale_63",
                                          "lblScale_43", "lblScale_44", "lblScale_45", "lblScale_46"};
// The fixed MODE labels of the scaler grid: 10 points, then 5.
inline const char* const kModeLabels[] = {"lblScale_2", "lblScale_3", "lblScale_4", "lblScale_5"};
// Widgets with the default font in the standard form and 6 points of their own in the 200% form.
inline const char* const kDefaultToSix[] = {"automixEDID", "customEDID", "rbCopyTopEDID",
                                           "rbCopyBotEDID", "fixedEDID", "cmbInputSel"};

template <size_t N>
bool Listed(const char* const (&names)[N], const char* name) {
    for (const char* n : names)
        if (Is(n, name)) return true;
    return false;
}

// Point size of a widget's font: `standard` is the standard form's, 0 for
// the default font; the result is 0 where the 200% form's default holds.
inline int PointsInForm(const char* name, int standard) {
    if (!k200) return standard;
    if (standard == 0) return Listed(kDefaultToSix, name) ? 6 : 0;
    if (Listed(kModeLabels, name)) return 5;
    if (standard == 8) return Listed(kEightToFive, name) ? 5 : 6;
    if (standard >= 9 && standard <= 12) return 6;
    return standard;
}

// The font a widget without one of its own shows: the application's in the
// standard form, the window's 5 points in the 200% form.
inline QFont DefaultFont() {
    QFont font = QApplication::font();
    if (k200) font.setPointSize(kWindowPoints200);
    return font;
}

struct Limits {
    const char* name;
    double minimum;
    double value;
};

// Spin boxes whose minimum (and so perhaps initial value) differ.
inline const Limits kLimitsIn200[] = {
    {"sbMaxLum", 1, 4000}, {"sbMaxCLL", 1, 1000}, {"sbMaxFALL", 1, 400}, {"sbMinLum", 0.0001, 0.005},
    {"sbOsdColorBgRate", 0, 1}, {"sbOsdMask1Rate", 0, 0},
};

inline const Limits* LimitsInForm(const char* name) {
    if (!k200) return nullptr;
    for (const Limits& l : kLimitsIn200)
        if (Is(l.name, name)) return &l;
    return nullptr;
}

}  // namespace form
