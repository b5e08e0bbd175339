// The poll tick of the real window against the in-process simulated box:
// the settings block shown in the controls, the echo that the refresh's
// control changes send back, the failure paths and the real 2000 ms timer.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include <functional>
#include <vector>

#include "devicelink/usb_transport.h"
#include "mainwindow/pcb_revision.h"
#include "poll_tick.h"

namespace {

using Step = std::function<void(WindowOnBox&)>;

// One byte of the simulated box's settings block and the value the test stores there before the
// tick; byte is cast to size_t and used directly as the block index.
struct Set {
    int byte;
    uint8_t value;
};

// One aspect of a control and what it must show.
struct Expect {
    const char* control;
    const char* aspect;  // "checked", "enabled", "shown", "index", "text"
    // A bool for checked, enabled and shown, an int for index, and a string for text; a text
    // literal becomes a QString variant, so it compares equal to the label text that Observe
    // returns.
    QVariant value;
};

// Reads the aspect named in e from the control found by object name. The four named aspects are
// tested in turn, and any other aspect string falls through to reading a label's text. The result
// is compared with QVariant equality, so the expected value's type must suit the aspect.
QVariant Observe(WindowOnBox& f, const Expect& e) {
    QWidget* w = f.find<QWidget>(e.control);
    // Held as a QByteArray so that == compares the characters rather than two const char*
    // pointers.
    const QByteArray aspect(e.aspect);
    if (aspect == "checked")
        return qobject_cast<QAbstractButton*>(w)->isChecked();
    if (aspect == "enabled")
        return w->isEnabled();
    if (aspect == "shown")
        return !w->isHidden();
    if (aspect == "index")
        return qobject_cast<QComboBox*>(w)->currentIndex();
    return qobject_cast<QLabel*>(w)->text();
}

// One data-driven case of settingsToControls: the block bytes to set in the box, a step that
// prepares the controls, and the aspects that must hold after one tick.
struct ControlRow {
    const char* name;
    std::vector<Set> block;
    Step before;  // brings the controls to a state the row must keep or change
    std::vector<Expect> expect;
};

// For rows whose start-up control state already shows whether the refresh changed anything.
const Step kNothing = [](WindowOnBox&) {};

// The lambda captures the name pointer by value; the names passed are string literals, so the
// pointer stays valid when the step runs later from the static row table.
Step Checked(const char* button) {
    return [=](WindowOnBox& f) { f.find<QAbstractButton>(button)->setChecked(true); };
}
// [=] copies the whole vector into the lambda, so the list lives as long as the step does.
Step Disabled(std::vector<const char*> widgets) {
    return [=](WindowOnBox& f) {
        for (const char* w : widgets)
            f.find<QWidget>(w)->setEnabled(false);
    };
}
// Sets the combo's current index before the tick, so a row can show that an out-of-table value
// leaves the previous choice in place.
Step Chosen(const char* combo, int index) {
    return [=](WindowOnBox& f) { f.find<QComboBox>(combo)->setCurrentIndex(index); };
}
// Runs the steps in the given order, so a later step can override an earlier one. For example,
// "EDID switch custom, custom" first marks the group with customEDID checked and then checks
// fixedEDID, so the refresh must move the check back.
Step Steps(std::vector<Step> steps) {
    return [=](WindowOnBox& f) {
        for (const Step& s : steps)
            s(f);
    };
}

// Every radio pair and check box of the last refresh step with its byte.
struct Feature {
    // Index into the settings block for this feature.
    int byte;
    // Control that must be checked when the byte is 1.
    const char* on;
    const char* off;  // nullptr for a check box
};
// The feature bytes that FeatureRow sets all to one value at once. Two-button features also check
// the off button, which must hold the opposite state.
const std::vector<Feature> kFeatures = {
    {17, "cb3D", nullptr},           {9, "pPrioForce", "bPrioNorm"},
    {30, "enableLed", "disableLed"}, {31, "enableOled", "disableOled"},
    {32, "cbOledReverseOn", "cbOledReverseOff"}, {33, "cbOledRotateOn", "cbOledRotateOff"},
    {36, "cbCec", nullptr},          {43, "cbArcAllowHbr", nullptr},
    {16, "cbYUV", nullptr},          {15, "cbBt2020", nullptr},
    {38, "cbHtpcEnable", "cbHtpcDisable"}, {23, "cbAviDisable", nullptr},
    {21, "cbHdrDisable", nullptr},   {25, "cbVsiDisable", nullptr},
    {22, "cbAviCustom", nullptr},    {20, "cbHdrCustom", nullptr},
    {24, "cbVsiCustom", nullptr},    {46, "cbAutoScaleNoUpscale", nullptr},
    {50, "cbMuteBotAudioOn", "cbMuteBotAudioOff"},
};

// Builds a row that writes value to every feature byte. A feature's on control is expected checked
// only for value 1, and its off control only for any other value. With value 2, cb3D and
// pPrioForce are expected unchecked and bPrioNorm checked, which is how the "count as off" row is
// stated.
ControlRow FeatureRow(const char* name, uint8_t value) {
    // Starts with no bytes, no prior step and no expectations; the loop fills the block and the
    // expectations in step.
    ControlRow row{name, {}, kNothing, {}};
    for (const Feature& feature : kFeatures) {
        row.block.push_back({feature.byte, value});
        row.expect.push_back({feature.on, "checked", value == 1});
        if (feature.off)
            row.expect.push_back({feature.off, "checked", value != 1});
    }
    return row;
}

// Port mode boxes and their combos, all expected enabled or all disabled together through flag 4
// of CapabilityRow.
const char* const kPortControls[] = {
    "cb4k60ModePort0",  "cb4k30ModePort0",   "cb1080p60ModePort0", "cb1080p30ModePort0", "cmb4k60Port0Cs",
    "cmb4k60Port0Dc",   "cmb4k30Port0Cs",    "cmb4k30Port0Dc",     "cmb1080p60Port0Scale", "cmb1080p60Port0Cs",
    "cmb1080p60Port0Dc", "cmb1080p30Port0Scale", "cmb1080p30Port0Cs", "cmb1080p30Port0Dc", "cb4k60ModePort1",
    "cb4k30ModePort1",  "cb1080p60ModePort1", "cb1080p30ModePort1", "cmb4k60Port1Cs",     "cmb4k60Port1Dc",
    "cmb4k30Port1Cs",   "cmb4k30Port1Dc",    "cmb4k60Port1Scale",  "cmb1080p60Port1Cs",  "cmb1080p60Port1Dc",
    "cmb4k30Port1Scale", "cmb1080p30Port1Cs", "cmb1080p30Port1Dc"};

// Scaler capability: noScale, autoScale, customScale, presets, port controls, no-upscale.
ControlRow CapabilityRow(const char* name, uint8_t capability, std::array<bool, 6> on) {
    // Only block byte 7 is set. Flag 3 governs all three preset combos at once, and the port
    // controls are appended below from flag 4. For capability 2, {D, E, D, E, D, E} means only
    // auto scale, the presets and no-upscale are expected enabled.
    ControlRow row{name, {{7, capability}}, kNothing,
                   {{"cbNoScale", "enabled", on[0]},
                    {"cbAutoScale", "enabled", on[1]},
                    {"cbCustomScale", "enabled", on[2]},
                    {"cmbPreset4k60", "enabled", on[3]},
                    {"cmbPreset4k60Hdr", "enabled", on[3]},
                    {"cmbPreset4k30", "enabled", on[3]},
                    {"cbAutoScaleNoUpscale", "enabled", on[5]}}};
    // Each port control gets the same expectation, so one control left out of the refresh's
    // enabling fails the whole row.
    for (const char* control : kPortControls)
        row.expect.push_back({control, "enabled", on[4]});
    return row;
}

// Feature check boxes that follow the EDID mode; EdidRow expects them all enabled or all disabled
// through flag 5.
const char* const kEdidFeatureBoxes[] = {"cb2cForce", "cb51", "cbFull", "cbAudioNative", "cbAudioTop",
                                         "cbYUV", "cbHdr", "cbHlg", "cbDv", "cbDvRemove", "cbDvLimit",
                                         "cb3D", "cbBt2020"};

// EDID group: checked mode button; automix, fixed, custom and copies,
// tables and labels, algorithm, feature boxes enabled.
ControlRow EdidRow(const char* name, std::vector<Set> block, Step before, const char* checked,
                   std::array<bool, 6> on) {
    // The block and step are moved into the row. The checked button is the one the refresh must
    // leave checked, which for the "unchanged" rows is the customEDID button that kEdidGroupMarked
    // checked.
    ControlRow row{name, std::move(block), std::move(before),
                   {{checked, "checked", true},
                    {"automixEDID", "enabled", on[0]},
                    {"fixedEDID", "enabled", on[1]},
                    {"customEDID", "enabled", on[2]},
                    {"rbCopyTopEDID", "enabled", on[2]},
                    {"rbCopyBotEDID", "enabled", on[2]},
                    {"cmBEdid", "enabled", on[3]},
                    {"cmbEdidTop", "enabled", on[3]},
                    {"lblEdid0", "enabled", on[3]},
                    {"lblEdid1", "enabled", on[3]},
                    {"cmbEdidAlgo", "enabled", on[4]}}};
    for (const char* box : kEdidFeatureBoxes)
        row.expect.push_back({box, "enabled", on[5]});
    return row;
}

// Checks customEDID and disables the whole EDID group before the tick. Any control found enabled
// afterwards was enabled by the refresh, and customEDID still checked shows the mode was left
// alone. The "unchanged" rows, such as switch byte 0 or 4 and custom mode 0 or 6, expect exactly
// that state.
const Step kEdidGroupMarked = Steps({Checked("customEDID"), Disabled({"automixEDID", "fixedEDID", "customEDID",
                                     "rbCopyTopEDID", "rbCopyBotEDID", "cmBEdid", "cmbEdidTop", "lblEdid0",
                                     "lblEdid1", "cmbEdidAlgo", "cb2cForce", "cb51", "cbFull", "cbAudioNative",
                                     "cbAudioTop", "cbYUV", "cbHdr", "cbHlg", "cbDv", "cbDvRemove", "cbDvLimit",
                                     "cb3D", "cbBt2020"})});

// Built once on first call and returned by reference. settingsToControls_data stores only an
// index, and settingsToControls looks the row up again, so the order of this table must stay fixed
// between the two calls.
const std::vector<ControlRow>& ControlRows() {
    // Short names keep the six-flag capability and EDID arrays readable as rows of E and D.
    const bool E = true;
    const bool D = false;
    static const std::vector<ControlRow> rows = {
        {"labels",
         {{47, 0x9A}, {48, 0x0A}, {49, 0xF6}, {34, 0}},
         kNothing,
         {{"lblAudioVol", "text", "-102dB"}, {"lblAudioBass", "text", "10dB"}, {"lblAudioTreb", "text", "-10dB"},
          {"lblOledFade", "text", "0 secs"}, {"lblOsdFade", "text", "10 secs"}}},
        {"labels, unsigned fade", {{34, 255}}, kNothing, {{"lblOledFade", "text", "255 secs"}}},
        {"combos",
         {{0, 4}, {13, 100}, {12, 100}, {35, 4}, {37, 1}, {11, 4}, {42, 3}},
         kNothing,
         {{"cmbInputSel", "index", 3}, {"cmBEdid", "index", 99}, {"cmbEdidTop", "index", 100},
          {"cmbOledMenuPage", "index", 4}, {"cmbLa", "index", 1}, {"cmbEdidAlgo", "index", 4},
          {"cmbBaudRate", "index", 3}}},
        {"combos past their items",
         {{0, 0}, {13, 0}, {12, 101}, {35, 5}, {37, 2}, {11, 5}, {42, 4}},
         kNothing,
         {{"cmbInputSel", "index", -1}, {"cmBEdid", "index", -1}, {"cmbEdidTop", "index", -1},
          {"cmbOledMenuPage", "index", -1}, {"cmbLa", "index", -1}, {"cmbEdidAlgo", "index", -1},
          {"cmbBaudRate", "index", -1}}},
        {"presets",
         {{27, 7}, {28, 5}, {26, 2}},
         kNothing,
         {{"cmbPreset4k60", "index", 3}, {"cmbPreset4k60Hdr", "index", 2}, {"cmbPreset4k30", "index", 3}}},
        {"presets outside their tables",
         {{27, 5}, {28, 3}, {26, 1}},
         Steps({Chosen("cmbPreset4k60", 2), Chosen("cmbPreset4k60Hdr", 4), Chosen("cmbPreset4k30", 1)}),
         {{"cmbPreset4k60", "index", 2}, {"cmbPreset4k60Hdr", "index", 4}, {"cmbPreset4k30", "index", 1}}},

        CapabilityRow("scaler capability 1", 1, {E, E, E, E, E, E}),
        CapabilityRow("scaler capability 2", 2, {D, E, D, E, D, E}),
        CapabilityRow("scaler capability 0", 0, {E, D, D, D, D, D}),
        CapabilityRow("scaler capability 3", 3, {E, D, D, D, D, D}),

        {"scaler switch none", {{44, 0}, {2, 2}}, kNothing,
         {{"cbNoScale", "checked", true}, {"cbAutoScale", "checked", false}, {"cbCustomScale", "checked", false}}},
        {"scaler switch auto", {{44, 1}, {2, 2}}, kNothing,
         {{"cbNoScale", "checked", false}, {"cbAutoScale", "checked", true}, {"cbCustomScale", "checked", false}}},
        {"scaler switch custom, custom", {{44, 2}, {2, 2}}, Checked("cbNoScale"),
         {{"cbNoScale", "checked", false}, {"cbAutoScale", "checked", false}, {"cbCustomScale", "checked", true}}},
        {"scaler switch custom, auto", {{44, 2}, {2, 1}}, kNothing,
         {{"cbNoScale", "checked", false}, {"cbAutoScale", "checked", true}, {"cbCustomScale", "checked", false}}},
        {"scaler switch custom, none", {{44, 2}, {2, 0}}, kNothing,
         {{"cbNoScale", "checked", true}, {"cbAutoScale", "checked", false}, {"cbCustomScale", "checked", false}}},
        {"scaler switch custom, choice 3: unchanged", {{44, 2}, {2, 3}}, Checked("cbAutoScale"),
         {{"cbNoScale", "checked", false}, {"cbAutoScale", "checked", true}, {"cbCustomScale", "checked", false}}},
        {"scaler switch 3: unchanged", {{44, 3}, {2, 0}}, Checked("cbAutoScale"),
         {{"cbNoScale", "checked", false}, {"cbAutoScale", "checked", true}, {"cbCustomScale", "checked", false}}},

        EdidRow("EDID switch automix", {{3, 1}, {10, 3}}, kEdidGroupMarked, "automixEDID", {E, D, D, D, E, E}),
        EdidRow("EDID switch fixed", {{3, 2}, {10, 3}}, kEdidGroupMarked, "fixedEDID", {D, E, D, D, D, D}),
        EdidRow("EDID switch custom, automix", {{3, 3}, {10, 1}}, kEdidGroupMarked, "automixEDID",
                {E, E, E, E, E, E}),
        EdidRow("EDID switch custom, fixed", {{3, 3}, {10, 2}}, kEdidGroupMarked, "fixedEDID", {E, E, E, E, E, E}),
        EdidRow("EDID switch custom, custom", {{3, 3}, {10, 3}}, Steps({kEdidGroupMarked, Checked("fixedEDID")}),
                "customEDID", {E, E, E, E, E, E}),
        EdidRow("EDID switch custom, copy TOP", {{3, 3}, {10, 4}}, kEdidGroupMarked, "rbCopyTopEDID",
                {E, E, E, E, E, E}),
        EdidRow("EDID switch custom, copy BOT", {{3, 3}, {10, 5}}, kEdidGroupMarked, "rbCopyBotEDID",
                {E, E, E, E, E, E}),
        EdidRow("EDID switch custom, mode 0: unchanged", {{3, 3}, {10, 0}}, kEdidGroupMarked, "customEDID",
                {D, D, D, D, D, D}),
        EdidRow("EDID switch custom, mode 6: unchanged", {{3, 3}, {10, 6}}, kEdidGroupMarked, "customEDID",
                {D, D, D, D, D, D}),
        EdidRow("EDID switch 0: unchanged", {{3, 0}, {10, 1}}, kEdidGroupMarked, "customEDID", {D, D, D, D, D, D}),
        EdidRow("EDID switch 4: unchanged", {{3, 4}, {10, 1}}, kEdidGroupMarked, "customEDID", {D, D, D, D, D, D}),

        {"HDCP middle, 1.4", {{6, 1}, {4, 2}}, Disabled({"hdcp14", "hdcp22"}),
         {{"hdcp14", "checked", true}, {"hdcp14", "enabled", true}, {"hdcp22", "enabled", true},
          {"lblHdcpSlideWarning", "shown", false}}},
        {"HDCP middle, 2.2", {{6, 1}, {4, 3}}, Checked("hdcp14"),
         {{"hdcp22", "checked", true}, {"hdcp14", "enabled", true}, {"hdcp22", "enabled", true},
          {"lblHdcpSlideWarning", "shown", false}}},
        {"HDCP middle, 0", {{6, 1}, {4, 0}}, Checked("hdcp14"), {{"hdcp22", "checked", true}}},
        {"HDCP forced 1.4", {{6, 2}, {4, 3}}, kNothing,
         {{"hdcp14", "checked", true}, {"hdcp14", "enabled", false}, {"hdcp22", "enabled", false},
          {"lblHdcpSlideWarning", "shown", true}}},
        {"HDCP forced 2.2", {{6, 3}, {4, 2}}, Checked("hdcp14"),
         {{"hdcp22", "checked", true}, {"hdcp14", "enabled", false}, {"hdcp22", "enabled", false},
          {"lblHdcpSlideWarning", "shown", true}}},
        {"HDCP switch 0: unchanged", {{6, 0}, {4, 3}}, Steps({Checked("hdcp14"), Disabled({"hdcp22"})}),
         {{"hdcp14", "checked", true}, {"hdcp14", "enabled", true}, {"hdcp22", "enabled", false},
          {"lblHdcpSlideWarning", "shown", false}}},
        {"HDCP switch 4: unchanged", {{6, 4}, {4, 3}}, Checked("hdcp14"),
         {{"hdcp14", "checked", true}, {"hdcp22", "enabled", true}}},

        {"auto switch off", {{8, 0}}, kNothing,
         {{"autoSwDis", "checked", true}, {"pPrioForce", "enabled", false}, {"bPrioNorm", "enabled", false}}},
        {"auto switch on", {{8, 1}}, Disabled({"pPrioForce", "bPrioNorm"}),
         {{"autoSwEn", "checked", true}, {"pPrioForce", "enabled", true}, {"bPrioNorm", "enabled", true}}},
        {"auto switch 2: unchanged", {{8, 2}}, Steps({Checked("autoSwDis"), Disabled({"bPrioNorm"})}),
         {{"autoSwDis", "checked", true}, {"pPrioForce", "enabled", true}, {"bPrioNorm", "enabled", false}}},

        {"PCB revision 0", {}, [](WindowOnBox&) { PcbRevision = 0; },
         {{"sbAudioVolume", "enabled", false}, {"sbAudioBass", "enabled", false},
          {"sbAudioTreble", "enabled", false}, {"pbAudioVolume", "enabled", false}}},
        {"PCB revision 2 never enables", {}, Disabled({"sbAudioVolume"}),
         {{"sbAudioVolume", "enabled", false}, {"sbAudioBass", "enabled", true}}},

        {"OSD boxes on", {}, [](WindowOnBox& f) {
             // The OSD check boxes come from box pages 11 and 12 rather than the settings block,
             // so this step writes the box's page data directly before the tick, with nonzero
             // values expected to check all three boxes.
             f.box().state().pages[11][0] = 7;
             f.box().state().pages[11][1] = 2;
             f.box().state().pages[12][1] = 0x02;
         },
         {{"cbOsdEn", "checked", true}, {"cbOsdMask1", "checked", true}, {"cbOsdCustomText", "checked", true}}},
        {"OSD boxes off", {}, [](WindowOnBox& f) {
             // The same three page bytes set to zero, expected to leave all three boxes unchecked.
             f.box().state().pages[11][0] = 0;
             f.box().state().pages[11][1] = 0;
             f.box().state().pages[12][1] = 0;
         },
         {{"cbOsdEn", "checked", false}, {"cbOsdMask1", "checked", false}, {"cbOsdCustomText", "checked", false}}},

        {"EDID audio 2.0", {{14, 1}}, kNothing, {{"cb2cForce", "checked", true}, {"cbFull", "checked", false}}},
        {"EDID audio 5.1", {{14, 2}}, kNothing, {{"cb51", "checked", true}}},
        {"EDID audio native", {{14, 4}}, kNothing, {{"cbAudioNative", "checked", true}}},
        {"EDID audio TOP max", {{14, 5}}, kNothing, {{"cbAudioTop", "checked", true}, {"cbFull", "checked", false}}},
        {"EDID audio 0: unchanged", {{14, 0}}, Checked("cb51"), {{"cb51", "checked", true}}},
        {"EDID audio 6: unchanged", {{14, 6}}, Checked("cb51"), {{"cb51", "checked", true}}},

        {"Dolby Vision bits", {{19, 5}}, kNothing,
         {{"cbDv", "checked", true}, {"cbDvRemove", "checked", false}, {"cbDvLimit", "checked", true}}},
        {"Dolby Vision remove", {{19, 2}}, kNothing,
         {{"cbDv", "checked", false}, {"cbDvRemove", "checked", true}, {"cbDvLimit", "checked", false}}},
        {"HDR only", {{18, 1}}, kNothing, {{"cbHdr", "checked", true}, {"cbHlg", "checked", false}}},
        {"HLG only", {{18, 2}}, kNothing, {{"cbHdr", "checked", false}, {"cbHlg", "checked", true}}},
        {"HDR and HLG", {{18, 3}}, kNothing, {{"cbHdr", "checked", true}, {"cbHlg", "checked", true}}},
        {"HDR byte 7: neither", {{18, 7}}, kNothing, {{"cbHdr", "checked", false}, {"cbHlg", "checked", false}}},

        FeatureRow("feature bytes 1", 1),
        FeatureRow("feature bytes 0", 0),
        FeatureRow("feature bytes 2 count as off", 2),
    };
    // Returns the same static vector on every call.
    return rows;
}

// One echo case: bytes changed in the box, and the writes that must appear on the wire, in order,
// when the device is ready.
struct EchoRow {
    const char* name;
    std::vector<Set> block;
    std::vector<Bytes> wire;
};

// From the demo box's settings, which start-up has already shown.
const std::vector<EchoRow>& EchoRows() {
    // Each row changes only the listed bytes from the demo settings. An empty wire list means the
    // refresh must send nothing: a combo value with no item, a preset outside its table, an HLG
    // bit added while the HDR box stays as it was, and the "clicked-only controls" bytes. "both
    // tables" expects the BOT/TOP pair twice, once for each table change.
    static const std::vector<EchoRow> rows = {
        {"nothing changed", {}, {}},
        {"active input", {{0, 4}}, {W(25, 4)}},
        {"active input 0: no current item", {{0, 0}}, {}},
        {"BOT table: TOP as it was", {{13, 5}}, {W(32, 5), W(33, 0)}},
        {"TOP table", {{12, 7}}, {W(32, 1), W(33, 7)}},
        {"both tables", {{13, 5}, {12, 7}}, {W(32, 5), W(33, 0), W(32, 5), W(33, 7)}},
        {"OLED menu page", {{35, 2}}, {W(55, 2)}},
        {"CEC logical address", {{37, 1}}, {W(57, 1)}},
        {"EDID algorithm", {{11, 3}}, {W(31, 3)}},
        {"baud rate", {{42, 3}}, {W(66, 3)}},
        {"4k60 preset", {{27, 7}}, {W(47, 7)}},
        {"4k60 HDR preset", {{28, 5}}, {W(48, 5)}},
        {"4k30 preset", {{26, 3}}, {W(46, 3)}},
        {"preset outside its table", {{27, 5}}, {}},
        {"no 3D", {{17, 1}}, {W(37, 1)}},
        {"HDR off", {{18, 0}}, {W(38, 0)}},
        {"HDR to HLG: the box's own bits", {{18, 2}}, {W(38, 2)}},
        {"HLG added: HDR box unchanged", {{18, 3}}, {}},
        {"CEC off", {{36, 0}}, {W(56, 0)}},
        {"no YCbCr", {{16, 1}}, {W(36, 1)}},
        {"BT2020 off", {{15, 0}}, {W(35, 0)}},
        {"clicked-only controls",
         {{8, 0}, {9, 1}, {14, 1}, {19, 7}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {30, 0},
          {31, 0}, {32, 1}, {33, 1}, {38, 1}, {43, 1}, {46, 1}, {50, 1}, {3, 2}, {6, 2}, {44, 1}},
         {}},
        {"every echo in one refresh",
         {{0, 2}, {13, 3}, {12, 4}, {35, 1}, {37, 1}, {11, 2}, {42, 1}, {27, 4}, {28, 4}, {26, 0}, {17, 1},
          {18, 2}, {36, 0}, {16, 1}, {15, 0}},
         {W(25, 2), W(32, 3), W(33, 0), W(32, 3), W(33, 4), W(55, 1), W(57, 1), W(31, 2), W(66, 1), W(47, 4),
          W(48, 4), W(46, 0), W(37, 1), W(38, 2), W(56, 0), W(36, 1), W(35, 0)}},
    };
    return rows;
}

}  // namespace

// Test functions run by QTest in declaration order, each building its own window on a fresh
// simulated box.
class TestRefresh : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and turns any warning matching QObject::connect or
    // QMetaObject into a failure, so a broken signal connection or invocation cannot pass
    // silently.
    void init() { QTest::failOnWarning(QRegularExpression("QObject::connect|QMetaObject")); }

    // One data row per ControlRow, tagged with the row's name and carrying only its index.
    void settingsToControls_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < ControlRows().size(); ++i)
            QTest::addRow("%s", ControlRows()[i].name) << int(i);
    }
    // Sets the row's bytes, runs the prepare step, ticks once, and then checks the requests, every
    // expected aspect and the absence of messages.
    void settingsToControls() {
        QFETCH(int, row);
        const ControlRow& r = ControlRows()[size_t(row)];
        // Built with 0, the same value echo uses for its "DeviceReady 0" rows, so the request
        // check below expects only the plain tick reads and no echo writes whatever the row
        // changes.
        WindowOnBox f(0);
        for (const Set& s : r.block)
            f.box().state().block[size_t(s.byte)] = s.value;
        // Runs after the bytes are stored and after window start-up, so the prepared control state
        // is what the tick finds.
        r.before(f);
        f.forget();

        Tick(f);

        // The requests must match TickRequests for every row, so no setting in these rows adds or
        // drops a read.
        QCOMPARE(Show(f.requests()), Show(TickRequests()));
        // The failure text names the control and aspect and prints the observed value, which
        // identifies the mismatch in a table with many expectations.
        for (const Expect& e : r.expect)
            QVERIFY2(Observe(f, e) == e.value,
                     qPrintable(QStringLiteral("%1 %2: %3").arg(e.control, e.aspect, Observe(f, e).toString())));
        QCOMPARE(f.window->messages, QList<Message>());
    }

    // Bytes 0 to 61 come from the block, also those the program does not
    // interpret; the rest of the mirror is never written.
    void mirrorTakesTheBlock() {
        // Sets bytes that no control row uses, each to 0xA0 plus its index, so each differs from
        // its neighbours; byte 29 gets 0xBD.
        WindowOnBox f(1);
        boxsim::BoxState& state = f.box().state();
        for (int byte : {1, 5, 29, 40, 41, 45, 51, 55, 61})
            state.block[size_t(byte)] = uint8_t(0xA0 + byte);
        // Fills the mirror with 0xEE first, so any byte the tick leaves untouched is detectable.
        std::memset(EpState, 0xEE, kEpStateSize);
        Tick(f);
        for (size_t i = 0; i < 62; ++i)
            QCOMPARE(int(EpState[i]), int(state.block[i]));
        for (size_t i = 62; i < kEpStateSize; ++i)
            QCOMPARE(int(EpState[i]), 0xEE);
        // Changing only these bytes leads to no echo even with the device ready.
        QVERIFY(Writes(f).empty());
    }

    // Each echo row runs twice, with the device ready and with DeviceReady 0; only the ready run
    // expects the row's writes.
    void echo_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("ready");
        for (size_t i = 0; i < EchoRows().size(); ++i) {
            QTest::addRow("%s", EchoRows()[i].name) << int(i) << true;
            QTest::addRow("%s, DeviceReady 0", EchoRows()[i].name) << int(i) << false;
        }
    }
    // The writes come between the three settings reads and the status reads.
    void echo() {
        QFETCH(int, row);
        QFETCH(bool, ready);
        const EchoRow& r = EchoRows()[size_t(row)];
        // The ready flag of the data row chooses the constructor argument, which is what decides
        // whether the echo writes are expected.
        WindowOnBox f(ready ? 1 : 0);
        for (const Set& s : r.block)
            f.box().state().block[size_t(s.byte)] = s.value;

        Tick(f);

        // The three settings reads come first in both cases; the echo writes, if any, are placed
        // before the status reads.
        std::vector<Bytes> expected = {kSettingsRead, kOsdParamRead, kOsdTextRead};
        if (ready)
            expected.insert(expected.end(), r.wire.begin(), r.wire.end());
        expected.insert(expected.end(), kStatusReads.begin(), kStatusReads.end());
        QCOMPARE(Show(f.requests()), Show(expected));
        QCOMPARE(f.window->messages, QList<Message>());
    }

    // The check-box handlers store what they echo even before the device is ready.
    void echoStoresTheCheckBoxesBeforeReady() {
        // Not ready, with byte 17 (cb3D) and byte 18 (HDR bits) changed from the demo; these map
        // to the W(37) and W(38) echoes in EchoRows.
        WindowOnBox f(0);
        f.box().state().block[17] = 1;
        f.box().state().block[18] = 2;
        Tick(f);
        // The mirror holds the new values after the tick, and the writes check below shows nothing
        // went out.
        QCOMPARE(int(EpState[17]), 1);
        QCOMPARE(int(EpState[18]), 2);
        QVERIFY(Writes(f).empty());
    }

    // Bytes 35 and 36 produce the W(55, 2) and W(56, 0) echoes according to EchoRows. The fault
    // answers each matching request with a wrong echo, and the test expects both writes to be
    // sent, one four-second error message for each, and the CEC box still to show the box's value.
    void failedEchoWriteGoesOn() {
        WindowOnBox f(1);
        f.box().state().block[35] = 2;
        f.box().state().block[36] = 0;
        boxsim::Fault fault;
        fault.target.direction = 0x10;
        fault.target.opcode = 0xE0;
        fault.kind = boxsim::FaultKind::WrongEcho;
        f.box().faults().add(fault);
        Tick(f);
        QCOMPARE(Show(Writes(f)), Show({W(55, 2), W(56, 0)}));
        QCOMPARE(f.window->messages,
                 (QList<Message>{{"Error Writing values", 4000}, {"Error Writing values", 4000}}));
        // The control keeps the value read from the box even though its echo write failed.
        QCOMPARE(f.find<QAbstractButton>("cbCec")->isChecked(), false);
    }

    // A settings block not accepted, or no OSD text page: the controls and
    // the mirror stay, nothing is echoed, and the status readout still runs.
    void failedSettingsRead_data() {
        // Columns: the opcode and page the fault targets, the fault kind as an int for the data
        // table, and the messages expected in order.
        QTest::addColumn<int>("opcode");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<Message>>("messages");
        // The settings-block failures expect the values error and then the reading error.
        const QList<Message> blockFailed = {kValuesError, kReadingError};
        // The settings-block cases pass page -1, while the OSD-text case names page 12.
        QTest::newRow("no settings reply") << 0xE1 << -1 << int(boxsim::FaultKind::NoAnswer) << blockFailed;
        QTest::newRow("short settings reply") << 0xE1 << -1 << int(boxsim::FaultKind::ShortAnswer) << blockFailed;
        QTest::newRow("settings reply with a wrong echo")
            << 0xE1 << -1 << int(boxsim::FaultKind::WrongEcho) << blockFailed;
        QTest::newRow("no OSD text page") << 0xE0 << 12 << int(boxsim::FaultKind::NoAnswer)
                                          << QList<Message>{kPageError, kReadingError};
    }
    // Sets bytes that would change the input combo, the CEC box and the volume label if the block
    // were applied, and puts a TX0 text in page 5 for the status readout.
    void failedSettingsRead() {
        QFETCH(int, opcode);
        QFETCH(int, page);
        QFETCH(int, kind);
        QFETCH(QList<Message>, messages);
        WindowOnBox f(1);
        boxsim::BoxState& state = f.box().state();
        state.block[0] = 4;
        state.block[36] = 0;
        state.block[47] = 5;
        const char* const text = "7680x4320p60";
        // Copies strlen + 1 bytes, so the terminating zero lands in the page and the text ends
        // there.
        std::memcpy(state.pages[5].data() + 4, text, std::strlen(text) + 1);
        f.box().faults().add(ReadFault(uint8_t(opcode), page, boxsim::FaultKind(kind)));
        // The mirror must keep this fill byte everywhere, which shows the failed read wrote none
        // of it.
        std::memset(EpState, 0xEE, kEpStateSize);

        Tick(f);

        QCOMPARE(f.window->messages, messages);
        QVERIFY(Writes(f).empty());
        for (size_t i = 0; i < kEpStateSize; ++i)
            QCOMPARE(int(EpState[i]), 0xEE);
        // Start-up values remain: input index 0, CEC checked and "-10dB", all unaffected by the
        // bytes set above.
        QCOMPARE(f.find<QComboBox>("cmbInputSel")->currentIndex(), 0);
        QCOMPARE(f.find<QAbstractButton>("cbCec")->isChecked(), true);
        QCOMPARE(f.find<QLabel>("lblAudioVol")->text(), QStringLiteral("-10dB"));
        // The TX0 label does change, which shows the status readout still ran after the failed
        // settings read.
        QCOMPARE(f.find<QLabel>("lblTx0Info")->text(), QStringLiteral("TX0: 7680x4320p60"));
    }

    // The page-11 result is not tested: the OSD boxes show its empty area.
    void failedOsdParamReadGoesOn() {
        // Only page 11 fails. The block is still applied and echoed (menu page 3 and W(55, 3)),
        // and only the page error is reported, with no reading error.
        WindowOnBox f(1);
        f.box().state().block[35] = 3;
        f.box().faults().add(ReadFault(0xE0, 11, boxsim::FaultKind::NoAnswer));
        Tick(f);
        QCOMPARE(f.window->messages, (QList<Message>{kPageError}));
        QCOMPARE(f.find<QComboBox>("cmbOledMenuPage")->currentIndex(), 3);
        QCOMPARE(f.find<QAbstractButton>("cbOsdEn")->isChecked(), false);
        QCOMPARE(f.find<QLabel>("lblOsdFade")->text(), QStringLiteral("0 secs"));
        QCOMPARE(Show(Writes(f)), Show({W(55, 3)}));
    }

    // While UsbTransferActive is 1 the tick sends nothing, shows no message and changes no
    // control.
    void tickDuringAnExchangeDoesNothing() {
        WindowOnBox f(1);
        f.box().state().block[35] = 3;
        UsbTransferActive = 1;
        Tick(f);
        // Reset before the checks, so the second tick below can run and apply byte 35.
        UsbTransferActive = 0;
        QVERIFY(f.requests().empty());
        QCOMPARE(f.window->messages, QList<Message>());
        QCOMPARE(f.find<QComboBox>("cmbOledMenuPage")->currentIndex(), 0);
        // The same setting is applied by the next tick once the exchange flag is clear.
        Tick(f);
        QCOMPARE(f.find<QComboBox>("cmbOledMenuPage")->currentIndex(), 3);
    }

    // Without a device every read fails at once: the refresh's message,
    // then the status readout's, and the widgets keep what they showed.
    void tickWithoutDevice() {
        // The TX0 text from start-up is saved to check that the failed readout leaves it as it
        // was.
        WindowOnBox f(1);
        const QString shown = f.find<QLabel>("lblTx0Info")->text();
        CloseUsbDevice();
        Tick(f);
        QVERIFY(f.requests().empty());
        // The refresh contributes a values error, two page errors and the reading error. The 16
        // page errors added below come from the status readout, 20 messages in all.
        QList<Message> expected = {kValuesError, kPageError, kPageError, kReadingError};
        for (int i = 0; i < 16; ++i)
            expected << kPageError;
        QCOMPARE(f.window->messages, expected);
        QCOMPARE(f.find<QLabel>("lblTx0Info")->text(), shown);
    }

    // Fills the mirror with i + 1 so each byte sent identifies its position: the first 40 bytes
    // carry the values 1 to 40.
    void setEpStateWritesTheFirst40Bytes() {
        WindowOnBox f(1);
        for (size_t i = 0; i < kEpStateSize; ++i)
            EpState[i] = uint8_t(i + 1);
        // invokeMethod finds SetEPState by name through the meta-object system and returns false
        // if it cannot, which would fail the QVERIFY.
        QVERIFY(QMetaObject::invokeMethod(f.window.get(), "SetEPState"));
        // The expected request is three header bytes followed by the first 40 mirror bytes; the
        // request check compares against exactly this single request.
        Bytes block = {0x10, 0x28, 0xE2};
        for (uint8_t i = 1; i <= 40; ++i)
            block.push_back(i);
        QCOMPARE(Show(f.requests()), Show({block}));
        QCOMPARE(f.window->messages, QList<Message>());
        // The box's block byte 39 now holds 40, the last of the 40 bytes sent.
        QCOMPARE(int(f.box().state().block[39]), 40);

        // A wrong echo for opcode 0xE2 must give one four-second error message and leave the
        // mirror unchanged, with byte 0 still 1.
        boxsim::Fault fault;
        fault.target.direction = 0x10;
        fault.target.opcode = 0xE2;
        fault.kind = boxsim::FaultKind::WrongEcho;
        f.box().faults().add(fault);
        QVERIFY(QMetaObject::invokeMethod(f.window.get(), "SetEPState"));
        QCOMPARE(f.window->messages, (QList<Message>{{"Error Writing values", 4000}}));
        QCOMPARE(int(EpState[0]), 1);
    }

    // The real timer: a setting changed in the box shows after one tick,
    // with its echo on the wire.
    void realTimerFollowsTheBox() {
        // The window starts its poll timer itself. QTRY_COMPARE_WITH_TIMEOUT keeps the event loop
        // running for up to 3000 ms, enough for one 2000 ms tick to fire and show the new menu
        // page.
        WindowOnBox f(1);
        QCOMPARE(PollTimerRunning, 1);
        f.box().state().block[35] = 3;
        QTRY_COMPARE_WITH_TIMEOUT(f.find<QComboBox>("cmbOledMenuPage")->currentIndex(), 3, 3000);
        // The real tick sends the same echo that the direct Tick calls produce for byte 35.
        QCOMPARE(Show(Writes(f)), Show({W(55, 3)}));
    }
};

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
