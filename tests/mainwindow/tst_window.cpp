// The window object: its slots, its start without a box or with a box that
// will not open, its close, File > Exit and the About box.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "devicelink/device_requests.h"
#include "support/scripted_device.h"
#include "devicelink/usb_transport.h"
#include "gui_version.h"
#include "mainwindow.h"
#include "platform/desktop.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "poll_timer.h"
#include "scripted_prompt.h"

namespace {

// Signatures of the methods MainWindow itself declares, in declaration order.
// declaresTheSlotsInOrder matches them one by one against the meta-object: the same count, each
// one a slot, and only the first one public.
const char* const kSlots[] = {
    "on_ProgressChange(int,int)", "SaveEDIDtoFile()", "LoadEDIDfromFile()", "FileExit()", "FileAbout()",
    "ReadEDID()", "WriteEDID()", "WriteCEC()", "CalculateChkSum()", "SetActivePort()", "SetAutoSwitch()",
    "SetHDCP_Version()", "SetEDID_Mode()", "SetEPState()", "setPreset4k30Mode()", "setPreset4k60Mode()",
    "setPreset4k60HdrMode()", "setAutoScaleNoUpscale()", "setAviCustom()", "setHdrCustom()", "setVsiCustom()",
    "setAviDisable()", "setHdrDisable()", "setVsiDisable()", "setAudioFlags()", "forceHdr()", "setSwPriority()",
    "changeCustomEdid()", "sendHDR()", "createHdrIf()", "sendAVI()", "sendVsi()", "setDolbyVision()", "setOled()",
    "setLogoLed()", "setOledReverse()", "setOledMenuPage()", "setOledRotate()", "setOledFade()",
    "setOsdCustomText()", "setOsdParam()", "setDvBlock()", "setHotPlug()", "setAudioVolBassTreb()",
    "setMuteAudioBot()", "on_cmbMacro0A_currentIndexChanged()", "on_cmbMacro1A_currentIndexChanged()",
    "on_cmbMacro2A_currentIndexChanged()", "on_cmbMacro3A_currentIndexChanged()",
    "on_cmbMacro4A_currentIndexChanged()", "on_cmbMacro5A_currentIndexChanged()", "setBt2020()", "factoryReset()",
    "setYUV()", "setCEC()", "setArcHbr()", "setCecLa()", "readTvEdidA()", "readTvEdidB()", "readRxTopEdid()",
    "readRxBotEdid()", "set3D()", "setEdidAlgo()", "setPort0ScalePara()", "setPort1ScalePara()", "setAutoScale()",
    "LoadParvelinEpStateFromFile()", "SaveParvelinEpStateToFile()", "setBaudRate()", "setMacro()",
    "setJvcRs232()", "setHtpcMode()",
};

// The status-bar text the window shows after starting without a box.
// buildsWithoutConnectionWarning and startsWithoutBox compare against it exactly.
const QString kNoBoxText = QStringLiteral("NO QUELTA CONNECTED. CONNECT USB AND RESTART");

// Runs the event loop until `action` ends it; a loop that does not end
// returns 99.
int RunLoopAfter(const std::function<void()>& action) {
    // A zero-delay single shot runs `action` only once exec() below is running, so a close or exit
    // it causes ends a live loop instead of returning early.
    QTimer::singleShot(0, action);
    QTimer guard;
    guard.setSingleShot(true);
    // If the loop is still running after 5000 ms, it is ended with 99, so a loop that never ends
    // fails the caller's compare with 0 instead of blocking the run.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    return QCoreApplication::exec();
}

// True only when the window has at least one combo box and every one of them has zero items. A
// window with no combo boxes gives false, so the check cannot pass on an empty list.
bool AllCombosEmpty(const MainWindow& window) {
    const auto combos = window.findChildren<QComboBox*>();
    return !combos.isEmpty() &&
           std::all_of(combos.begin(), combos.end(), [](QComboBox* c) { return c->count() == 0; });
}

}  // namespace

// Each test gets a fresh in-process bus in bus_. events_ collects ownerless warnings, and also
// prompt entries when a test points the prompt at it, so their relative order can be compared.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void declaresTheSlotsInOrder();
    void buildsWithoutConnectionWarning();
    void startsWithoutBox();
    void openFailureWarnsTwiceBeforeTheWindow();
    void closeEndsTheLoop_data();
    void closeEndsTheLoop();
    void teardownKeepsTheFormThroughTheCloseWarning();
    void aboutBox();

private:
    std::shared_ptr<usb::InProcessBus> bus_;
    QStringList events_;
};

void WindowTest::init() {
    bus_ = usb::UseInProcessBus();
    events_.clear();
    // Each warning is prefixed with "ownerless: " to tell it apart from prompt entries in the same
    // list.
    platform::SetOwnerlessWarning([this](const std::string& text) {
        events_ << QStringLiteral("ownerless: ") + QString::fromStdString(text);
    });
}

// Undoes init in reverse order before the bus is dropped, so no later test writes into this test's
// events_.
void WindowTest::cleanup() {
    platform::SetOwnerlessWarning(nullptr);
    usb::SetBackend(nullptr);
    bus_.reset();
}

void WindowTest::declaresTheSlotsInOrder() {
    const QMetaObject& meta = MainWindow::staticMetaObject;
    QCOMPARE(meta.className(), "MainWindow");
    // methodCount minus methodOffset counts only what MainWindow adds, not what it inherits.
    // Comparing the two property counts below shows MainWindow adds no properties.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), int(std::size(kSlots)));
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    for (int i = 0; i < int(std::size(kSlots)); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodSignature(), QByteArray(kSlots[i]));
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        // Index 0, on_ProgressChange(int,int), is the only public slot.
        QCOMPARE(method.access(), i == 0 ? QMetaMethod::Public : QMetaMethod::Private);
    }
}

void WindowTest::buildsWithoutConnectionWarning() {
    // Any warning matching QObject::connect during construction fails the test, as would come from
    // a connection that does not resolve.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect")));
    ScriptedPrompt prompt;
    MainWindow window;
    QCOMPARE(window.statusBar()->currentMessage(), kNoBoxText);
}

void WindowTest::startsWithoutBox() {
    // A device with id "4000" is on the bus, but the window must neither open it nor write to it.
    // This is checked after the scope, so teardown counts too.
    auto other = std::make_shared<ScriptedDevice>("4000");
    bus_->attach(other);
    ScriptedPrompt prompt;
    {
        MainWindow window;
        window.show();
        QCOMPARE(window.statusBar()->currentMessage(), kNoBoxText);
        // Shown with no time-out: the status bar keeps no timer of its own.
        QVERIFY(window.statusBar()->findChildren<QTimer*>().isEmpty());
        QCOMPARE(PollTimerRunning, 0);
        QCOMPARE(DeviceReady, uint8_t(0));
        QVERIFY(AllCombosEmpty(window));
        QCOMPARE(UsbHandle, kUsbInvalidHandle);
    }
    QCOMPARE(other->opens, 0);
    QVERIFY(other->writes.empty());
    QVERIFY(prompt.shown.empty());
    QCOMPARE(events_, QStringList());
}

void WindowTest::openFailureWarnsTwiceBeforeTheWindow() {
    auto box = std::make_shared<ScriptedDevice>("3959");
    // Opening fails. The expected order is the ownerless warning first, then the Warning prompt,
    // both during construction and before the window is shown.
    box->refuseOpen = true;
    bus_->attach(box);
    ScriptedPrompt prompt;
    // Sharing events_ interleaves the prompt's entries with the warnings in one list.
    prompt.events = &events_;
    prompt.expectMessage(QMessageBox::Ok);
    MainWindow window;
    QCOMPARE(events_, (QStringList{QStringLiteral("ownerless: Usb device open error!"),
                                   QStringLiteral("QUELTA Utility: Hardware not found")}));
    QCOMPARE(prompt.shown.size(), size_t(1));
    QCOMPARE(prompt.shown[0].kind, PromptKind::Warning);
    QVERIFY(!window.isVisible());
    // Afterwards the window is that of the no-box start, without its text.
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    QCOMPARE(PollTimerRunning, 0);
    QVERIFY(AllCombosEmpty(window));
    QVERIFY(box->writes.empty());
}

void WindowTest::closeEndsTheLoop_data() {
    QTest::addColumn<bool>("throughFileExit");
    QTest::addColumn<bool>("boxFound");
    QTest::addColumn<bool>("unplugged");  // the box left the bus while the window ran
    // boxFound picks the device id. "3959" is opened at start-up, so opens is 1; "4000" is not, so
    // opens is 0.
    QTest::newRow("window closed") << false << true << false;
    QTest::newRow("File, Exit") << true << true << false;
    QTest::newRow("window closed, no box") << false << false << false;
    QTest::newRow("File, Exit, no box") << true << false << false;
    // Nothing is left to close: no warning.
    QTest::newRow("File, Exit, box unplugged") << true << true << true;
}

void WindowTest::closeEndsTheLoop() {
    QFETCH(bool, throughFileExit);
    QFETCH(bool, boxFound);
    QFETCH(bool, unplugged);
    platform::FakeClock clock;
    auto box = std::make_shared<ScriptedDevice>(boxFound ? "3959" : "4000");
    box->answer = EchoOf(kUsbReplySize);
    bus_->attach(box);
    ScriptedPrompt prompt;
    {
        MainWindow window;
        QCOMPARE(box->opens, int(boxFound));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Set after start-up, so unplugging only affects the close. The expected close count is
        // boxFound && !unplugged. For example, "File, Exit, box unplugged" gives 1 && 0 = 0 closes
        // and no warning.
        box->bus = !unplugged;
        auto* exit = window.findChild<QAction*>(QStringLiteral("actionExit"));
        const int code = RunLoopAfter([&] {
            if (throughFileExit)
                exit->trigger();
            else
                window.close();
        });
        // 0 means the close or the exit ended the loop itself, not the guard's 99.
        QCOMPARE(code, 0);
        QVERIFY(!window.isVisible());
        QCOMPARE(box->closes, int(boxFound && !unplugged));
        QCOMPARE(PollTimerRunning, 0);
        QCOMPARE(UsbHandle, kUsbInvalidHandle);
    }
    // Checked again after destruction, so the destructor adds no second close.
    QCOMPARE(box->closes, int(boxFound && !unplugged));
    QCOMPARE(events_, QStringList());
}

// The close failure's warning runs its own event loop, and whatever the
// window's events do there still finds the form in place.
void WindowTest::teardownKeepsTheFormThroughTheCloseWarning() {
    platform::FakeClock clock;
    auto box = std::make_shared<ScriptedDevice>();
    box->answer = EchoOf(kUsbReplySize);
    bus_->attach(box);
    ScriptedPrompt prompt;
    // Held by a raw pointer so that the delete below is the exact moment teardown runs, while the
    // hook set later is still in place.
    auto* window = new MainWindow;
    // A running poll timer shows that start-up found the default ScriptedDevice.
    QCOMPARE(PollTimerRunning, 1);
    auto* metric = window->findChild<QComboBox*>(QStringLiteral("cmbMacro0A"));
    // With the added item as the last one, setCurrentIndex(count() - 1) changes the index and so
    // fires the combo's slot inside the warning.
    metric->addItem(QStringLiteral("extra"));
    box->failClose = true;
    // Replaces init's hook without the prefix, so events_ holds the bare text. cleanup still
    // clears it.
    platform::SetOwnerlessWarning([&](const std::string& text) {
        events_ << QString::fromStdString(text);
        metric->setCurrentIndex(metric->count() - 1);  // runs a slot that reads the form
    });
    // With failClose set, teardown's close fails. The warning then runs the hook, and the hook
    // runs the combo's slot while the window is being destroyed.
    delete window;
    QCOMPARE(events_, QStringList{QStringLiteral("Unable to close device handle!")});
    QCOMPARE(PollTimerRunning, 0);
    QCOMPARE(UsbHandle, kUsbInvalidHandle);
}

void WindowTest::aboutBox() {
    // Checking the version text alone first tells a version mismatch apart from a wrong About
    // text.
    QCOMPARE(QString::fromLatin1(GuiVersionText), QStringLiteral("GUI: 1.31"));
    ScriptedPrompt prompt;
    MainWindow window;
    // Expected after construction, so the only message the prompt answers is the About box.
    prompt.expectMessage(QMessageBox::Ok);
    window.findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
    QCOMPARE(prompt.shown.size(), size_t(1));
    QCOMPARE(prompt.shown[0].kind, PromptKind::About);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("About QUELTA Utility"));
    QCOMPARE(prompt.shown[0].text, QStringLiteral("<h2>QUELTA Utility Version GUI: 1.31 </h2>"));
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
