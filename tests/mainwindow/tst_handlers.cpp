// The single-setting handlers of the real window against the in-process
// simulated box: per control action the requests on the wire, the settings
// mirror, the status messages and the controls left behind; each case once
// with the device ready and once before it is.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <array>
#include <functional>
#include <vector>

#include "window_on_box.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Step = std::function<void(WindowOnBox&)>;

// The mirror's bytes before every action, so that a stored 0 shows too.
constexpr uint8_t kUntouched = 0xEE;

// Goes through QAbstractButton::click, so the button emits clicked as a press would. Check below
// only calls setChecked, which changes the state without a click; rows pick whichever of the two
// their handler case needs.
Step Click(const char* button) {
    return [=](WindowOnBox& f) { f.find<QAbstractButton>(button)->click(); };
}
// Index -1 clears the current item; the "no current item" rows use it and expect no request.
Step Choose(const char* combo, int index) {
    return [=](WindowOnBox& f) { f.find<QComboBox>(combo)->setCurrentIndex(index); };
}
Step Check(const char* box, bool on) {
    return [=](WindowOnBox& f) { f.find<QAbstractButton>(box)->setChecked(on); };
}
// QSpinBox::setValue clamps to the box's range, so the extreme rows (-102, 255) reach the handler
// unchanged only while the form's range allows them.
Step Spin(const char* box, int value) {
    return [=](WindowOnBox& f) { f.find<QSpinBox>(box)->setValue(value); };
}
Step Type(const char* edit, const char* text) {
    return [=](WindowOnBox& f) { f.find<QLineEdit>(edit)->setText(QString::fromLatin1(text)); };
}
Step Uncheck(const char* group) {
    return [=](WindowOnBox& f) { f.uncheckGroup(group); };
}
// Writes the global mirror directly, without any control. The audio rows use it to preset byte 14,
// which setAudioFlags compares before sending: with cbFull checked, Mirror(14, 3) gives no write
// and Mirror(14, 1) gives W(34, 3).
Step Mirror(int byte, uint8_t value) {
    return [=](WindowOnBox&) { EpState[byte] = value; };
}
// For the states no control action reaches (an exclusive group with nothing checked).
Step Invoke(const char* slot) {
    // invokeMethod returns false when the window has no invokable member of that name, which fails
    // the QVERIFY. Calling the slot directly runs the handler with nothing checked in its group.
    return [=](WindowOnBox& f) { QVERIFY(QMetaObject::invokeMethod(f.window.get(), slot)); };
}
// A write that the box answers with a wrong echo: the write fails.
Step FailWrites() {
    // The fault's direction and opcode are bytes 0 and 2 of every W request, so every later write
    // in the case gets a wrong echo. The rows show what follows: the request still goes out, the
    // mirror still stores, and one kWriteError message appears per failed write (three for volume,
    // bass and treble).
    return [](WindowOnBox& f) {
        boxsim::Fault fault;
        fault.target.direction = 0x10;
        fault.target.opcode = 0xE0;
        fault.kind = boxsim::FaultKind::WrongEcho;
        f.box().faults().add(fault);
    };
}
// The vector is copied into the lambda so it outlives this call. Steps run in the given order,
// which fixes which control is set last, e.g. the two custom EDID boxes.
Step Steps(std::vector<Step> steps) {
    return [=](WindowOnBox& f) {
        for (const Step& step : steps)
            step(f);
    };
}
const Step kNothing = [](WindowOnBox&) {};

// The five-byte write request for setting id with value. Bytes 0 and 2 are what FailWrites
// targets. Example: W(25, 4) is shown by Show as "10 04 E0 19 04".
Bytes W(uint8_t id, uint8_t value) {
    return {0x10, 0x04, 0xE0, id, value};
}

// Status messages are compared as whole Message values, so both the text and the number must
// match.
const Message kBusy{"EDID Writing Busy", 2000};
const Message kWriteError{"Error Writing values", 4000};
const Message kTypeReset{"Type RESET into the text box and click OK", 2000};
const Message kChooseReset{"Choose the reset from the checkboxes", 2000};

// One expected change in the mirror: the EpState index and the byte it must hold after the action.
// Every byte not listed must keep its value from after setup.
struct Stored {
    int byte;
    uint8_t value;
};
// A widget found by object name and the value ControlValue must read from it after the action.
struct Control {
    const char* name;
    QVariant value;  // a line edit's text, a button's check state
};

// One case, which handler runs twice: once with the device ready and once without.
struct Row {
    const char* name;
    bool gated;   // the handler tests DeviceReady itself
    Step setup;   // brings the controls to a known state; what it causes is not counted
    Step action;  // the user's click or the program's change
    // The requests the box must receive, in order, when the device is ready; when it is not, none
    // are expected.
    std::vector<Bytes> wire;
    std::vector<Stored> stored;
    // Expected messages in order. handler drops the kWriteError entries when the device is not
    // ready, since no write takes place then.
    QList<Message> status;
    // Empty by default, so most rows check no widget afterwards.
    std::vector<Control> controls = {};
};

// Built once on first call and shared by both data functions, which refer to rows by position. The
// name is both the test tag and the key the second test's find looks up; find takes the first
// match, so names should stay distinct.
const std::vector<Row>& Rows() {
    // Each row gives name, gated, setup, action, then wire, stored, status and controls. Worked
    // values: the active input sends index + 1 (index 3 gives W(25, 4)). The BOT custom table
    // sends index + 1 and TOP sends the index as is (BOT 0, TOP 7 gives W(32, 1), W(33, 7)). A box
    // with no item drops its own request. Volume, bass and treble go out as two's complement bytes
    // (-102 is 256 - 102 = 154 = 0x9A, -10 is 0xF6). Reset refuses any text but exactly "RESET"
    // and leaves the inputs as they were.
    static const std::vector<Row> rows = {
        // Active input: index + 1, left to the refresh.
        {"SetActivePort MATRIX SWAP", true, Choose("cmbInputSel", 0), Choose("cmbInputSel", 3), {W(25, 4)}, {}, {}},
        {"SetActivePort PORT 0 [BOT]", true, Choose("cmbInputSel", 2), Choose("cmbInputSel", 0), {W(25, 1)}, {}, {}},
        {"SetActivePort no current item", true, Choose("cmbInputSel", 1), Choose("cmbInputSel", -1), {}, {}, {}},

        {"SetAutoSwitch on", false, Click("autoSwDis"), Click("autoSwEn"), {W(26, 1)}, {{8, 1}}, {}},
        {"SetAutoSwitch off", false, kNothing, Click("autoSwDis"), {W(26, 0)}, {{8, 0}}, {}},
        {"SetAutoSwitch on again", false, kNothing, Click("autoSwEn"), {W(26, 1)}, {{8, 1}}, {}},
        {"SetAutoSwitch failed write", false, FailWrites(), Click("autoSwEn"), {W(26, 1)}, {{8, 1}}, {kWriteError}},

        {"setSwPriority forced", false, kNothing, Click("pPrioForce"), {W(27, 1)}, {{9, 1}}, {}},
        {"setSwPriority normal", false, kNothing, Click("bPrioNorm"), {W(27, 0)}, {{9, 0}}, {}},

        {"setAutoScale auto", false, kNothing, Click("cbAutoScale"), {W(28, 1)}, {{2, 1}}, {}},
        {"setAutoScale custom", false, kNothing, Click("cbCustomScale"), {W(28, 2)}, {{2, 2}}, {}},
        {"setAutoScale none", false, Click("cbAutoScale"), Click("cbNoScale"), {W(28, 0)}, {{2, 0}}, {}},

        {"SetEDID_Mode automix", false, Click("fixedEDID"), Click("automixEDID"), {W(29, 1)}, {{10, 1}}, {kBusy}},
        {"SetEDID_Mode fixed", false, kNothing, Click("fixedEDID"), {W(29, 2)}, {{10, 2}}, {kBusy}},
        {"SetEDID_Mode custom", false, kNothing, Click("customEDID"), {W(29, 3)}, {{10, 3}}, {kBusy}},
        {"SetEDID_Mode copy TOP", false, kNothing, Click("rbCopyTopEDID"), {W(29, 4)}, {{10, 4}}, {kBusy}},
        {"SetEDID_Mode copy BOT", false, kNothing, Click("rbCopyBotEDID"), {W(29, 5)}, {{10, 5}}, {kBusy}},
        {"SetEDID_Mode none checked", false, Uncheck("buttonGroup_6"), Invoke("SetEDID_Mode"), {}, {}, {kBusy}},
        {"SetEDID_Mode failed write", false, FailWrites(), Click("fixedEDID"), {W(29, 2)}, {{10, 2}},
         {kWriteError, kBusy}},

        {"SetHDCP_Version 2.2", false, kNothing, Click("hdcp22"), {W(30, 3)}, {{4, 3}}, {}},
        {"SetHDCP_Version 1.4", false, Click("hdcp22"), Click("hdcp14"), {W(30, 2)}, {{4, 2}}, {}},
        {"SetHDCP_Version neither", false, Uncheck("buttonGroup_4"), Invoke("SetHDCP_Version"), {}, {}, {}},

        {"setEdidAlgo 4", true, Choose("cmbEdidAlgo", 0), Choose("cmbEdidAlgo", 4), {W(31, 4)}, {}, {}},
        {"setEdidAlgo 0", true, Choose("cmbEdidAlgo", 2), Choose("cmbEdidAlgo", 0), {W(31, 0)}, {}, {}},
        {"setEdidAlgo no current item", true, Choose("cmbEdidAlgo", 2), Choose("cmbEdidAlgo", -1), {}, {}, {}},

        // Both tables on a change of either box, BOT first.
        {"changeCustomEdid BOT table 1",
         true,
         Steps({Choose("cmBEdid", 5), Choose("cmbEdidTop", 7)}),
         Choose("cmBEdid", 0),
         {W(32, 1), W(33, 7)},
         {},
         {}},
        {"changeCustomEdid TOP follows PORT 0",
         true,
         Steps({Choose("cmBEdid", 0), Choose("cmbEdidTop", 3)}),
         Choose("cmbEdidTop", 0),
         {W(32, 1), W(33, 0)},
         {},
         {}},
        {"changeCustomEdid last tables",
         true,
         Choose("cmbEdidTop", 100),
         Choose("cmBEdid", 99),
         {W(32, 100), W(33, 100)},
         {},
         {}},
        {"changeCustomEdid BOT without item",
         true,
         Steps({Choose("cmBEdid", 5), Choose("cmbEdidTop", 7)}),
         Choose("cmBEdid", -1),
         {W(33, 7)},
         {},
         {}},
        {"changeCustomEdid TOP without item",
         true,
         Steps({Choose("cmBEdid", 5), Choose("cmbEdidTop", 7)}),
         Choose("cmbEdidTop", -1),
         {W(32, 6)},
         {},
         {}},
        {"changeCustomEdid failed writes",
         true,
         Steps({Choose("cmBEdid", 5), Choose("cmbEdidTop", 7), FailWrites()}),
         Choose("cmBEdid", 0),
         {W(32, 1), W(33, 7)},
         {},
         {kWriteError, kWriteError}},

        // Audio: sent and stored only when the code differs from byte 14.
        {"setAudioFlags 7.1 after 2.0", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 1)}), Click("cbFull"),
         {W(34, 3)}, {{14, 3}}, {}},
        {"setAudioFlags 2.0", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 0)}), Click("cb2cForce"),
         {W(34, 1)}, {{14, 1}}, {}},
        {"setAudioFlags 5.1", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 0)}), Click("cb51"),
         {W(34, 2)}, {{14, 2}}, {}},
        {"setAudioFlags native", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 0)}), Click("cbAudioNative"),
         {W(34, 4)}, {{14, 4}}, {}},
        {"setAudioFlags TOP max", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 0)}), Click("cbAudioTop"),
         {W(34, 5)}, {{14, 5}}, {}},
        {"setAudioFlags checked box again", true, Steps({Check("cbFull", true), Mirror(14, 3)}), Click("cbFull"),
         {}, {}, {}, {{"cbFull", true}}},
        {"setAudioFlags checked box, mirror differs", true, Steps({Check("cbFull", true), Mirror(14, 1)}),
         Click("cbFull"), {W(34, 3)}, {{14, 3}}, {}, {{"cbFull", true}}},
        {"setAudioFlags none checked, mirror 0", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 0)}),
         Invoke("setAudioFlags"), {}, {}, {}},
        {"setAudioFlags none checked, mirror 2", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 2)}),
         Invoke("setAudioFlags"), {W(34, 0)}, {{14, 0}}, {}},
        {"setAudioFlags failed write", true, Steps({Uncheck("buttonGroup_8"), Mirror(14, 1), FailWrites()}),
         Click("cb51"), {W(34, 2)}, {{14, 2}}, {kWriteError}},

        {"setBt2020 on", false, Check("cbBt2020", false), Check("cbBt2020", true), {W(35, 1)}, {{15, 1}}, {}},
        {"setBt2020 off", false, Check("cbBt2020", true), Check("cbBt2020", false), {W(35, 0)}, {{15, 0}}, {}},
        {"setYUV off", false, Check("cbYUV", true), Check("cbYUV", false), {W(36, 0)}, {{16, 0}}, {}},
        {"setYUV on", false, Check("cbYUV", false), Check("cbYUV", true), {W(36, 1)}, {{16, 1}}, {}},
        {"set3D on", false, Check("cb3D", false), Check("cb3D", true), {W(37, 1)}, {{17, 1}}, {}},

        {"forceHdr HDR only", false, Steps({Check("cbHdr", false), Check("cbHlg", false)}), Check("cbHdr", true),
         {W(38, 1)}, {{18, 1}}, {}},
        {"forceHdr HLG only", false, Steps({Check("cbHdr", false), Check("cbHlg", false)}), Click("cbHlg"),
         {W(38, 2)}, {{18, 2}}, {}},
        {"forceHdr both", false, Steps({Check("cbHdr", true), Check("cbHlg", false)}), Click("cbHlg"),
         {W(38, 3)}, {{18, 3}}, {}},
        {"forceHdr neither", false, Steps({Check("cbHdr", true), Check("cbHlg", false)}), Check("cbHdr", false),
         {W(38, 0)}, {{18, 0}}, {}},

        {"setDolbyVision force", false, Steps({Check("cbDv", false), Check("cbDvRemove", false),
                                               Check("cbDvLimit", false)}),
         Click("cbDv"), {W(39, 1)}, {{19, 1}}, {}},
        {"setDolbyVision remove", false, Steps({Check("cbDv", false), Check("cbDvRemove", false),
                                                Check("cbDvLimit", false)}),
         Click("cbDvRemove"), {W(39, 2)}, {{19, 2}}, {}},
        {"setDolbyVision limit", false, Steps({Check("cbDv", false), Check("cbDvRemove", false),
                                               Check("cbDvLimit", false)}),
         Click("cbDvLimit"), {W(39, 4)}, {{19, 4}}, {}},
        {"setDolbyVision remove cleared", false, Steps({Check("cbDv", true), Check("cbDvRemove", true),
                                                        Check("cbDvLimit", true)}),
         Click("cbDvRemove"), {W(39, 5)}, {{19, 5}}, {}},

        {"setHdrCustom", false, Check("cbHdrCustom", false), Click("cbHdrCustom"), {W(40, 1)}, {{20, 1}}, {}},
        {"setHdrDisable", true, Check("cbHdrDisable", false), Click("cbHdrDisable"), {W(41, 1)}, {{21, 1}}, {}},
        {"setHdrDisable off", true, Check("cbHdrDisable", true), Click("cbHdrDisable"), {W(41, 0)}, {{21, 0}}, {}},
        {"setAviCustom", false, Check("cbAviCustom", false), Click("cbAviCustom"), {W(42, 1)}, {{22, 1}}, {}},
        {"setAviDisable", true, Check("cbAviDisable", false), Click("cbAviDisable"), {W(43, 1)}, {{23, 1}}, {}},
        {"setVsiCustom", false, Check("cbVsiCustom", false), Click("cbVsiCustom"), {W(44, 1)}, {{24, 1}}, {}},
        {"setVsiDisable", true, Check("cbVsiDisable", false), Click("cbVsiDisable"), {W(45, 1)}, {{25, 1}}, {}},

        // Presets: the code of the table, left to the refresh.
        {"setPreset4k30Mode AUTOSENSE", true, Choose("cmbPreset4k30", 1), Choose("cmbPreset4k30", 0), {W(46, 8)}, {}, {}},
        {"setPreset4k30Mode 4k30 444", true, Choose("cmbPreset4k30", 0), Choose("cmbPreset4k30", 1), {W(46, 0)}, {}, {}},
        {"setPreset4k30Mode 4k30 422", true, Choose("cmbPreset4k30", 0), Choose("cmbPreset4k30", 2), {W(46, 3)}, {}, {}},
        {"setPreset4k30Mode 1080p30", true, Choose("cmbPreset4k30", 0), Choose("cmbPreset4k30", 3), {W(46, 2)}, {}, {}},
        {"setPreset4k30Mode no current item", true, Choose("cmbPreset4k30", 1), Choose("cmbPreset4k30", -1), {}, {}, {}},
        {"setPreset4k60Mode 4k60 420", true, Choose("cmbPreset4k60", 0), Choose("cmbPreset4k60", 1), {W(47, 4)}, {}, {}},
        {"setPreset4k60Mode 1080p60 8-12", true, Choose("cmbPreset4k60", 0), Choose("cmbPreset4k60", 2), {W(47, 6)}, {}, {}},
        {"setPreset4k60Mode 1080p60 8", true, Choose("cmbPreset4k60", 0), Choose("cmbPreset4k60", 3), {W(47, 7)}, {}, {}},
        {"setPreset4k60HdrMode 4k60 420 12", true, Choose("cmbPreset4k60Hdr", 0), Choose("cmbPreset4k60Hdr", 2),
         {W(48, 5)}, {}, {}},
        {"setPreset4k60HdrMode 1080p60 8", true, Choose("cmbPreset4k60Hdr", 0), Choose("cmbPreset4k60Hdr", 4),
         {W(48, 7)}, {}, {}},
        {"setPreset4k60HdrMode AUTOSENSE", true, Choose("cmbPreset4k60Hdr", 3), Choose("cmbPreset4k60Hdr", 0),
         {W(48, 8)}, {}, {}},
        {"setPreset4k60HdrMode no current item", true, Choose("cmbPreset4k60Hdr", 3),
         Choose("cmbPreset4k60Hdr", -1), {}, {}, {}},

        {"setLogoLed on", false, kNothing, Click("enableLed"), {W(50, 1)}, {{30, 1}}, {}},
        {"setLogoLed off", false, Click("enableLed"), Click("disableLed"), {W(50, 0)}, {{30, 0}}, {}},
        {"setOled on", false, kNothing, Click("enableOled"), {W(51, 1)}, {{31, 1}}, {}},
        {"setOled off", false, Click("enableOled"), Click("disableOled"), {W(51, 0)}, {{31, 0}}, {}},
        {"setOledReverse on", false, kNothing, Click("cbOledReverseOn"), {W(52, 1)}, {{32, 1}}, {}},
        {"setOledReverse off", false, Click("cbOledReverseOn"), Click("cbOledReverseOff"), {W(52, 0)}, {{32, 0}}, {}},
        {"setOledRotate on", false, kNothing, Click("cbOledRotateOn"), {W(53, 1)}, {{33, 1}}, {}},
        {"setOledRotate off", false, Click("cbOledRotateOn"), Click("cbOledRotateOff"), {W(53, 0)}, {{33, 0}}, {}},
        {"setOledFade 255", true, Spin("sbOledFadeValue", 255), Click("pbOLedFade"), {W(54, 255)}, {{34, 255}}, {}},
        {"setOledFade never", true, Spin("sbOledFadeValue", 0), Click("pbOLedFade"), {W(54, 0)}, {{34, 0}}, {}},
        {"setOledMenuPage 5", true, Choose("cmbOledMenuPage", 0), Choose("cmbOledMenuPage", 4), {W(55, 4)}, {}, {}},
        {"setOledMenuPage no current item", true, Choose("cmbOledMenuPage", 2), Choose("cmbOledMenuPage", -1),
         {}, {}, {}},

        {"setCEC off", false, Check("cbCec", true), Check("cbCec", false), {W(56, 0)}, {{36, 0}}, {}},
        {"setCEC on", false, Check("cbCec", false), Check("cbCec", true), {W(56, 1)}, {{36, 1}}, {}},
        {"setCecLa audio system", true, Choose("cmbLa", 0), Choose("cmbLa", 1), {W(57, 1)}, {}, {}},
        {"setCecLa video processor", true, Choose("cmbLa", 1), Choose("cmbLa", 0), {W(57, 0)}, {}, {}},
        {"setCecLa no current item", true, Choose("cmbLa", 1), Choose("cmbLa", -1), {}, {}, {}},
        {"setHtpcMode on", false, kNothing, Click("cbHtpcEnable"), {W(58, 1)}, {{38, 1}}, {}},
        {"setHtpcMode off", false, Click("cbHtpcEnable"), Click("cbHtpcDisable"), {W(58, 0)}, {{38, 0}}, {}},

        {"setHotPlug", false, kNothing, Click("pbHotPlug"), {W(62, 1)}, {}, {}},

        // Reset: after a refusal for no check box the inputs are cleared too.
        {"factoryReset both", false,
         Steps({Type("leReset", "RESET"), Check("cbClearSettings", true), Check("cbClearEdid", true)}),
         Click("pbReset"), {W(63, 3)}, {}, {},
         {{"leReset", ""}, {"cbClearSettings", false}, {"cbClearEdid", false}}},
        {"factoryReset settings", false,
         Steps({Type("leReset", "RESET"), Check("cbClearSettings", true), Check("cbClearEdid", false)}),
         Click("pbReset"), {W(63, 2)}, {}, {},
         {{"leReset", ""}, {"cbClearSettings", false}, {"cbClearEdid", false}}},
        {"factoryReset EDID tables", false,
         Steps({Type("leReset", "RESET"), Check("cbClearSettings", false), Check("cbClearEdid", true)}),
         Click("pbReset"), {W(63, 1)}, {}, {},
         {{"leReset", ""}, {"cbClearSettings", false}, {"cbClearEdid", false}}},
        {"factoryReset failed write", false,
         Steps({Type("leReset", "RESET"), Check("cbClearSettings", true), Check("cbClearEdid", false), FailWrites()}),
         Click("pbReset"), {W(63, 2)}, {}, {kWriteError},
         {{"leReset", ""}, {"cbClearSettings", false}, {"cbClearEdid", false}}},
        {"factoryReset no check box", false,
         Steps({Type("leReset", "RESET"), Check("cbClearSettings", false), Check("cbClearEdid", false)}),
         Click("pbReset"), {}, {}, {kChooseReset},
         {{"leReset", ""}, {"cbClearSettings", false}, {"cbClearEdid", false}}},
        {"factoryReset lower case", false,
         Steps({Type("leReset", "reset"), Check("cbClearSettings", true), Check("cbClearEdid", true)}),
         Click("pbReset"), {}, {}, {kTypeReset},
         {{"leReset", "reset"}, {"cbClearSettings", true}, {"cbClearEdid", true}}},
        {"factoryReset trailing blank", false,
         Steps({Type("leReset", "RESET "), Check("cbClearSettings", true), Check("cbClearEdid", false)}),
         Click("pbReset"), {}, {}, {kTypeReset},
         {{"leReset", "RESET "}, {"cbClearSettings", true}, {"cbClearEdid", false}}},
        {"factoryReset empty text", false,
         Steps({Type("leReset", ""), Check("cbClearSettings", false), Check("cbClearEdid", true)}),
         Click("pbReset"), {}, {}, {kTypeReset},
         {{"leReset", ""}, {"cbClearSettings", false}, {"cbClearEdid", true}}},

        {"setBaudRate 115200", true, Choose("cmbBaudRate", 0), Choose("cmbBaudRate", 3), {W(66, 3)}, {}, {}},
        {"setBaudRate 9600", true, Choose("cmbBaudRate", 2), Choose("cmbBaudRate", 0), {W(66, 0)}, {}, {}},
        {"setBaudRate no current item", true, Choose("cmbBaudRate", 2), Choose("cmbBaudRate", -1), {}, {}, {}},
        {"setArcHbr off", false, Check("cbArcAllowHbr", true), Click("cbArcAllowHbr"), {W(67, 0)}, {{43, 0}}, {}},
        {"setArcHbr on", false, Check("cbArcAllowHbr", false), Click("cbArcAllowHbr"), {W(67, 1)}, {{43, 1}}, {}},
        {"setAutoScaleNoUpscale", false, Check("cbAutoScaleNoUpscale", false), Click("cbAutoScaleNoUpscale"),
         {W(68, 1)}, {{46, 1}}, {}},

        // Three signed bytes in order, left to the refresh.
        {"setAudioVolBassTreb extremes", true,
         Steps({Spin("sbAudioVolume", -102), Spin("sbAudioBass", 10), Spin("sbAudioTreble", -10)}),
         Click("pbAudioVolume"), {W(69, 0x9A), W(70, 0x0A), W(71, 0xF6)}, {}, {}},
        {"setAudioVolBassTreb other ends", true,
         Steps({Spin("sbAudioVolume", 12), Spin("sbAudioBass", -10), Spin("sbAudioTreble", 0)}),
         Click("pbAudioVolume"), {W(69, 0x0C), W(70, 0xF6), W(71, 0x00)}, {}, {}},
        {"setAudioVolBassTreb failed writes", true,
         Steps({Spin("sbAudioVolume", -1), Spin("sbAudioBass", 1), Spin("sbAudioTreble", 2), FailWrites()}),
         Click("pbAudioVolume"), {W(69, 0xFF), W(70, 0x01), W(71, 0x02)}, {},
         {kWriteError, kWriteError, kWriteError}},

        {"setMuteAudioBot on", false, kNothing, Click("cbMuteBotAudioOn"), {W(72, 1)}, {{50, 1}}, {}},
        {"setMuteAudioBot off", false, Click("cbMuteBotAudioOn"), Click("cbMuteBotAudioOff"), {W(72, 0)}, {{50, 0}},
         {}},
    };
    return rows;
}

// Reads a line edit's text or any button's check state; any other widget type gives an invalid
// QVariant, which fails against any valid expected value.
QVariant ControlValue(QObject* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->isChecked();
    return {};
}

// Turns each request into upper-case spaced hex and joins them with " | ". One string comparison
// then checks count, order and content, and prints both sequences readably on failure.
QString Show(const std::vector<Bytes>& requests) {
    QStringList lines;
    for (const Bytes& request : requests)
        lines << QByteArray(reinterpret_cast<const char*>(request.data()), int(request.size())).toHex(' ').toUpper();
    return lines.join(" | ");
}

}  // namespace

class TestHandlers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void handler_data();
    void handler();
    void nextSettingsReadShowsTheWrite_data();
    void nextSettingsReadShowsTheWrite();
};

void TestHandlers::init() {
    // Runs before each test function. Any warning matching QObject::connect or QMetaObject fails
    // the test, so a broken signal connection or a failed invokeMethod lookup cannot pass
    // unnoticed.
    QTest::failOnWarning(QRegularExpression("QObject::connect|QMetaObject"));
}

// Before start-up has set DeviceReady no handler reaches the box; those
// without a test of their own still store, and still show their messages.
void TestHandlers::handler_data() {
    // The position of the row in Rows(), and whether DeviceReady is set.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ready");
    // Each row yields two cases: one tagged with its name, and one with ", DeviceReady 0" added.
    for (size_t i = 0; i < Rows().size(); ++i) {
        QTest::addRow("%s", Rows()[i].name) << int(i) << true;
        QTest::addRow("%s, DeviceReady 0", Rows()[i].name) << int(i) << false;
    }
}

void TestHandlers::handler() {
    QFETCH(int, row);
    QFETCH(bool, ready);
    const Row& r = Rows()[size_t(row)];
    // The window is built on the simulated box with DeviceReady at 1 or 0.
    WindowOnBox f(ready ? 1 : 0);
    // Filled after construction, so every byte starts at kUntouched whatever construction stored.
    std::memset(EpState, kUntouched, kEpStateSize);
    r.setup(f);
    // Called between setup and action, so only what the action causes is compared.
    f.forget();
    // The baseline is taken after setup, so bytes the setup stored count as unchanged unless a
    // Stored entry says otherwise.
    std::array<uint8_t, kEpStateSize> expected;
    std::copy(EpState, EpState + kEpStateSize, expected.begin());

    r.action(f);

    // Expectations depend on readiness. For "SetAutoSwitch failed write" without DeviceReady: the
    // wire stays empty and kWriteError is dropped, but since the row is not gated, byte 8 is still
    // expected to be 1. For the gated "setHdrDisable" nothing is stored.
    std::vector<Bytes> wire;
    QList<Message> status;
    for (const Message& m : r.status)
        if (ready || m != kWriteError)
            status << m;
    if (ready)
        wire = r.wire;
    if (ready || !r.gated)
        for (const Stored& s : r.stored)
            expected[size_t(s.byte)] = s.value;

    // Compared as strings, so a mismatch prints both request lists in hex.
    QCOMPARE(Show(f.requests()), Show(wire));
    // Checked byte by byte, so a failure names the first wrong index and both values.
    for (size_t i = 0; i < kEpStateSize; ++i)
        if (EpState[i] != expected[i])
            QFAIL(qPrintable(QString("EpState byte %1 is %2, expected %3").arg(i).arg(EpState[i]).arg(expected[i])));
    QCOMPARE(f.window->messages, status);
    for (const Control& c : r.controls)
        QCOMPARE(ControlValue(f.find(c.name)), c.value);
    // None of these handlers may open a prompt.
    QVERIFY(f.prompt.shown.empty());
    // Warnings the fixture gathered must be empty as well.
    QCOMPARE(f.warnings, QStringList());
}

// The box keeps what the handler sent where its settings block reports it.
void TestHandlers::nextSettingsReadShowsTheWrite_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("blockByte");
    QTest::addColumn<int>("value");
    // Looks a row up by name. qFatal ends the whole run when a name is missing, so renaming a row
    // means updating the lines below.
    const auto find = [](const char* name) {
        for (size_t i = 0; i < Rows().size(); ++i)
            if (QByteArray(Rows()[i].name) == name)
                return int(i);
        qFatal("no row %s", name);
    };
    // blockByte indexes the box's settings block, not the mirror. For example, the baud rate sits
    // at 42, and the TOP and BOT tables at 12 and 13.
    QTest::newRow("active input") << find("SetActivePort MATRIX SWAP") << 0 << 4;
    QTest::newRow("EDID mode") << find("SetEDID_Mode copy BOT") << 10 << 5;
    // This row and the next use the same case; it writes both tables, and each line checks one of
    // them.
    QTest::newRow("BOT table") << find("changeCustomEdid last tables") << 13 << 100;
    QTest::newRow("TOP table") << find("changeCustomEdid last tables") << 12 << 100;
    QTest::newRow("4k60 HDR preset") << find("setPreset4k60HdrMode 4k60 420 12") << 28 << 5;
    QTest::newRow("baud rate") << find("setBaudRate 115200") << 42 << 3;
    QTest::newRow("volume") << find("setAudioVolBassTreb extremes") << 47 << 0x9A;
    QTest::newRow("treble") << find("setAudioVolBassTreb extremes") << 49 << 0xF6;
    QTest::newRow("mute BOT audio") << find("setMuteAudioBot on") << 50 << 1;
}

void TestHandlers::nextSettingsReadShowsTheWrite() {
    QFETCH(int, row);
    QFETCH(int, blockByte);
    QFETCH(int, value);
    const Row& r = Rows()[size_t(row)];
    // Always ready, since only a write that reaches the box can show up in its block.
    WindowOnBox f(1);
    // Neither the mirror fill nor forget is used here, so the setup's writes also reach the box.
    // The action writes last, so its value is the one read back: for the active input, setup
    // writes 1, then the action writes 4, and block byte 0 must be 4.
    r.setup(f);
    r.action(f);
    // A zeroed 64-byte buffer, the size handed to ReadDeviceValues.
    uint8_t reply[64] = {};
    // The read itself must succeed before its content is looked at.
    QVERIFY(f.window->ReadDeviceValues(reply, 64));
    // The block starts two bytes into the reply: block byte 0 is reply[2], and the volume at 47 is
    // reply[49], expected to hold 0x9A.
    QCOMPARE(int(reply[2 + blockByte]), value);
}

// QTEST_MAIN supplies main, creates the application and runs each private slot. The moc include
// provides the Q_OBJECT code for the class in this file.
QTEST_MAIN(TestHandlers)
#include "tst_handlers.moc"
