// Start-up of the real window against the in-process simulated box: what
// goes on the wire, the three outcomes, and the controls loaded from the
// box's records.
#include <QtTest>

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>

#include <memory>
#include <optional>
#include <vector>

#include "boxsim/box.h"
#include "boxsim/inprocess_box.h"
#include "devicelink/device_requests.h"
#include "mainwindow.h"
#include "mainwindow/pcb_revision.h"
#include "platform/desktop.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "platform/usb_backend.h"
#include "poll_timer.h"
#include "mainwindow/scripted_prompt.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 57 combo boxes of the window.
const QStringList kComboBoxes = {
    "cmbBaudRate", "cmbOledMenuPage", "cmb4k60Port0Cs", "cmb4k60Port0Dc", "cmb4k30Port0Cs", "cmb4k30Port0Dc",
    "cmb1080p60Port0Scale", "cmb1080p60Port0Cs", "cmb1080p60Port0Dc", "cmb1080p30Port0Scale",
    "cmb1080p30Port0Cs", "cmb1080p30Port0Dc", "cmb4k60Port1Cs", "cmb4k60Port1Dc", "cmb4k30Port1Cs",
    "cmb4k30Port1Dc", "cmb4k60Port1Scale", "cmb1080p60Port1Cs", "cmb1080p60Port1Dc", "cmb4k30Port1Scale",
    "cmb1080p30Port1Cs", "cmb1080p30Port1Dc", "cmbPreset4k30", "cmbPreset4k60", "cmbPreset4k60Hdr",
    "cmbInputSel", "cmBEdid", "cmbEdidTop", "cmbLa", "cmbEdidAlgo", "cmbHdrEotf", "cmbHdrPrim", "cmbHdrWp",
    "cmbMacroHdr10Mode", "cmbJvcPm0", "cmbJvcPm1", "cmbJvcPm2", "cmbJvcPm3", "cmbJvcPm4", "cmbJvcPm5",
    "cmbJvcPm6", "cmbJvcPm7", "cmbJvcPm8", "cmbJvcPm9", "cmbMacro0A", "cmbMacro1A", "cmbMacro2A",
    "cmbMacro3A", "cmbMacro4A", "cmbMacro5A", "cmbMacro0C", "cmbMacro1C", "cmbMacro2C", "cmbMacro3C",
    "cmbMacro4C", "cmbMacro5C", "cmbMacro6C"};
// Expected item count of each combo box, matched by position with kComboBoxes; the check loop
// indexes this list with kComboBoxes' indices, so both lists must stay in the same order and this
// one must be at least as long.
const QList<int> kComboSizes = {4, 5, 9, 5, 9, 5, 2, 9, 5, 2, 9, 5, 9, 5, 9, 5, 2, 7, 5, 2, 7, 5, 4, 4, 5,
                                4, 100, 101, 2, 5, 4, 3, 1, 4, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 3, 3,
                                3, 3, 3, 3, 22, 22, 22, 22, 22, 22, 22};

// A connected start-up: the PCB query, the thirteen page reads with their
// reply lengths, one settings refresh and one status readout, the EDID
// presented on RX0, and nothing else.
const std::vector<Bytes> kStartupRequests = {
    {0x11, 0x02, 0xB9, 0x00},
    {0x11, 27, 0xE0, 0},  {0x11, 33, 0xE0, 14}, {0x11, 19, 0xE0, 15}, {0x11, 33, 0xE0, 16},
    {0x11, 18, 0xE0, 9},  {0x11, 18, 0xE0, 10}, {0x11, 30, 0xE0, 11}, {0x11, 64, 0xE0, 12},
    {0x11, 64, 0xE0, 1},  {0x11, 64, 0xE0, 2},  {0x11, 64, 0xE0, 5},  {0x11, 64, 0xE0, 6},
    {0x11, 41, 0xE0, 65},
    {0x11, 64, 0xE1},     {0x11, 30, 0xE0, 11}, {0x11, 64, 0xE0, 12},
    {0x11, 60, 0xE0, 1},  {0x11, 60, 0xE0, 2},  {0x11, 60, 0xE0, 5},  {0x11, 60, 0xE0, 6},
    {0x11, 60, 0xE0, 7},  {0x11, 60, 0xE0, 8},  {0x11, 33, 0xE0, 3},  {0x11, 33, 0xE0, 4},
    {0x11, 33, 0xE0, 17}, {0x11, 33, 0xE0, 20}, {0x11, 33, 0xE0, 21}, {0x11, 33, 0xE0, 22},
    {0x11, 33, 0xE0, 23}, {0x11, 19, 0xE0, 18}, {0x11, 33, 0xE0, 19}, {0x11, 28, 0xE0, 13},
    {0x10, 0x01, 0xB7},
    {0x11, 0x10, 0xB0, 0x00}, {0x11, 0x10, 0xB0, 0x10}, {0x11, 0x10, 0xB0, 0x20}, {0x11, 0x10, 0xB0, 0x30},
    {0x11, 0x10, 0xB0, 0x40}, {0x11, 0x10, 0xB0, 0x50}, {0x11, 0x10, 0xB0, 0x60}, {0x11, 0x10, 0xB0, 0x70},
    {0x11, 0x10, 0xB0, 0x80}, {0x11, 0x10, 0xB0, 0x90}, {0x11, 0x10, 0xB0, 0xA0}, {0x11, 0x10, 0xB0, 0xB0},
    {0x11, 0x10, 0xB0, 0xC0}, {0x11, 0x10, 0xB0, 0xD0}, {0x11, 0x10, 0xB0, 0xE0}, {0x11, 0x10, 0xB0, 0xF0},
};

// Page data as the box keeps it: reply byte i + 2 is data byte i.
void PutPage(boxsim::Box& box, unsigned page, std::initializer_list<int> data, size_t at = 0) {
    // Clears the whole stored page before writing, so a second PutPage or PutText on the same page
    // erases the first; bytes go in from `at` onward, and the caller keeps them inside the page.
    boxsim::PageData& p = box.state().pages[page];
    p.fill(0);
    for (int byte : data)
        p[at++] = uint8_t(byte);
}

// Zero-fills the page, then copies every byte of `text`, embedded zeros included, from `at`; the
// byte after the text stays zero when it fits, which ends the text as the window reads it.
void PutText(boxsim::Box& box, unsigned page, size_t at, const QByteArray& text) {
    boxsim::PageData& p = box.state().pages[page];
    p.fill(0);
    for (int i = 0; i < text.size(); ++i)
        p[at + size_t(i)] = uint8_t(text[i]);
}

// Matches the page reads of start-up, whose requests are 0x11, a length, 0xE0, page (see
// kStartupRequests), so the named page gets no reply while every other request is answered.
boxsim::Fault NoAnswerToPage(int page) {
    boxsim::Fault fault;
    fault.target.direction = 0x11;
    fault.target.opcode = 0xE0;
    fault.target.operand = page;
    fault.kind = boxsim::FaultKind::NoAnswer;
    return fault;
}

// The EDID read that ends start-up fails quietly at its first block, so that
// the message a test looks for stays in the status bar.
// Every status message of the windows made while it lives, start-up's
// included, which later messages hide from the status bar. A status bar is
// watched from the first event it gets once it is whole.
class StatusLog : public QObject {
public:
    // Installed on the application, so it sees events sent to any object, including the status bar
    // of a window built after it; a test must therefore create the log before its MainWindow.
    StatusLog() { qApp->installEventFilter(this); }
    ~StatusLog() override { qApp->removeEventFilter(this); }
    QStringList messages;

    // Connects each status bar once, on the first event it receives, and keeps only non-empty
    // texts, since clearing a message emits an empty one. It returns false, so every event still
    // reaches its target.
    bool eventFilter(QObject* watched, QEvent*) override {
        auto* bar = qobject_cast<QStatusBar*>(watched);
        if (bar && !bars_.contains(bar)) {
            bars_ << bar;
            connect(bar, &QStatusBar::messageChanged, this, [this](const QString& text) {
                if (!text.isEmpty())
                    messages << text;
            });
        }
        return false;
    }

private:
    // Bars already connected; the list only stops a second connection, which would record each
    // message twice.
    QList<QStatusBar*> bars_;
};

}  // namespace

// Each test builds a MainWindow against a box on the in-process bus, then inspects its widgets,
// the box's request log and the globals DeviceReady, PcbRevision and PollTimerRunning.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<platform::FakeClock> clock;
    std::shared_ptr<usb::InProcessBus> bus;
    std::shared_ptr<boxsim::InProcessBox> device;
    std::optional<ScriptedPrompt> prompt;
    // Owner-less warnings and prompted boxes, in the order shown.
    QStringList events;

    // Looks the widget up by object name and aborts the whole run with qFatal when it is missing,
    // so a renamed widget fails loudly instead of giving a null pointer.
    template <typename T>
    static T* child(MainWindow& w, const char* name) {
        T* widget = w.findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    // A box with every page blank, so each test states what it relies on.
    void attachBox() {
        // Resetting the state to a default BoxState blanks every page before the box is put on the
        // bus; a test that skips this call, like noBox, has no box on the bus at all.
        device = std::make_shared<boxsim::InProcessBox>();
        box().state() = boxsim::BoxState{};
        bus->attach(device);
    }

    // Valid only after attachBox has set `device`.
    boxsim::Box& box() { return device->box(); }

    // Collects the request bytes of each log entry in send order, so comparing with
    // kStartupRequests checks count and order as well as content.
    std::vector<Bytes> requests() {
        std::vector<Bytes> all;
        for (const boxsim::LogEntry& entry : box().log().entries())
            all.push_back(entry.request);
        return all;
    }

private slots:
    // Runs before every test. Any warning about a failed connect or a missing slot or signal fails
    // the test, which catches broken connections in the window. DeviceReady and PcbRevision are
    // reset here because they outlive each window. Prompts and owner-less warnings write to one
    // list, which keeps their relative order.
    void init() {
        QTest::failOnWarning(QRegularExpression("QObject::connect|No such (slot|signal)"));
        clock = std::make_unique<platform::FakeClock>(1000, 1);
        bus = usb::UseInProcessBus();
        device.reset();
        DeviceReady = 0;
        PcbRevision = 0;
        prompt.emplace();
        events.clear();
        prompt->events = &events;
        platform::SetOwnerlessWarning([this](const std::string& text) { events << QString::fromStdString(text); });
    }

    // Undoes init: drops the prompt, the warning hook and the USB backend, so nothing from this
    // test reaches the next.
    void cleanup() {
        prompt.reset();
        platform::SetOwnerlessWarning(nullptr);
        usb::SetBackend(nullptr);
        clock.reset();
    }

    void connectedStartupReadsThePagesRefreshesOnceAndWritesNothing() {
        attachBox();
        box().state().pcbRevision = 3;
        for (size_t i = 0; i < 256; ++i)
            box().state().presentedEdid[0][i] = uint8_t(i);
        MainWindow w;

        // Exact match: any extra request, a write included, makes this fail.
        QCOMPARE(requests(), kStartupRequests);
        const QStringList edidLines = child<QTextEdit>(w, "EDIDtext")->toPlainText().split('\n');
        QCOMPARE(edidLines.size(), 17);
        QCOMPARE(edidLines[0], QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
        QCOMPARE(edidLines[15], QStringLiteral("F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF"));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("RX EDID values read."));
        QCOMPARE(int(PcbRevision), 3);
        QCOMPARE(int(DeviceReady), 1);
        QCOMPARE(PollTimerRunning, 1);
        // Exactly one timer is registered on the window: the poll timer, every 2000 ms.
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&w);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers[0].timerId, PollTimerId);
        QCOMPARE(timers[0].interval, 2000);
        QCOMPARE(child<QLabel>(w, "lblGuiVer")->text(), QStringLiteral("GUI: 1.31"));
        QCOMPARE(child<QTextEdit>(w, "CECtext")->toPlainText(), QStringLiteral("ef:36"));
        QCOMPARE(child<QTextEdit>(w, "txtRs232")->toPlainText(), QStringLiteral("21:89:01:50:4d:50:4d:30:43:0a"));
        // An item count that differs shows that a combo was filled twice or not at all.
        for (int i = 0; i < kComboBoxes.size(); ++i)
            QCOMPARE(child<QComboBox>(w, kComboBoxes[i].toLatin1())->count(), kComboSizes[i]);
        QCOMPARE(child<QComboBox>(w, "cmbHdrEotf")->currentText(), QStringLiteral("SMPTE ST 2084"));
        QCOMPARE(child<QComboBox>(w, "cmbHdrPrim")->currentText(), QStringLiteral("DCI P3"));
    }

    // Every control start-up sets fires its slots, with the metric combos on
    // "Min Brightness" and every scaler combo moved; none may reach the box.
    void startupChangesSendNoSetting() {
        // Pages 9, 10, 11, 12 and 65 hold values that move controls away from their defaults, so
        // their change slots run during start-up; the request log must still equal the read-only
        // start-up sequence.
        attachBox();
        PutPage(box(), 9, {1, 1, 0x02, 0x03, 1, 1, 0x06, 0x04, 1, 1, 0x12, 0x05, 1, 1, 0x18, 0x01});
        PutPage(box(), 10, {1, 1, 0x09, 0x03, 1, 1, 0x0F, 0x04, 1, 1, 0x02, 0x05, 1, 1, 0x06, 0x01});
        PutPage(box(), 11, {1, 1, 3, 9, 9, 3, 0xFF, 9, 9, 1});
        PutPage(box(), 12, {3, 3, 0, 0, 0, 0, 'A', 'B', 'C'});
        PutPage(box(), 65, {3, 2, 0x7F, 1, 1, 0, 3, 1, 1, 0, 3, 1, 1, 0, 3, 1, 1, 0, 3, 1, 1, 0, 3, 1, 1, 0, 3,
                           4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        MainWindow w;

        QCOMPARE(requests(), kStartupRequests);
        // Row 5 of page 65 has metric byte 1, which gives the threshold four decimals, as row 0
        // shows in macros.
        QCOMPARE(child<QDoubleSpinBox>(w, "sbMacro5B")->decimals(), 4);
        QCOMPARE(child<QComboBox>(w, "cmb1080p30Port1Cs")->currentIndex(), 2);
    }

    // No attachBox, so the bus has no device: the window only shows the connect message, leaves
    // every combo empty and raises no prompt or warning.
    void noBox() {
        MainWindow w;
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("NO QUELTA CONNECTED. CONNECT USB AND RESTART"));
        for (const QString& name : kComboBoxes)
            QCOMPARE(child<QComboBox>(w, name.toLatin1())->count(), 0);
        QCOMPARE(child<QLabel>(w, "lblFwVer")->text(), QStringLiteral("FW Version:"));
        QCOMPARE(child<QLabel>(w, "lblGuiVer")->text(), QStringLiteral("GUI Version:"));
        QCOMPARE(int(DeviceReady), 0);
        QCOMPARE(PollTimerRunning, 0);
        QVERIFY(events.isEmpty());
    }

    void openFailed() {
        attachBox();
        // With opening set to fail, start-up sends nothing; the warning text and the prompted box
        // land in `events` in the order shown.
        box().faults().setOpenFailures(-1);
        prompt->expectMessage(QMessageBox::Ok);
        MainWindow w;
        QCOMPARE(events, (QStringList{"Usb device open error!", "QUELTA Utility: Hardware not found"}));
        QVERIFY(prompt->shown.at(0).kind == PromptKind::Warning);
        QVERIFY(requests().empty());
        QCOMPARE(w.statusBar()->currentMessage(), QString());
        QCOMPARE(int(PcbRevision), 0);
        QCOMPARE(child<QComboBox>(w, "cmbInputSel")->count(), 0);
        QCOMPARE(child<QLabel>(w, "lblRx0Info")->text(), QStringLiteral("RX:"));
        QCOMPARE(int(DeviceReady), 0);
        QCOMPARE(PollTimerRunning, 0);
    }

    void pcbQueryWithAWrongEcho() {
        attachBox();
        box().state().pcbRevision = 3;
        // The fault targets opcode 0xB9, the PCB query that opens kStartupRequests. PcbRevision
        // then stays 0 though the box holds 3, and "..." is shown, but start-up still finishes
        // with DeviceReady set. The log is needed because later messages replace "..." in the bar.
        boxsim::Fault fault;
        fault.target.opcode = 0xB9;
        fault.kind = boxsim::FaultKind::WrongEcho;
        box().faults().add(fault);
        StatusLog log;
        MainWindow w;
        QCOMPARE(int(PcbRevision), 0);
        QVERIFY(log.messages.contains(QStringLiteral("...")));
        QCOMPARE(int(DeviceReady), 1);
    }

    // Page texts start at data byte 4, except the firmware text on page 0. Bytes after a zero are
    // ignored ("ZZ"), and byte 0xB0 is read as Latin-1.
    void textsAndLabels() {
        attachBox();
        PutText(box(), 0, 0, QByteArray("FW 2.07\0ZZ", 10));
        PutText(box(), 1, 4, "3840x2160p60 YCbCr420 8b");
        PutText(box(), 5, 4, "4K60 out");
        PutText(box(), 6, 4, QByteArray("1080p \xb0", 7));
        // OSD text record: count 5 takes H, 0, E, L, L, and the zero adds nothing, so "HELL" is
        // shown. Flag byte 0x02 checks cbOsdCustomText.
        PutPage(box(), 12, {5, 0x02, 0, 20, 0, 20, 'H', 0, 'E', 'L', 'L', 'O'});
        PutPage(box(), 14, {0x87, 0x02, 0x1A, 0x00, 1, 2});  // version differs
        // AVI length 13 gives 4 header bytes plus 13 data bytes, 17 pairs; the trailing zeros up
        // to byte 17 are part of it.
        PutPage(box(), 15, {0x82, 0x02, 0x0D, 0x3C, 0x10, 0xE8, 0x68, 0x61, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // VSI length 0xFF is cut at 31 pairs: the header and the data bytes 1 through 0x1B.
        PutPage(box(), 16, {0x81, 0x01, 0xFF, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
        MainWindow w;
        QCOMPARE(child<QLabel>(w, "lblFwVer")->text(), QStringLiteral("FW 2.07"));
        QCOMPARE(child<QLabel>(w, "lblRx0Info")->text(), QStringLiteral("RX0: 3840x2160p60 YCbCr420 8b"));
        QCOMPARE(child<QLabel>(w, "lblTx0Info")->text(), QStringLiteral("TX0: 4K60 out"));
        QCOMPARE(child<QLabel>(w, "lblTx1Info")->text(), QString::fromLatin1("TX1: 1080p \xb0"));
        QCOMPARE(child<QCheckBox>(w, "cbOsdCustomText")->isChecked(), true);
        QCOMPARE(child<QTextEdit>(w, "txtOsdRender")->toPlainText(), QStringLiteral("HELL"));
        QCOMPARE(child<QTextEdit>(w, "HDRCustomText")->toPlainText(), QString());
        QCOMPARE(child<QTextEdit>(w, "AVICustomText")->toPlainText(),
                 QStringLiteral("82:02:0d:3c:10:e8:68:61:00:00:00:00:00:00:00:00:00"));
        QCOMPARE(child<QTextEdit>(w, "VSICustomText")->toPlainText(),
                 QStringLiteral("81:01:ff:aa:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d:0e:0f:10:11:12:13:14:15:16:17:"
                                "18:19:1a:1b"));
    }

    // Only text beginning with "FW" is shown; anything else leaves the label empty rather than
    // showing the raw page.
    void firmwareTextNotStartingWithFwLeavesTheLabelEmpty() {
        attachBox();
        PutText(box(), 0, 0, "V 2.07");
        MainWindow w;
        QCOMPARE(child<QLabel>(w, "lblFwVer")->text(), QString());
    }

    // A page that does not come shows "..." and leaves its controls; the
    // other pages still load and start-up runs to its end.
    void failedReadsLeaveTheirControls() {
        // Pages 0 and 11 hold data, but their reads get no answer, so the label stays empty,
        // cbOsdEn stays unchecked and sbOsdLocX keeps 1, its value when nothing loads. Page 5
        // still fills lblTx0Info.
        attachBox();
        PutText(box(), 0, 0, "FW 2.07");
        PutPage(box(), 11, {1, 1, 3, 9, 9, 3, 0xFF});
        PutText(box(), 5, 4, "4K60 out");
        box().faults().add(NoAnswerToPage(0));
        box().faults().add(NoAnswerToPage(11));
        StatusLog log;
        MainWindow w;
        QCOMPARE(child<QLabel>(w, "lblFwVer")->text(), QString());
        QCOMPARE(child<QCheckBox>(w, "cbOsdEn")->isChecked(), false);
        QCOMPARE(child<QSpinBox>(w, "sbOsdLocX")->value(), 1);
        QCOMPARE(child<QLabel>(w, "lblTx0Info")->text(), QStringLiteral("TX0: 4K60 out"));
        QVERIFY(log.messages.contains(QStringLiteral("...")));
        QCOMPARE(int(DeviceReady), 1);
        QCOMPARE(PollTimerRunning, 1);
    }

    void osdParameters() {
        attachBox();
        // Bytes 0..5 are enable, mask, mask rate, foreground, background and background rate. 0x81
        // sets capture bits 0 and 7, then come fade 200, gray 15 and the ignore byte. The
        // big-endian pairs from byte 16 give 0x012C=300, 0x0438=1080, 0x0780=1920, 1, 0 and
        // 0x021C=540.
        PutPage(box(), 11, {1, 0, 5, 31, 2, 7, 0x81, 200, 15, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x2C, 0x04, 0x38,
                           0x07, 0x80, 0x00, 0x01, 0x00, 0x00, 0x02, 0x1C});
        MainWindow w;
        QCOMPARE(child<QCheckBox>(w, "cbOsdEn")->isChecked(), true);
        QCOMPARE(child<QCheckBox>(w, "cbOsdMask1")->isChecked(), false);
        QCOMPARE(child<QSpinBox>(w, "sbOsdMask1Rate")->value(), 5);
        QCOMPARE(child<QSpinBox>(w, "sbOsdColorFg")->value(), 31);
        QCOMPARE(child<QSpinBox>(w, "sbOsdColorBg")->value(), 2);
        QCOMPARE(child<QSpinBox>(w, "sbOsdColorBgRate")->value(), 7);
        const char* capture[] = {"cbOsdCapSpd", "cbOsdCapVid", "cbOsdCapVidIf", "cbOsdCapHdr",
                                 "cbOsdCapHdrIf", "cbOsdCapAud", "cbOsdCapHdrSource", "cbOsdCapVideoRXTX"};
        for (int bit = 0; bit < 8; ++bit)
            QCOMPARE(child<QCheckBox>(w, capture[bit])->isChecked(), bit == 0 || bit == 7);
        QCOMPARE(child<QSpinBox>(w, "sbOsdFadeValue")->value(), 200);
        QCOMPARE(child<QSpinBox>(w, "sbOsdMask1GrayScale")->value(), 15);
        QCOMPARE(child<QCheckBox>(w, "cbOsdIgnoreMetadata")->isChecked(), true);
        QCOMPARE(child<QSpinBox>(w, "sbOsdLocX")->value(), 300);
        QCOMPARE(child<QSpinBox>(w, "sbOsdLocY")->value(), 1080);
        QCOMPARE(child<QSpinBox>(w, "sbOsdMask1X0")->value(), 1920);
        QCOMPARE(child<QSpinBox>(w, "sbOsdMask1Y0")->value(), 1);
        QCOMPARE(child<QSpinBox>(w, "sbOsdMask1X1")->value(), 0);
        QCOMPARE(child<QSpinBox>(w, "sbOsdMask1Y1")->value(), 540);
    }

    void macros() {
        attachBox();
        // Flags 0x03 check both enable boxes, HDR10 mode is 2, and rules 0x41 enable rules 0 and
        // 6. Each row is metric, threshold low byte, high byte, mode, so 0x01F4=500. These are
        // followed by the else mode 19, delay 30 and content modes 1..10.
        PutPage(box(), 65, {0x03, 2, 0x41,
                           1, 0xF4, 0x01, 7,   0, 0xF4, 0x01, 8,
                           2, 0xFF, 0xFF, 21,  1, 0xFF, 0xFF, 0,
                           0, 0, 0, 0,         0, 0, 0, 0,
                           19, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        MainWindow w;
        QCOMPARE(child<QCheckBox>(w, "cbJvcMacroEn")->isChecked(), true);
        QCOMPARE(child<QCheckBox>(w, "cbJvcMacroRefresh")->isChecked(), true);
        QCOMPARE(child<QComboBox>(w, "cmbMacroHdr10Mode")->currentIndex(), 2);
        QCOMPARE(child<QCheckBox>(w, "cbMacro0En")->isChecked(), true);
        QCOMPARE(child<QCheckBox>(w, "cbMacro1En")->isChecked(), false);
        QCOMPARE(child<QCheckBox>(w, "cbMacro6En")->isChecked(), true);

        auto* row0 = child<QDoubleSpinBox>(w, "sbMacro0B");
        QCOMPARE(row0->decimals(), 4);
        // Metric 1 shows the threshold in ten-thousandths: 500 becomes 0.05 with four decimals;
        // metric 0 in row 1 leaves 500 as it is.
        QCOMPARE(row0->value(), 0.05);
        QCOMPARE(row0->text(), QStringLiteral("0.0500"));
        auto* row1 = child<QDoubleSpinBox>(w, "sbMacro1B");
        QCOMPARE(row1->decimals(), 0);
        QCOMPARE(row1->value(), 500.0);
        QCOMPARE(child<QDoubleSpinBox>(w, "sbMacro2B")->value(), 65535.0);
        // 65535 in ten-thousandths is the top of the four-decimal range.
        QCOMPARE(child<QDoubleSpinBox>(w, "sbMacro3B")->value(), 6.5535);
        QCOMPARE(child<QDoubleSpinBox>(w, "sbMacro3B")->maximum(), 6.5535);

        const char* modes[] = {"cmbMacro0C", "cmbMacro1C", "cmbMacro2C", "cmbMacro3C", "cmbMacro6C"};
        const int expected[] = {7, 8, 21, 0, 19};
        // The last mode checked comes from the else byte (19) and goes to cmbMacro6C; rows 4 and 5
        // are not checked.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(child<QComboBox>(w, modes[i])->currentIndex(), expected[i]);
        // cmbJvcPm k takes content byte k, so bytes 1..10 give indexes 1..10.
        QCOMPARE(child<QSpinBox>(w, "sbJvcDelay")->value(), 30);
        for (int k = 0; k < 10; ++k)
            QCOMPARE(child<QComboBox>(w, QByteArray("cmbJvcPm") + QByteArray::number(k))->currentIndex(), k + 1);
    }

    // The metric's slot rounds to the new decimals, then clamps to the new range.
    void thresholdFollowsItsMetric() {
        // Blank pages leave metric 0, so setting 1000 keeps 1000. Switching to metric 1 clamps it
        // to 6.5535. Switching back rounds that to 7 at zero decimals and restores the 65535 top.
        attachBox();
        MainWindow w;
        box().log().clear();  // start-up's own EDID prepare is a write
        auto* metric = child<QComboBox>(w, "cmbMacro0A");
        auto* threshold = child<QDoubleSpinBox>(w, "sbMacro0B");
        threshold->setValue(1000);
        metric->setCurrentIndex(1);
        QCOMPARE(threshold->decimals(), 4);
        QCOMPARE(threshold->singleStep(), 0.0001);
        QCOMPARE(threshold->value(), 6.5535);
        metric->setCurrentIndex(0);
        QCOMPARE(threshold->decimals(), 0);
        QCOMPARE(threshold->maximum(), 65535.0);
        QCOMPARE(threshold->value(), 7.0);
        // After the log is cleared, any request whose first byte is not 0x11 counts as a setting
        // sent by the slots.
        for (const Bytes& request : requests())
            QVERIFY2(request[0] == 0x11, "the metric slots sent something");
    }

    void scalerGrid() {
        attachBox();
        // Page 9 feeds port 0 and page 10 port 1. Each holds four groups of four bytes for 4k60,
        // 4k30, 1080p60 and 1080p30: enable, scale choice, colour-space code, deep-colour code.
        PutPage(box(), 9, {1, 0, 0x23, 0x06, 0, 1, 0x12, 0x03, 1, 1, 0x21, 0x02, 0, 0, 0x77, 0x05});
        PutPage(box(), 10, {1, 1, 0x18, 0x04, 0, 0, 0x09, 0x05, 1, 0, 0x1B, 0x01, 1, 0, 0x0F, 0x00});
        MainWindow w;
        struct Row {
            const char* box;
            int index;
        };
        // cmb1080p60Port1Cs has seven items, and code 0x1B decodes to index 7 (see
        // scaleParamRecord), one past the end, so the combo is left at -1.
        const Row combos[] = {
            {"cmb4k60Port0Cs", 0},       {"cmb4k60Port0Dc", 0},       {"cmb4k30Port0Cs", 3},
            {"cmb4k30Port0Dc", 2},       {"cmb1080p60Port0Scale", 1}, {"cmb1080p60Port0Cs", 8},
            {"cmb1080p60Port0Dc", 1},    {"cmb1080p30Port0Scale", 0}, {"cmb1080p30Port0Cs", 0},
            {"cmb1080p30Port0Dc", 4},    {"cmb4k60Port1Scale", 1},    {"cmb4k60Port1Cs", 4},
            {"cmb4k60Port1Dc", 3},       {"cmb4k30Port1Scale", 0},    {"cmb4k30Port1Cs", 5},
            {"cmb4k30Port1Dc", 4},       {"cmb1080p60Port1Cs", -1},   {"cmb1080p60Port1Dc", 1},
            {"cmb1080p30Port1Cs", 6},    {"cmb1080p30Port1Dc", 1},
        };
        for (const Row& row : combos)
            QVERIFY2(child<QComboBox>(w, row.box)->currentIndex() == row.index, row.box);
        const Row checks[] = {{"cb4k60ModePort0", 1},    {"cb4k30ModePort0", 0},    {"cb1080p60ModePort0", 1},
                              {"cb1080p30ModePort0", 0}, {"cb4k60ModePort1", 1},    {"cb4k30ModePort1", 0},
                              {"cb1080p60ModePort1", 1}, {"cb1080p30ModePort1", 1}};
        for (const Row& row : checks)
            QVERIFY2(child<QCheckBox>(w, row.box)->isChecked() == bool(row.index), row.box);
    }
};

// QTEST_MAIN creates a full application, which the widgets of MainWindow need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
