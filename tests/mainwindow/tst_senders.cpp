// The composite senders of the real window against the in-process simulated
// box: the exact bytes in the box's request log, the follow-up writes, the
// settings mirror and the status messages; and the records read back by a
// fresh start-up.
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>
#include <vector>

#include "window_on_box.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Step = std::function<void(WindowOnBox&)>;

// Fill value written over the whole EpState mirror before an action, so that any byte the sender
// stores shows up as something other than 0xEE.
constexpr uint8_t kUntouched = 0xEE;

Bytes Text(const char* text) {
    // Copies the characters without the terminating zero, so Text("cecif") gives the five bytes of
    // the name and no more.
    return Bytes(text, text + std::strlen(text));
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    // Joins the parts in the order given; an empty list or empty parts give an empty result.
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes W(uint8_t id, uint8_t value) {
    // Builds the five-byte follow-up frame that the infoframe senders emit after their record. In
    // the rows, the id is always 20 more than the EpState index the same sender sets to 1, e.g.
    // W(42, 1) goes with index 22.
    return {0x10, 0x04, 0xE0, id, value};
}

// `n` bytes running through every digit, and their text.
Bytes Pattern(size_t n) {
    // The values wrap through uint8_t: i = 0, 1, 2, 3 give 0xC1, 0xF6, 0x2B (0x12B cut to a byte)
    // and 0x60, so the lengths under test are filled with varied digits rather than one repeated
    // byte.
    Bytes bytes;
    for (size_t i = 0; i < n; ++i)
        bytes.push_back(uint8_t(0xC1 + 0x35 * i));
    return bytes;
}
QString ListText(const Bytes& bytes) {
    // Writes lower-case two-digit hex joined by colons, so {0xC1, 0xF6} becomes "c1:f6", the form
    // a user types into the hex text boxes.
    QString text;
    for (size_t i = 0; i < bytes.size(); ++i)
        text += QString::asprintf(i ? ":%02x" : "%02x", bytes[i]);
    return text;
}
// 10, n + 6, opcode, the five-letter name, n, the bytes.
Bytes ByteList(uint8_t opcode, const char* name, const Bytes& bytes) {
    // The second byte counts everything after the opcode: five name letters, the count byte and
    // the n data bytes. For two bytes {0xEF, 0x36} that is 8, as in the "CEC start-up text" row.
    return Cat({{0x10, uint8_t(bytes.size() + 6), opcode}, Text(name), {uint8_t(bytes.size())}, bytes});
}

void FailOpcode(WindowOnBox& f, uint8_t opcode) {
    // Adds a WrongEcho fault to the simulated box, aimed at requests whose direction byte is 0x10
    // and whose opcode matches. The rows use it to drive each sender into its error branch.
    boxsim::Fault fault;
    fault.target.direction = 0x10;
    fault.target.opcode = opcode;
    fault.kind = boxsim::FaultKind::WrongEcho;
    f.box().faults().add(fault);
}

QString Show(const std::vector<Bytes>& requests) {
    // Each request becomes upper-case hex with spaces, and requests are joined by " | ". Comparing
    // these strings with QCOMPARE prints both logs readably when they differ, which byte vectors
    // would not.
    QStringList lines;
    for (const Bytes& request : requests)
        lines << QByteArray(reinterpret_cast<const char*>(request.data()), int(request.size())).toHex(' ').toUpper();
    return lines.join(" | ");
}

// Start-up again on the same box: the controls show what the box kept.
void Restart(WindowOnBox& f) {
    // The old window is destroyed before the new one is built, so only one window is attached to
    // the box while start-up runs.
    f.window.reset();
    // Cleared so that the check below proves the new window's start-up set it back to 1 on its
    // own.
    DeviceReady = 0;
    f.window = std::make_unique<RecordingWindow>();
    QCOMPARE(int(DeviceReady), 1);
    // Called after start-up traffic, as every test does before the step it checks, so later
    // comparisons cover only what follows.
    f.forget();
}

// One table row for a sender that reads a colon-separated hex text box. It lists the text typed,
// how the sender is reached, the DeviceReady value, whether the opcode of the first expected frame
// is made to fail, and the expected requests, status messages and mirror byte.
struct HexRow {
    // Data-tag shown by QtTest for the row.
    const char* name;
    // Object name of the QTextEdit the text is typed into.
    const char* widget;
    QString text;
    const char* button;  // null: the slot is invoked, no control reaches it
    const char* slot;
    // Passed to WindowOnBox as 1 or 0 for DeviceReady.
    bool ready;
    // When set, the first frame in wire supplies the failing opcode, so every row with fail true
    // must list at least one expected request.
    bool fail;
    // Expected requests in order; empty means the sender must refuse before anything is sent.
    std::vector<Bytes> wire;
    // Expected status messages, each a text with the number the sender pairs with it.
    QList<Message> status;
    int storedByte;  // -1: the mirror stays as it was
};

const Message kCecWritten{"CEC values written", 2000};
const Message kCecRefused{"Error: min 2, max 16 values", 2000};
const Message k31Refused{"Error: min 2, max 31 bytes", 2000};
const Message k17Refused{"Error: min 2, max 17 bytes", 2000};

Message NotHex(const QString& pair) {
    return {QStringLiteral("Error: \"%1\" is not a hex byte").arg(pair), 2000};
}

const std::vector<HexRow>& HexRows() {
    // In the first row the expected frame is spelled out byte by byte: 10 08 EA, the letters of
    // "cecif", count 02, then EF 36. This is exactly ByteList(0xEA, "cecif", {0xEF, 0x36}), and
    // the later rows use that helper. Success rows of AVI, HDR, VSI and DV add the W follow-up and
    // set the mirror byte id − 20. That follow-up is missing whenever the sender fails (HDR
    // excepted) or DeviceReady is 0. RS232 frames are 10, n + 1, F0, the bytes, then a trailing
    // 00.
    static const std::vector<HexRow> rows = {
        {"CEC start-up text", "CECtext", "ef:36", "ButWriteCEC", nullptr, true, false,
         {{0x10, 0x08, 0xEA, 0x63, 0x65, 0x63, 0x69, 0x66, 0x02, 0xEF, 0x36}}, {kCecWritten}, -1},
        {"CEC one value", "CECtext", "40", "ButWriteCEC", nullptr, true, false, {}, {kCecRefused}, -1},
        {"CEC 16 values", "CECtext", ListText(Pattern(16)), "ButWriteCEC", nullptr, true, false,
         {ByteList(0xEA, "cecif", Pattern(16))}, {kCecWritten}, -1},
        {"CEC 17 values", "CECtext", ListText(Pattern(17)), "ButWriteCEC", nullptr, true, false, {}, {kCecRefused}, -1},
        {"CEC colons make 17 values", "CECtext", "ab" + QString(18, ':') + "cd", "ButWriteCEC", nullptr, true, false,
         {}, {kCecRefused}, -1},
        {"CEC first colon at 1", "CECtext", "a:bc:de", "ButWriteCEC", nullptr, true, false, {}, {kCecRefused}, -1},
        {"CEC failed", "CECtext", "ef:36", "ButWriteCEC", nullptr, true, true,
         {ByteList(0xEA, "cecif", {0xEF, 0x36})}, {{"Error Writing CEC values.", 4000}}, -1},
        {"CEC without DeviceReady", "CECtext", "ef:36", "ButWriteCEC", nullptr, false, false,
         {ByteList(0xEA, "cecif", {0xEF, 0x36})}, {kCecWritten}, -1},

        {"AVI 17 bytes", "AVICustomText", ListText(Pattern(17)), "ButWriteAVI", nullptr, true, false,
         {ByteList(0xE6, "aviif", Pattern(17)), W(42, 1)}, {{"AVI values written...", 2000}}, 22},
        {"AVI 18 bytes", "AVICustomText", ListText(Pattern(18)), "ButWriteAVI", nullptr, true, false, {},
         {k17Refused}, -1},
        {"AVI failed", "AVICustomText", "82:02:0d:00", "ButWriteAVI", nullptr, true, true,
         {ByteList(0xE6, "aviif", {0x82, 0x02, 0x0D, 0x00})}, {{"Error Writing AVI command.", 4000}}, -1},
        {"AVI without DeviceReady", "AVICustomText", "82:02:0d:00", "ButWriteAVI", nullptr, false, false,
         {ByteList(0xE6, "aviif", {0x82, 0x02, 0x0D, 0x00})}, {{"AVI values written...", 2000}}, 22},

        {"HDR 31 bytes", "HDRCustomText", ListText(Pattern(31)), "ButWriteIF", nullptr, true, false,
         {ByteList(0xE5, "hdrif", Pattern(31)), W(40, 1)}, {{"Infoframe values written...", 2000}}, 20},
        {"HDR upper case", "HDRCustomText", "87:01:1A", "ButWriteIF", nullptr, true, false,
         {ByteList(0xE5, "hdrif", {0x87, 0x01, 0x1A}), W(40, 1)}, {{"Infoframe values written...", 2000}}, 20},
        {"HDR 32 bytes", "HDRCustomText", ListText(Pattern(32)), "ButWriteIF", nullptr, true, false, {},
         {k31Refused}, -1},
        {"HDR empty", "HDRCustomText", "", "ButWriteIF", nullptr, true, false, {}, {k31Refused}, -1},
        {"HDR trailing colon", "HDRCustomText", "87:01:", "ButWriteIF", nullptr, true, false, {}, {k31Refused}, -1},
        {"HDR three digits", "HDRCustomText", "aa:bbb:cc:dd", "ButWriteIF", nullptr, true, false,
         {ByteList(0xE5, "hdrif", {0xAA, 0xBB}), W(40, 1)}, {{"Infoframe values written...", 2000}}, 20},
        {"HDR no colon", "HDRCustomText", "abcde", "ButWriteIF", nullptr, true, false,
         {ByteList(0xE5, "hdrif", {0xAB}), W(40, 1)}, {{"Infoframe values written...", 2000}}, 20},
        // The custom flag follows a failed send too.
        {"HDR failed", "HDRCustomText", "87:01:1a", "ButWriteIF", nullptr, true, true,
         {ByteList(0xE5, "hdrif", {0x87, 0x01, 0x1A}), W(40, 1)}, {{"Error Writing Infoframe values.", 4000}}, 20},
        {"HDR failed without DeviceReady", "HDRCustomText", "87:01:1a", "ButWriteIF", nullptr, false, true,
         {ByteList(0xE5, "hdrif", {0x87, 0x01, 0x1A})}, {{"Error Writing Infoframe values.", 4000}}, 20},

        {"VSI 31 bytes", "VSICustomText", ListText(Pattern(31)), "ButWriteVSI", nullptr, true, false,
         {ByteList(0xE8, "vsiif", Pattern(31)), W(44, 1)}, {{"VSI values written...", 2000}}, 24},
        {"VSI 32 bytes", "VSICustomText", ListText(Pattern(32)), "ButWriteVSI", nullptr, true, false, {},
         {k31Refused}, -1},
        {"VSI failed", "VSICustomText", "81:01:05", "ButWriteVSI", nullptr, true, true,
         {ByteList(0xE8, "vsiif", {0x81, 0x01, 0x05})}, {{"Error Writing VSI command.", 4000}}, -1},

        {"DV block", "txtDvBlock", "01:02:03", nullptr, "setDvBlock", true, false,
         {ByteList(0xED, "dviif", {0x01, 0x02, 0x03}), W(39, 1)}, {{"DV values written...", 2000}}, 19},
        {"DV block failed", "txtDvBlock", "01:02:03", nullptr, "setDvBlock", true, true,
         {ByteList(0xED, "dviif", {0x01, 0x02, 0x03})}, {{"Error Writing Dolby Vision block.", 4000}}, -1},
        {"DV block one character", "txtDvBlock", "0", nullptr, "setDvBlock", true, false, {}, {k31Refused}, -1},

        {"RS232 start-up text", "txtRs232", "21:89:01:50:4d:50:4d:30:43:0a", "pbJvcTest", nullptr, true, false,
         {{0x10, 0x0B, 0xF0, 0x21, 0x89, 0x01, 0x50, 0x4D, 0x50, 0x4D, 0x30, 0x43, 0x0A, 0x00}},
         {{"RS232 values written", 2000}}, -1},
        {"RS232 single value", "txtRs232", "21", "pbJvcTest", nullptr, true, false, {{0x10, 0x02, 0xF0, 0x21, 0x00}},
         {{"RS232 values written", 2000}}, -1},
        {"RS232 16 values", "txtRs232", ListText(Pattern(16)), "pbJvcTest", nullptr, false, false,
         {Cat({{0x10, 17, 0xF0}, Pattern(16), {0x00}})}, {{"RS232 values written", 2000}}, -1},
        {"RS232 17 values", "txtRs232", ListText(Pattern(17)), "pbJvcTest", nullptr, true, false, {},
         {{"Error: max 16 values", 2000}}, -1},
        {"RS232 empty", "txtRs232", "", "pbJvcTest", nullptr, true, false, {}, {{"Error: max 16 values", 2000}}, -1},
        {"RS232 one character", "txtRs232", "2", "pbJvcTest", nullptr, true, false, {},
         {{"Error: max 16 values", 2000}}, -1},
        {"RS232 failed", "txtRs232", "21", "pbJvcTest", nullptr, true, true, {{0x10, 0x02, 0xF0, 0x21, 0x00}},
         {{"Error Writing RS232", 4000}}, -1},

        // A byte read from a character that is no hex digit: nothing goes out,
        // and the message names the pair, whatever the sender's length rule.
        {"CEC zz and qq", "CECtext", "5f:36:zz:qq", "ButWriteCEC", nullptr, true, false, {}, {NotHex("zz")}, -1},
        {"CEC not Latin-1", "CECtext", "5f:\u20ac6", "ButWriteCEC", nullptr, true, false, {},
         {NotHex("\u20ac6")}, -1},
        {"AVI G", "AVICustomText", "82:02:0d:0G", "ButWriteAVI", nullptr, true, false, {}, {NotHex("0G")}, -1},
        {"HDR letter O for a zero", "HDRCustomText", "87:O1:1a", "ButWriteIF", nullptr, true, false, {},
         {NotHex("O1")}, -1},
        {"HDR line break", "HDRCustomText", "87:0\n:1a", "ButWriteIF", nullptr, true, false, {},
         {NotHex("0\\x0a")}, -1},
        {"VSI blank", "VSICustomText", "81: 1:05", "ButWriteVSI", nullptr, true, false, {}, {NotHex(" 1")}, -1},
        {"DV block x", "txtDvBlock", "01:02:x3", nullptr, "setDvBlock", true, false, {}, {NotHex("x3")}, -1},
        {"RS232 g", "txtRs232", "21:8g", "pbJvcTest", nullptr, true, false, {}, {NotHex("8g")}, -1},
        {"RS232 quote", "txtRs232", "21:\"a", "pbJvcTest", nullptr, true, false, {}, {NotHex("\\\"a")}, -1},
        // A last digit alone is a fault of form: the length messages stay.
        {"HDR last digit alone", "HDRCustomText", "87:01:1", "ButWriteIF", nullptr, true, false, {}, {k31Refused},
         -1},
        {"RS232 last digit alone", "txtRs232", "21:8", "pbJvcTest", nullptr, true, false, {},
         {{"Error: max 16 values", 2000}}, -1},
    };
    // A function-local static, so the rows, including the ListText strings, are built once on
    // first use and shared by hexSender_data and hexSender.
    return rows;
}

Step Spin(const char* box, double value) {
    // A QSpinBox gets the value truncated to int; otherwise the name must be a QDoubleSpinBox and
    // gets the value unchanged. That lets one helper drive delay boxes and fractional threshold
    // boxes alike.
    return [=](WindowOnBox& f) {
        if (auto* spin = qobject_cast<QSpinBox*>(f.find(box)))
            spin->setValue(int(value));
        else
            f.find<QDoubleSpinBox>(box)->setValue(value);
    };
}
// Index -1 clears the selection, which some rows use to leave a combo box showing no item.
Step Choose(const char* combo, int index) {
    return [=](WindowOnBox& f) { f.find<QComboBox>(combo)->setCurrentIndex(index); };
}
Step Check(const char* box, bool on) {
    return [=](WindowOnBox& f) { f.find<QAbstractButton>(box)->setChecked(on); };
}
// click() fires the button's clicked signal and, for checkable boxes, toggles the check first, so
// clicking a check box both flips it and triggers its sender.
Step Click(const char* button) {
    return [=](WindowOnBox& f) { f.find<QAbstractButton>(button)->click(); };
}
// setPlainText replaces the whole text; the lambda copies the QString, so a temporary argument is
// fine.
Step Type(const char* edit, const QString& text) {
    return [=](WindowOnBox& f) { f.find<QTextEdit>(edit)->setPlainText(text); };
}

// Every control of the macro record at index 0, unchecked or 0, and the delay at 1.
std::vector<Step> MacroBaseline() {
    // Returns 40 steps: four for the macro header controls, two per rule for seven rules, two per
    // threshold for six rules, and one per picture-mode combo for ten. Starting each macro row
    // from these leaves no earlier state in the record.
    std::vector<Step> steps = {Check("cbJvcMacroEn", false), Check("cbJvcMacroRefresh", false),
                               Choose("cmbMacroHdr10Mode", 0), Spin("sbJvcDelay", 1)};
    for (int r = 0; r < 7; ++r) {
        // The lambdas keep the const char* by value. qPrintable points into a temporary, so
        // qstrdup makes a copy that lives as long as the steps do.
        steps.push_back(Check(qstrdup(qPrintable(QString("cbMacro%1En").arg(r))), false));
        steps.push_back(Choose(qstrdup(qPrintable(QString("cmbMacro%1C").arg(r))), 0));
    }
    for (int r = 0; r < 6; ++r) {
        steps.push_back(Choose(qstrdup(qPrintable(QString("cmbMacro%1A").arg(r))), 0));
        steps.push_back(Spin(qstrdup(qPrintable(QString("sbMacro%1B").arg(r))), 0));
    }
    for (int k = 0; k < 10; ++k)
        steps.push_back(Choose(qstrdup(qPrintable(QString("cmbJvcPm%1").arg(k))), 0));
    return steps;
}

// 0x2D is 45, which is the six letters of "macro " plus the 39-byte record that MacroWith appends.
const Bytes kMacroHead = Cat({{0x10, 0x2D, 0xEF}, Text("macro ")});

// One row for a sender that packs many controls into a fixed record. The setup steps run with
// DeviceReady 0; the action is the one step whose request is checked. recordSender runs each row
// twice, with DeviceReady 1 and 0.
struct RecordRow {
    const char* name;
    std::vector<Step> setup;  // made while DeviceReady is 0: sends nothing
    Step action;
    std::vector<Bytes> wire;
    QList<Message> status;
};

Bytes MacroWith(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    // The baseline record is all zero except byte 28, which holds the delay that MacroBaseline
    // sets to 1. The listed pairs then override single bytes, e.g. {{4, 0xE8}, {5, 0x03}} writes
    // 1000 low byte first.
    Bytes record(39, 0);
    record[28] = 1;
    for (const auto& [at, value] : bytes)
        record[size_t(at)] = value;
    return Cat({kMacroHead, record});
}

std::vector<Step> With(std::vector<Step> steps, std::initializer_list<Step> more) {
    // Takes the base steps by value and appends, so shared step lists such as kPort0 stay
    // unchanged.
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// 0x17 is 23: the seven characters of "param 0" plus a 16-byte port record. The same count holds
// for port 1.
const Bytes kParam0 = Cat({{0x10, 0x17, 0xE7}, Text("param 0")});
const Bytes kParam1 = Cat({{0x10, 0x17, 0xE7}, Text("param 1")});
// 0x25 is 37: the nine characters of "osdparam " plus the 28-byte kOsdRecord.
const Bytes kOsdParam = Cat({{0x10, 0x25, 0xEB}, Text("osdparam ")});

// Port 0 groups: 4k60 on, "444 - 709", "10-bit"; 4k30 "RGB - FULL", "FOLLOW";
// 1080p60 on, "4k60", "422 - 2020", "16-bit"; 1080p30 "1080p30", "RGB - 2020", "8-bit".
const std::vector<Step> kPort0 = {
    Check("cb4k60ModePort0", true),     Choose("cmb4k60Port0Cs", 3),       Choose("cmb4k60Port0Dc", 2),
    Check("cb4k30ModePort0", false),    Choose("cmb4k30Port0Cs", 1),       Choose("cmb4k30Port0Dc", 0),
    Check("cb1080p60ModePort0", true),  Choose("cmb1080p60Port0Scale", 1), Choose("cmb1080p60Port0Cs", 6),
    Choose("cmb1080p60Port0Dc", 4),     Check("cb1080p30ModePort0", false), Choose("cmb1080p30Port0Scale", 0),
    Choose("cmb1080p30Port0Cs", 2),     Choose("cmb1080p30Port0Dc", 1),
};
// The record these kPort0 steps produce, in the order the port sender packs the controls. Single
// bytes are checked one at a time by the RecordRows that change one control, e.g. byte 0 follows
// cb4k60ModePort0 and byte 11 follows cmb1080p60Port0Dc.
const Bytes kPort0Record = {0x01, 0x00, 0x12, 0x03, 0x00, 0x00, 0x02, 0x06,
                            0x01, 0x01, 0x0F, 0x05, 0x00, 0x00, 0x06, 0x01};
// Port 1 (its 1080p groups have seven colour spaces): 4k60 "1080p60", "420 - 2020",
// "12-bit"; 4k30 on, "4k30", "444 - 2020", "FOLLOW"; 1080p60 on, "422 - 709", "8-bit";
// 1080p30 "FOLLOW", "10-bit".
const std::vector<Step> kPort1 = {
    Check("cb4k60ModePort1", false),   Choose("cmb4k60Port1Scale", 0), Choose("cmb4k60Port1Cs", 8),
    Choose("cmb4k60Port1Dc", 3),       Check("cb4k30ModePort1", true), Choose("cmb4k30Port1Scale", 1),
    Choose("cmb4k30Port1Cs", 4),       Choose("cmb4k30Port1Dc", 0),    Check("cb1080p60ModePort1", true),
    Choose("cmb1080p60Port1Cs", 5),    Choose("cmb1080p60Port1Dc", 1), Check("cb1080p30ModePort1", false),
    Choose("cmb1080p30Port1Cs", 0),    Choose("cmb1080p30Port1Dc", 2),
};
// The record kPort1 produces. In the rows, byte 1 follows cmb4k60Port1Scale, byte 10 follows
// cmb1080p60Port1Cs (index 5 gives 0x09, index 6 gives 0x0F), and byte 12 follows
// cb1080p30ModePort1.
const Bytes kPort1Record = {0x00, 0x00, 0x21, 0x04, 0x01, 0x01, 0x18, 0x06,
                            0x01, 0x00, 0x09, 0x01, 0x00, 0x00, 0x23, 0x03};

// Sets every OSD parameter control to a value that can be told apart in kOsdRecord.
const std::vector<Step> kOsd = {
    Check("cbOsdEn", true),          Check("cbOsdMask1", false),       Spin("sbOsdMask1Rate", 7),
    Spin("sbOsdColorFg", 31),        Spin("sbOsdColorBg", 2),          Spin("sbOsdColorBgRate", 1),
    Check("cbOsdCapSpd", true),      Check("cbOsdCapVid", false),      Check("cbOsdCapVidIf", true),
    Check("cbOsdCapHdr", false),     Check("cbOsdCapHdrIf", false),    Check("cbOsdCapAud", true),
    Check("cbOsdCapHdrSource", false), Check("cbOsdCapVideoRXTX", true), Spin("sbOsdFadeValue", 255),
    Spin("sbOsdMask1GrayScale", 15), Check("cbOsdIgnoreMetadata", true), Spin("sbOsdLocX", 1920),
    Spin("sbOsdLocY", 1080),         Spin("sbOsdMask1X0", 1),          Spin("sbOsdMask1Y0", 300),
    Spin("sbOsdMask1X1", 0),         Spin("sbOsdMask1Y1", 256),
};
// Two-byte values go high byte first: LocX 1920 is 07 80, LocY 1080 is 04 38, and Mask1 Y0 300 is
// 01 2C. The eight capture boxes, taken in listed order as bits 0 to 7 (1,0,1,0,0,1,0,1), give
// 0xA5. Fade 255, gray scale 15 and colour 31 are FF, 0F and 1F.
const Bytes kOsdRecord = {0x01, 0x00, 0x07, 0x1F, 0x02, 0x01, 0xA5, 0xFF, 0x0F, 0x01, 0, 0, 0, 0,
                          0, 0, 0x07, 0x80, 0x04, 0x38, 0x00, 0x01, 0x01, 0x2C, 0x00, 0x00, 0x01, 0x00};

// Custom OSD text "AB" at (20, 20). In the expected frame these appear as count 02, then 00 14 and
// 00 14 high byte first, then 41 42.
const std::vector<Step> kOsdTextAB = {Check("cbOsdCustomText", true), Check("cbOsdCustomTextFade", true),
                                      Spin("sbCustomOsdLocX", 20), Spin("sbCustomOsdLocY", 20), Type("txtOsdRender", "AB")};

const std::vector<RecordRow>& RecordRows() {
    // Each expected frame is the row's base record with only the bytes touched by the action
    // changed, e.g. "port 0 record" flips byte 0 from 01 to 00. The OSD text frame's length byte
    // is the bytes after the opcode: 0x10 = 8 for "osdtext " + 8 for "AB", and 0x36 = 8 + 6 + 40
    // for forty characters. In the macro rows, rule r keeps its metric at 3 + 4r and its threshold
    // low byte first at 4 + 4r, e.g. 0.005 goes as 50 = 0x32 and 6.5535 as FF FF.
    static const std::vector<RecordRow> rows = {
        {"port 0 record", kPort0, Click("cb4k60ModePort0"),
         {Cat({kParam0, {0x00, 0x00, 0x12, 0x03}, Bytes(kPort0Record.begin() + 4, kPort0Record.end())})}, {}},
        {"port 0 from a combo", kPort0, Choose("cmb1080p60Port0Dc", 0),
         {Cat({kParam0, Bytes(kPort0Record.begin(), kPort0Record.begin() + 11), {0x06},
               Bytes(kPort0Record.begin() + 12, kPort0Record.end())})}, {}},
        {"port 1 record", kPort1, Choose("cmb4k60Port1Scale", 1),
         {Cat({kParam1, {0x00, 0x01}, Bytes(kPort1Record.begin() + 2, kPort1Record.end())})}, {}},
        {"port 1 failed", With(kPort1, {[](WindowOnBox& f) { FailOpcode(f, 0xE7); }}), Click("cb1080p30ModePort1"),
         {Cat({kParam1, Bytes(kPort1Record.begin(), kPort1Record.begin() + 12), {0x01},
               Bytes(kPort1Record.begin() + 13, kPort1Record.end())})},
         {{"Error Writing values", 4000}}},
        {"port 1 picks a colour space again", With(kPort1, {Choose("cmb1080p60Port1Cs", -1)}),
         Choose("cmb1080p60Port1Cs", 6),
         {Cat({kParam1, Bytes(kPort1Record.begin(), kPort1Record.begin() + 10), {0x0F},
               Bytes(kPort1Record.begin() + 11, kPort1Record.end())})}, {}},

        {"OSD parameters", kOsd, Click("pbOsdLoc"), {Cat({kOsdParam, kOsdRecord})}, {}},
        {"OSD parameters failed", With(kOsd, {[](WindowOnBox& f) { FailOpcode(f, 0xEB); }}), Click("pbMaskSend"),
         {Cat({kOsdParam, kOsdRecord})}, {{"Error Writing OSD values", 4000}}},

        {"OSD text AB", kOsdTextAB, Click("pbCustomOsdLoc"),
         {{0x10, 0x10, 0xEC, 0x6F, 0x73, 0x64, 0x74, 0x65, 0x78, 0x74, 0x20, 0x02, 0x03, 0x00, 0x14, 0x00, 0x14,
           0x41, 0x42}}, {}},
        {"OSD text 40 characters", With(kOsdTextAB, {Type("txtOsdRender", QString(40, 'Q')), Check("cbOsdCustomText", false)}),
         Click("pbCustomOsdLoc"),
         {Cat({{0x10, 0x36, 0xEC}, Text("osdtext "), {40, 0x02, 0x00, 0x14, 0x00, 0x14}, Bytes(40, 'Q')})}, {}},
        {"OSD text 41 characters", With(kOsdTextAB, {Type("txtOsdRender", QString(41, 'Q'))}),
         Click("pbCustomOsdLoc"), {}, {{"OSD text: too many characters, max is 40", 2000}}},
        {"OSD text empty", With(kOsdTextAB, {Type("txtOsdRender", "")}), Click("cbOsdCustomTextFade"), {},
         {{"OSD text: no text is entered", 2000}}},
        {"OSD text failed", With(kOsdTextAB, {[](WindowOnBox& f) { FailOpcode(f, 0xEC); }}), Click("pbCustomOsdLoc"),
         {{0x10, 0x10, 0xEC, 0x6F, 0x73, 0x64, 0x74, 0x65, 0x78, 0x74, 0x20, 0x02, 0x03, 0x00, 0x14, 0x00, 0x14,
           0x41, 0x42}}, {{"Error Writing OSD custom text values", 4000}}},

        {"macros all zero", MacroBaseline(), Click("pbSetMacro"), {MacroWith({})}, {{"Macro values written", 4000}}},
        {"macro Min Brightness 0.005", With(MacroBaseline(), {Choose("cmbMacro0A", 1), Spin("sbMacro0B", 0.005)}),
         Click("pbSetMacro2"), {MacroWith({{3, 1}, {4, 0x32}})}, {{"Macro values written", 4000}}},
        {"macro Max Brightness 1000", With(MacroBaseline(), {Spin("sbMacro0B", 1000)}), Click("pbSetMacro"),
         {MacroWith({{4, 0xE8}, {5, 0x03}})}, {{"Macro values written", 4000}}},
        {"macro thresholds rounded", With(MacroBaseline(), {Choose("cmbMacro2A", 1), Spin("sbMacro2B", 0.0003),
                                                            Choose("cmbMacro5A", 1), Spin("sbMacro5B", 6.5535)}),
         Click("pbSetMacro"), {MacroWith({{11, 1}, {12, 3}, {23, 1}, {24, 0xFF}, {25, 0xFF}})},
         {{"Macro values written", 4000}}},
        {"macro every control",
         With(MacroBaseline(), {Check("cbJvcMacroEn", true), Check("cbJvcMacroRefresh", true),
                                Choose("cmbMacroHdr10Mode", 3), Check("cbMacro1En", true), Check("cbMacro6En", true),
                                Choose("cmbMacro1A", 2), Spin("sbMacro1B", 65535), Choose("cmbMacro1C", 21),
                                Choose("cmbMacro4C", 7), Choose("cmbMacro6C", 9), Spin("sbJvcDelay", 60),
                                Choose("cmbJvcPm0", 1), Choose("cmbJvcPm9", 21)}),
         Click("pbSetMacro"),
         {MacroWith({{0, 3}, {1, 3}, {2, 0x42}, {7, 2}, {8, 0xFF}, {9, 0xFF}, {10, 21}, {22, 7}, {27, 9},
                     {28, 60}, {29, 1}, {38, 21}})},
         {{"Macro values written", 4000}}},
        {"macros failed", With(MacroBaseline(), {[](WindowOnBox& f) { FailOpcode(f, 0xEF); }}), Click("pbSetMacro"),
         {MacroWith({})}, {{"Error Writing values", 4000}}},
    };
    // Built once on first use, like HexRows; recordSender_data and recordSender index the same
    // vector.
    return rows;
}

// A box holding codes that no item shows: port 0's 1080p60 scale choice 07;
// port 1's 1080p60 colour space 0x21 (that box has no 4:2:0 items); the HDR10
// mode 04, rule 1's metric 03 and picture mode 0x16, the else rule's 0x16 and
// HDR10-Rec709's 0x30. Every other byte shows as an item and goes back as it came.
const Bytes kBoxPort0 = {0x01, 0x00, 0x02, 0x01, 0x00, 0x00, 0x06, 0x03,
                         0x01, 0x07, 0x1B, 0x04, 0x00, 0x01, 0x0F, 0x05};
// Port 1's stored record. Byte 10 holds 0x21, which no item of cmb1080p60Port1Cs shows, so every
// send from port 1 in NoItemRows must carry 0x21 there unless the user picks an item.
const Bytes kBoxPort1 = {0x00, 0x01, 0x12, 0x06, 0x01, 0x00, 0x18, 0x03,
                         0x01, 0x00, 0x21, 0x04, 0x00, 0x00, 0x09, 0x01};
// The 39-byte macro record placed in page 65. Rule 1's metric sits at byte 7 (03) and its
// threshold at 8–9 as 34 12, so 0x1234 = 4660. Setting 4661 therefore changes only byte 8, to
// 0x35.
const Bytes kBoxMacro = {0x02, 0x04, 0x25,
                         0x00, 0xE8, 0x03, 0x03,  0x03, 0x34, 0x12, 0x16,  0x01, 0x32, 0x00, 0x15,
                         0x02, 0x10, 0x27, 0x00,  0x00, 0x00, 0x00, 0x07,  0x02, 0xFF, 0xFF, 0x01,
                         0x16, 0x0A, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x30};
// Combo boxes that must show no item after start-up reads the box records above.
// noItemSendsTheBoxsCode checks each for index -1 before the row runs.
const char* const kNoItemBoxes[] = {"cmb1080p60Port0Scale", "cmb1080p60Port1Cs", "cmbMacroHdr10Mode",
                                    "cmbMacro1A", "cmbMacro1C", "cmbMacro6C", "cmbJvcPm9"};

// Copies the record by value and overwrites single bytes, so the shared box records stay
// unchanged.
Bytes But(Bytes record, std::initializer_list<std::pair<int, uint8_t>> changes) {
    for (const auto& [at, value] : changes)
        record[size_t(at)] = value;
    return record;
}
Bytes Port0But(std::initializer_list<std::pair<int, uint8_t>> changes) {
    return Cat({kParam0, But(kBoxPort0, changes)});
}
Bytes Port1But(std::initializer_list<std::pair<int, uint8_t>> changes) {
    return Cat({kParam1, But(kBoxPort1, changes)});
}
Bytes MacroBut(std::initializer_list<std::pair<int, uint8_t>> changes) {
    return Cat({kMacroHead, But(kBoxMacro, changes)});
}

// Through Config, Import, as the user runs it.
Step Import(const QByteArray& lines) {
    return [=](WindowOnBox& f) {
        QTemporaryDir dir;
        QFile file(dir.filePath("import.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
        file.close();
        f.prompt.expectFileName(file.fileName());
        // Calls the import slot by name, so a renamed slot makes invokeMethod return false and the
        // QVERIFY fail.
        QVERIFY(QMetaObject::invokeMethod(f.window.get(), "LoadParvelinEpStateFromFile"));
    };
}

const Message kMacroWritten{"Macro values written", 4000};
const Message kImportLine{"Import in progress", 4000};
const Message kImportDone{"Import done", 4000};
const Message kChooseAnItem{"Error: choose an item in every list", 4000};

// One row that starts the window on a box whose records hold codes no item shows, then runs the
// steps. It checks that the box's codes go back out unchanged beside the user's edits.
struct NoItemRow {
    const char* name;
    std::vector<Step> steps;
    std::vector<Bytes> wire;
    QList<Message> status;
    // When set, the box answers the first read of page 10 with a WrongEcho, so start-up never
    // learns port 1's record.
    bool page10Fails = false;
};

const std::vector<NoItemRow>& NoItemRows() {
    // Expected frames are the box records with only the changed bytes listed. In the lost-pick
    // row, once 0x0F has been sent, the later send with no item carries 0x0F again rather than the
    // original 0x21. The import rows expect one kImportLine per input line and the macro write
    // before kImportDone; "JvcMacro38 -1" leaves byte 38 at the box's 0x30. With page 10 unread,
    // each of the two steps yields kChooseAnItem and sends nothing.
    static const std::vector<NoItemRow> rows = {
        {"port 1, 4k60 enabled", {Click("cb4k60ModePort1")}, {Port1But({{0, 0x01}})}, {}},
        {"port 1, 1080p30 deep colour", {Choose("cmb1080p30Port1Dc", 4)}, {Port1But({{15, 0x05}})}, {}},
        {"port 0, 4k30 colour space", {Choose("cmb4k30Port0Cs", 8)}, {Port0But({{6, 0x21}})}, {}},
        {"port 0, the scale choice picked", {Choose("cmb1080p60Port0Scale", 1)}, {Port0But({{9, 0x01}})}, {}},
        // Once sent, a picked code is what the box holds for a box that shows no item again.
        {"port 1, a colour space picked and lost",
         {Choose("cmb1080p60Port1Cs", 6), Choose("cmb1080p60Port1Cs", -1), Click("cb4k60ModePort1")},
         {Port1But({{10, 0x0F}}), Port1But({{10, 0x0F}}), Port1But({{0, 0x01}, {10, 0x0F}})}, {}},
        {"port 1, imported colour space", {Import("ScalePort1_4k30Cs HDMIDRV_CS_RGB_Full\n")},
         {Port1But({{6, 0x02}})}, {kImportLine, kImportDone}},
        {"macro, ENABLE", {Click("cbJvcMacroEn"), Click("pbSetMacro")}, {MacroBut({{0, 0x03}})}, {kMacroWritten}},
        {"macro, threshold of a rule with no metric", {Spin("sbMacro1B", 4661), Click("pbSetMacro2")},
         {MacroBut({{8, 0x35}})}, {kMacroWritten}},
        {"macro, HDR10 mode picked", {Choose("cmbMacroHdr10Mode", 2), Click("pbSetMacro")},
         {MacroBut({{1, 0x02}})}, {kMacroWritten}},
        {"macro, imported HDR10-Rec709", {Import("JvcMacro38 8\n")}, {MacroBut({{38, 0x08}})},
         {kImportLine, kMacroWritten, kImportDone}},
        // As the export writes the box with no item shown.
        {"macro, imported delay", {Import("JvcMacro28 12\nJvcMacro38 -1\n")}, {MacroBut({{28, 0x0C}})},
         {kImportLine, kImportLine, kMacroWritten, kImportDone}},
        // Without the page the box's code is unknown: nothing goes out, and the user is told.
        {"port 1 page never read", {Choose("cmb1080p60Port1Cs", -1), Click("cb4k60ModePort1")}, {},
         {kChooseAnItem, kChooseAnItem}, true},
    };
    // Built once, like the other row tables.
    return rows;
}

}  // namespace

// Runs the table-driven sender checks, the round trip through a fresh start-up, the HDR infoframe
// builder and the macro threshold format against a WindowOnBox fixture.
class TestSenders : public QObject {
    Q_OBJECT

private slots:
    // Any warning mentioning QObject::connect or QMetaObject fails the test, so a broken signal
    // connection or an invokeMethod on a missing slot cannot pass silently.
    void init() { QTest::failOnWarning(QRegularExpression("QObject::connect|QMetaObject")); }

    void hexSender_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < HexRows().size(); ++i)
            QTest::addRow("%s", HexRows()[i].name) << int(i);
    }
    void hexSender() {
        QFETCH(int, row);
        const HexRow& r = HexRows()[size_t(row)];
        // The HexRow ready flag sets DeviceReady for this window.
        WindowOnBox f(r.ready ? 1 : 0);
        // The text is typed and the fault armed before forget(), so neither counts in the request
        // log or the messages.
        f.find<QTextEdit>(r.widget)->setPlainText(r.text);
        if (r.fail)
            FailOpcode(f, r.wire.front()[2]);
        // Fills the mirror after setup, so the loop below can require every byte to stay 0xEE
        // except storedByte, which must be 1.
        std::memset(EpState, kUntouched, kEpStateSize);
        f.forget();

        // Rows with no button reach their sender only through its slot name.
        if (r.button)
            f.find<QAbstractButton>(r.button)->click();
        else
            QVERIFY(QMetaObject::invokeMethod(f.window.get(), r.slot));

        // The whole request log is compared, so one frame too many, such as an extra W follow-up,
        // fails the row as surely as a wrong byte.
        QCOMPARE(Show(f.requests()), Show(r.wire));
        QCOMPARE(f.window->messages, r.status);
        for (size_t i = 0; i < kEpStateSize; ++i)
            QCOMPARE(int(EpState[i]), int(i) == r.storedByte ? 1 : kUntouched);
        // No sender in the table may open a dialog.
        QVERIFY(f.prompt.shown.empty());
    }

    void recordSender_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("ready");
        for (size_t i = 0; i < RecordRows().size(); ++i) {
            // Every row gets two data tags, so each sender is checked both with DeviceReady 1 and
            // with it 0.
            QTest::addRow("%s", RecordRows()[i].name) << int(i) << true;
            QTest::addRow("%s, DeviceReady 0", RecordRows()[i].name) << int(i) << false;
        }
    }
    // The records never touch the mirror, and send nothing before start-up is done.
    void recordSender() {
        QFETCH(int, row);
        QFETCH(bool, ready);
        const RecordRow& r = RecordRows()[size_t(row)];
        // Starts with DeviceReady 0, so the setup steps change controls without sending.
        WindowOnBox f(0);
        for (const Step& step : r.setup)
            step(f);
        // Set only after setup, so the single action is the only step that can send.
        DeviceReady = ready ? 1 : 0;
        std::memset(EpState, kUntouched, kEpStateSize);
        f.forget();

        r.action(f);

        // With DeviceReady 0 the expected log and messages are empty, even for rows whose box is
        // armed to fail.
        QCOMPARE(Show(f.requests()), Show(ready ? r.wire : std::vector<Bytes>{}));
        const QList<Message> status = ready ? r.status : QList<Message>{};
        QCOMPARE(f.window->messages, status);
        for (size_t i = 0; i < kEpStateSize; ++i)
            QCOMPARE(int(EpState[i]), int(kUntouched));
    }

    // A combo box showing no item sends the code start-up read for its field;
    // the rest of the record goes out as the user set it.
    void noItemSendsTheBoxsCode_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < NoItemRows().size(); ++i)
            QTest::addRow("%s", NoItemRows()[i].name) << int(i);
    }
    void noItemSendsTheBoxsCode() {
        QFETCH(int, row);
        const NoItemRow& r = NoItemRows()[size_t(row)];
        WindowOnBox f(0);
        // Each page is zeroed and then the record is copied into its start. A page longer than the
        // record thus ends in zeros rather than in earlier contents.
        for (const auto& [page, record] : {std::pair{9, kBoxPort0}, {10, kBoxPort1}, {65, kBoxMacro}}) {
            f.box().state().pages[size_t(page)].fill(0);
            std::copy(record.begin(), record.end(), f.box().state().pages[size_t(page)].begin());
        }
        if (r.page10Fails) {
            boxsim::Fault fault;
            fault.target.direction = 0x11;
            fault.target.opcode = kOpcodeSetting;
            fault.target.operand = 10;
            fault.kind = boxsim::FaultKind::WrongEcho;
            // One-shot: only the first matching read fails.
            fault.remaining = 1;
            f.box().faults().add(fault);
        }
        // Restart makes the window read the prepared pages, so the combo boxes show what the box
        // holds.
        Restart(f);
        if (!r.page10Fails) {
            // Skipped when page 10 fails, since port 1's controls then hold no box value to check.
            for (const char* box : kNoItemBoxes)
                QVERIFY2(f.find<QComboBox>(box)->currentIndex() == -1, box);
        }

        for (const Step& step : r.steps)
            step(f);

        // The steps run with whatever DeviceReady start-up set, and the log covers everything they
        // sent.
        QCOMPARE(Show(f.requests()), Show(r.wire));
        QCOMPARE(f.window->messages, r.status);
        QVERIFY(f.prompt.shown.empty());
    }

    // What was sent is what the next start-up shows.
    void startUpShowsWhatWasSent() {
        WindowOnBox f(0);
        // All controls are set while DeviceReady is 0, so nothing is sent until the explicit sends
        // below.
        for (const std::vector<Step>* steps : {&kPort0, &kPort1, &kOsd, &kOsdTextAB})
            for (const Step& step : *steps)
                step(f);
        for (const Step& step : MacroBaseline())
            step(f);
        Choose("cmbMacro3A", 1)(f);
        Spin("sbMacro3B", 0.0003)(f);
        Spin("sbMacro4B", 4321)(f);
        Type("AVICustomText", "82:02:0d:4b:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd")(f);
        Type("VSICustomText", "81:01:05:71:03:0c:00:00:00")(f);
        // Set by hand so that the slots and clicks below send.
        DeviceReady = 1;
        QVERIFY(QMetaObject::invokeMethod(f.window.get(), "setPort0ScalePara"));
        QVERIFY(QMetaObject::invokeMethod(f.window.get(), "setPort1ScalePara"));
        // pbCreateIf fills HDRCustomText before ButWriteIF sends it; the text is saved below to
        // compare after restart.
        for (const char* button : {"pbOsdLoc", "pbCustomOsdLoc", "pbSetMacro", "ButWriteAVI", "ButWriteVSI",
                                   "pbCreateIf", "ButWriteIF"})
            f.find<QAbstractButton>(button)->click();
        // The OSD and port sends add no message on success, so four messages remain.
        QCOMPARE(f.window->messages.size(), 4);  // the success messages of the three infoframes and the macros
        const QString hdrText = f.find<QTextEdit>("HDRCustomText")->toPlainText();
        // These edits come after the sends. After Restart the test expects the sent values, not
        // these.
        Type("CECtext", "00:00")(f);
        Type("txtRs232", "00")(f);
        f.find<QAbstractButton>("cb4k60ModePort0")->setChecked(false);
        f.find<QAbstractButton>("cb4k30ModePort1")->setChecked(false);

        // Rebuilds the window on the same box, so each check below reads values start-up fetched
        // from the box.
        Restart(f);

        QVERIFY(f.find<QAbstractButton>("cb4k60ModePort0")->isChecked());
        QCOMPARE(f.find<QComboBox>("cmb1080p60Port0Cs")->currentIndex(), 6);
        QCOMPARE(f.find<QComboBox>("cmb1080p60Port0Scale")->currentIndex(), 1);
        QVERIFY(f.find<QAbstractButton>("cb4k30ModePort1")->isChecked());
        QCOMPARE(f.find<QComboBox>("cmb4k30Port1Cs")->currentIndex(), 4);
        QCOMPARE(f.find<QComboBox>("cmb4k60Port1Dc")->currentIndex(), 3);
        QCOMPARE(f.find<QSpinBox>("sbOsdLocX")->value(), 1920);
        QCOMPARE(f.find<QSpinBox>("sbOsdMask1Y0")->value(), 300);
        QVERIFY(f.find<QAbstractButton>("cbOsdCapVideoRXTX")->isChecked());
        QVERIFY(!f.find<QAbstractButton>("cbOsdCapVid")->isChecked());
        QCOMPARE(f.find<QTextEdit>("txtOsdRender")->toPlainText(), QStringLiteral("AB"));
        QVERIFY(f.find<QAbstractButton>("cbOsdCustomText")->isChecked());
        QCOMPARE(f.find<QComboBox>("cmbMacro3A")->currentIndex(), 1);
        QCOMPARE(f.find<QDoubleSpinBox>("sbMacro3B")->value(), 0.0003);
        QCOMPARE(f.find<QDoubleSpinBox>("sbMacro4B")->value(), 4321.0);
        QCOMPARE(f.find<QTextEdit>("AVICustomText")->toPlainText(), QStringLiteral("82:02:0d:4b:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd"));
        QCOMPARE(f.find<QTextEdit>("VSICustomText")->toPlainText(), QStringLiteral("81:01:05:71:03:0c:00:00:00"));
        QCOMPARE(f.find<QTextEdit>("HDRCustomText")->toPlainText(), hdrText);

        // And sent again as it came, byte for byte.
        f.find<QAbstractButton>("pbSetMacro")->click();
        // Only the macro send is expected after restart, so the single request is the record
        // rebuilt from what start-up showed.
        QCOMPARE(f.requests().size(), size_t(1));
        const Bytes macro = f.requests()[0];
        // Request bytes 24–31 are record bytes 15–22, past the 9-byte head: rule 3's metric 01,
        // threshold 0.0003 as 03 00, its byte 00, then rule 4's metric 00, threshold 4321 = 0x10E1
        // as E1 10 and 00.
        QCOMPARE(Bytes(macro.begin() + 24, macro.begin() + 32), Bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0xE1, 0x10, 0x00}));
    }

    void createHdrIfFromTheDefaults() {
        // DeviceReady 1, but pbCreateIf only rewrites the text box, as the empty log and message
        // list below confirm.
        WindowOnBox f(1);
        Choose("cmbHdrEotf", 0)(f);
        Choose("cmbHdrPrim", 0)(f);
        Spin("sbMaxLum", 4000)(f);
        Spin("sbMinLum", 0.005)(f);
        Spin("sbMaxCLL", 1000)(f);
        Spin("sbMaxFALL", 400)(f);
        f.forget();
        f.find<QAbstractButton>("pbCreateIf")->click();
        // Two-byte fields go low byte first: max luminance 4000 is a0:0f, min 0.005 is 50 units
        // 32:00, MaxCLL 1000 is e8:03 and MaxFALL 400 is 90:01. The text holds 30 bytes.
        const QString text = "87:01:1a:5b:00:00:98:3a:30:75:4c:1d:b8:0b:00:7d:74:40:13:3d:42:40:a0:0f:32:00:e8:03:90:01";
        QCOMPARE(f.find<QTextEdit>("HDRCustomText")->toPlainText(), text);
        QVERIFY(f.requests().empty());
        QVERIFY(f.window->messages.empty());

        // Min luminance 0.0003 is 3 units, not 2.
        Spin("sbMinLum", 0.0003)(f);
        Choose("cmbHdrPrim", 1)(f);
        f.find<QAbstractButton>("pbCreateIf")->click();
        QVERIFY(f.find<QTextEdit>("HDRCustomText")->toPlainText().startsWith("87:01:1a:"));
        QVERIFY(f.find<QTextEdit>("HDRCustomText")->toPlainText().endsWith(":a0:0f:03:00:e8:03:90:01"));
        QVERIFY(f.find<QTextEdit>("HDRCustomText")->toPlainText().contains(":34:21:aa:9b:"));

        // Sends the generated text as a record and then the W(40, 1) follow-up.
        f.find<QAbstractButton>("ButWriteIF")->click();
        const std::vector<Bytes> sent = f.requests();
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0].size(), size_t(39));
        // 0x24 is 36: "hdrif" plus the count plus 30 bytes. The count 0x1E is 30, and 9 + 30 gives
        // the 39-byte request.
        QCOMPARE(Bytes(sent[0].begin(), sent[0].begin() + 9),
                 Bytes({0x10, 0x24, 0xE5, 0x68, 0x64, 0x72, 0x69, 0x66, 0x1E}));
        QCOMPARE(sent[1], W(40, 1));
        unsigned sum = 0;
        // The 30 data bytes must sum to a multiple of 256, so whatever byte the generator uses to
        // balance the sum has to be right after the primaries changed.
        for (size_t i = 9; i < 39; ++i)
            sum += sent[0][i];
        QCOMPARE(sum % 256, 0u);
    }

    // "Min Brightness" gives its threshold box four decimals up to 6.5535; the
    // other metrics whole numbers up to 65535. A value that no longer fits is
    // rounded to the new decimals, then clamped.
    void thresholdFormatFollowsTheMetric() {
        WindowOnBox f(1);
        f.forget();
        // Each of the six rules goes through the same cycle of metric changes.
        for (int r = 0; r < 6; ++r) {
            auto* metric = f.find<QComboBox>(qPrintable(QString("cmbMacro%1A").arg(r)));
            auto* box = f.find<QDoubleSpinBox>(qPrintable(QString("sbMacro%1B").arg(r)));
            metric->setCurrentIndex(0);
            box->setValue(1000);

            // The value 1000 does not fit the 6.5535 maximum, so it is clamped to 6.5535.
            metric->setCurrentIndex(1);
            QCOMPARE(box->decimals(), 4);
            QCOMPARE(box->minimum(), 0.0);
            QCOMPARE(box->maximum(), 6.5535);
            QCOMPARE(box->singleStep(), 0.0001);
            QCOMPARE(box->value(), 6.5535);

            // Going back to whole numbers, 6.5535 is rounded to 0 decimals, giving 7, before the
            // clamp.
            metric->setCurrentIndex(2);
            QCOMPARE(box->decimals(), 0);
            QCOMPARE(box->minimum(), 0.0);
            QCOMPARE(box->maximum(), 65535.0);
            QCOMPARE(box->singleStep(), 1.0);
            QCOMPARE(box->value(), 7.0);

            box->setValue(0.0003);
            // With 0 decimals, 0.0003 rounds to 0.
            QCOMPARE(box->value(), 0.0);
            metric->setCurrentIndex(1);
            box->setValue(0.0003);
            QCOMPARE(box->value(), 0.0003);
            // Metric 0 has the whole-number format, the same as metric 2.
            metric->setCurrentIndex(0);
            QCOMPARE(box->decimals(), 0);
            QCOMPARE(box->maximum(), 65535.0);
            QCOMPARE(box->value(), 0.0);
        }
        // Changing formats must never send anything.
        QVERIFY(f.requests().empty());
    }

    // Every threshold, as start-up shows it in either format, goes back as it came.
    void everyThresholdSurvives() {
        WindowOnBox f(1);
        const char* const metric[] = {"cmbMacro0A", "cmbMacro1A", "cmbMacro2A",
                                      "cmbMacro3A", "cmbMacro4A", "cmbMacro5A"};
        QDoubleSpinBox* threshold[6];
        for (int r = 0; r < 6; ++r)
            threshold[r] = f.find<QDoubleSpinBox>(qPrintable(QString("sbMacro%1B").arg(r)));
        auto* send = f.find<QAbstractButton>("pbSetMacro");
        // Runs the fractional format (metric 1) first, then whole numbers (metric 0), across every
        // threshold 0 to 65535.
        for (int mode : {1, 0}) {
            for (const char* m : metric)
                Choose(m, mode)(f);
            // Six rules take six consecutive values per send, so about 10923 sends per mode cover
            // the range. Values past 65535 are clamped, so the last step repeats 65535.
            for (int first = 0; first <= 65535; first += 6) {
                for (int r = 0; r < 6; ++r)
                    threshold[r]->setValue(mode == 1 ? std::min(first + r, 65535) * 0.0001 : std::min(first + r, 65535));
                f.forget();
                send->click();
                // Reads the request straight from the box's log; forget() just before the click
                // leaves this send as the last entry.
                const Bytes& record = f.box().log().entries().back().request;
                for (int r = 0; r < 6; ++r) {
                    // Rule r's threshold sits low byte first at record bytes 4 + 4r and 5 + 4r,
                    // after the 9-byte head.
                    const int sent = record[size_t(9 + 4 + 4 * r)] | record[size_t(9 + 5 + 4 * r)] << 8;
                    if (sent != std::min(first + r, 65535))
                        QFAIL(qPrintable(QString("metric %1: %2 went out as %3").arg(mode).arg(first + r).arg(sent)));
                }
            }
        }
    }
};

// Generates main(), which creates the application object that the widgets need and runs every
// private slot of TestSenders.
QTEST_MAIN(TestSenders)
#include "tst_senders.moc"
