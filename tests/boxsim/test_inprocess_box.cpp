// The in-process adapter: what the bus asks of a device, on the fake clock.
#include <QtTest>

#include "boxsim/inprocess_box.h"
#include "boxsim/scenario.h"
#include "hex.h"
#include "platform/fake_clock.h"

using namespace boxtest;

namespace {

// 32 bytes: a six-byte header, sixteen ASCII characters and ten zeros. bootModeOnTheFakeClock
// expects the reply to start with the third byte, A8.
const Bytes kBootRequest = Cat({Hex("00 16 A8 00 00 15"), Ascii("QUELTA-BOOT-REQ!"), Zeros(10)});

// Reads string option 0, the serial. A refused read, as while the box is off the bus, shows as
// "(none)".
QString Serial(usb::InProcessDevice& device) {
    std::string text;
    return device.usbString(0, &text) ? QString::fromStdString(text) : QString("(none)");
}

}  // namespace

class TestInProcessBox : public QObject {
    Q_OBJECT

private slots:
    void applicationDevice();
    void writeAppendsTheReply();
    void faultsFromAScenario();
    void bootModeOnTheFakeClock();
};

// A new box is on the bus with serial 3959. A second open fails while the first is held and works
// again after close. Queue checks pass when no fault is set.
void TestInProcessBox::applicationDevice() {
    platform::FakeClock clock(1000, 0);
    boxsim::InProcessBox box;
    usb::InProcessDevice& device = box;
    QCOMPARE(Serial(device), QString("3959"));
    QVERIFY(device.onBus());
    QVERIFY(device.open());
    QVERIFY(!device.open());
    device.close();
    QVERIFY(device.open());
    QVERIFY(!device.queueCheckFails());
}

void TestInProcessBox::writeAppendsTheReply() {
    platform::FakeClock clock(1000, 0);
    boxsim::InProcessBox box;
    usb::InProcessDevice& device = box;
    Bytes queue = Hex("AA");
    const Bytes request = Hex("11 02 B9 00");
    // The reply B9 02 is appended after the AA already in the queue, not written over it.
    QVERIFY(device.write(request.data(), request.size(), &queue));
    QCOMPARE(Show(queue), QString("AA B9 02"));
}

void TestInProcessBox::faultsFromAScenario() {
    platform::FakeClock clock(1000, 0);
    boxsim::InProcessBox box;
    usb::InProcessDevice& device = box;
    std::string error;
    // Open fails once and then succeeds, queue checks fail twice and then pass, and the E0 write
    // fails without adding anything to the queue.
    QVERIFY(boxsim::ApplyScenario("fault open 1\nfault queuecheck 2\nfault write E0 failwrite\n",
                                  &box.box(), &error));
    QVERIFY(!device.open());
    QVERIFY(device.open());
    QVERIFY(device.queueCheckFails());
    QVERIFY(device.queueCheckFails());
    QVERIFY(!device.queueCheckFails());
    Bytes queue;
    const Bytes request = Hex("10 04 E0 19 02");
    QVERIFY(!device.write(request.data(), request.size(), &queue));
    QVERIFY(queue.empty());
}

// Leave after the delay, come back as the bootloader with a new epoch.
void TestInProcessBox::bootModeOnTheFakeClock() {
    platform::FakeClock clock(1000, 0);
    boxsim::InProcessBox box;
    usb::InProcessDevice& device = box;
    // The box leaves 20 ms after the request and returns 700 ms after leaving. The third value
    // plays no part here.
    box.box().timing() = {20, 700, 500};
    const uint32_t epoch = device.busEpoch();
    QVERIFY(device.open());
    Bytes queue;
    QVERIFY(device.write(kBootRequest.data(), kBootRequest.size(), &queue));
    QCOMPARE(Show(queue), QString("A8 00"));
    QVERIFY(device.onBus());
    // At 20 ms the box is off the bus with the epoch one higher. At 719 ms it is still away, and
    // at 720 ms it is back with the bootloader serial.
    clock.advance(20);
    QVERIFY(!device.onBus());
    QCOMPARE(device.busEpoch(), epoch + 1);
    QCOMPARE(Serial(device), QString("(none)"));
    clock.advance(699);
    QVERIFY(!device.onBus());
    clock.advance(1);
    QVERIFY(device.onBus());
    QCOMPARE(Serial(device), QString("wv3m0~"));
    // The open from before the restart is gone.
    QVERIFY(device.open());
}

QTEST_GUILESS_MAIN(TestInProcessBox)
#include "test_inprocess_box.moc"
