// The ten operations over the in-process bus, on the fake clock.
#include <QtTest>

#include <QElapsedTimer>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"
#include "fake_clock.h"
#include "inprocess_bus.h"
#include "support/scripted_device.h"
#include "usb_library.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Returns the serial string of the device at index, or "<failed>" on any nonzero status. The 'x'
// fill makes any byte the call did not write show up as 'x' rather than as leftover stack bytes.
std::string Serial(uint32_t index)
{
    char buffer[kUsbStringBufferSize];
    std::memset(buffer, 'x', sizeof(buffer));
    if (UsbGetDeviceString(index, buffer, kUsbStringSerial) != 0)
        return "<failed>";
    return buffer;
}

}  // namespace

// Each private slot is one Qt Test case. init and cleanup run around every case, so each starts
// with a new fake clock, an empty in-process bus installed as the library's backend, and the
// default timeouts.
class TestInProcessBus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void devicesOffTheBusAreSkipped();
    void stringIsCutToTheBuffer();
    void exchangeQueuesTheAnswer();
    void silentDeviceCostsNoRealTime();
    void busyPollEndsOnTheFakeClock();
    void epochChangeKillsHandles();
    void openIsExclusive();
    void deviceFaults();
    void timeoutsAreLibraryWide();
    void nullOutPointersFail();

private:
    // Shared with the library once installed; the test keeps its own reference so it can attach
    // scripted devices.
    std::shared_ptr<usb::InProcessBus> bus_;
    // The clock drives platform::GetTickCount, and slept() reports the milliseconds spent in
    // sleeps, so waits cost no real time.
    std::unique_ptr<platform::FakeClock> clock_;
};

void TestInProcessBus::init()
{
    // The clock is made first and, in cleanup, dropped last, so it outlives the bus and every
    // handle on it.
    clock_ = std::make_unique<platform::FakeClock>(1000, 1);
    bus_ = usb::UseInProcessBus();
    // Timeouts belong to the library and survive a backend change, so every case resets them here;
    // otherwise a case that sets 4000/0 would carry that into the next one.
    UsbSetTimeouts(kUsbDefaultReadTimeoutMs, kUsbDefaultWriteTimeoutMs);
}

void TestInProcessBus::cleanup()
{
    // The library lets go of the bus before the test's own reference is dropped.
    usb::SetBackend(nullptr);
    bus_.reset();
    clock_.reset();
}

void TestInProcessBus::devicesOffTheBusAreSkipped()
{
    auto a = std::make_shared<ScriptedDevice>("3959");
    auto b = std::make_shared<ScriptedDevice>("wv3m0~");
    auto c = std::make_shared<ScriptedDevice>("other");
    // b is attached but off the bus, so enumeration must skip it.
    b->bus = false;
    bus_->attach(a);
    bus_->attach(b);
    bus_->attach(c);

    // Preset to a value no case expects, so a call that returned 0 without writing the count would
    // be caught.
    uint32_t count = 99;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    // Indexes run over the devices on the bus only, so c moves up to index 1 and index 2 is past
    // the end.
    QCOMPARE(count, 2u);
    QCOMPARE(Serial(0), std::string("3959"));
    QCOMPARE(Serial(1), std::string("other"));
    QCOMPARE(Serial(2), std::string("<failed>"));

    // Back on the bus, b takes its attach position again: index 1 is now b and c moves to index 2.
    b->bus = true;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    QCOMPARE(count, 3u);
    QCOMPARE(Serial(1), std::string("wv3m0~"));

    // Option 2 is a string of its own, and a device may have none.
    char buffer[kUsbStringBufferSize];
    // The product string fails while the device has none and succeeds once it is set,
    // independently of the serial.
    QVERIFY(UsbGetDeviceString(0, buffer, kUsbStringProduct) != 0);
    a->product = "QUELTA";
    QCOMPARE(UsbGetDeviceString(0, buffer, kUsbStringProduct), 0);
    QCOMPARE(std::string(buffer), std::string("QUELTA"));
}

void TestInProcessBus::stringIsCutToTheBuffer()
{
    // A 300-character serial is longer than the buffer. The 16 extra bytes, filled with '#', guard
    // against writes past kUsbStringBufferSize.
    bus_->attach(std::make_shared<ScriptedDevice>(std::string(300, 'A')));
    char buffer[kUsbStringBufferSize + 16];
    std::memset(buffer, '#', sizeof(buffer));
    QCOMPARE(UsbGetDeviceString(0, buffer, kUsbStringSerial), 0);
    // The result is cut to 255 characters followed by the terminator.
    QCOMPARE(std::string(buffer), std::string(255, 'A'));
    for (size_t i = kUsbStringBufferSize; i < sizeof(buffer); ++i)
        QCOMPARE(buffer[i], '#');
}

void TestInProcessBus::exchangeQueuesTheAnswer()
{
    auto box = std::make_shared<ScriptedDevice>("3959");
    // Every write to this device queues these five bytes as its answer.
    box->answer = Always({0x10, 0x20, 0x30, 0x40, 0x50});
    bus_->attach(box);
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    QVERIFY(handle != kUsbInvalidHandle);

    const uint8_t request[] = {0x00, 0x16, 0xA8};
    uint32_t written = 0;
    QCOMPARE(UsbWrite(handle, request, sizeof(request), &written), 0);
    QCOMPARE(written, 3u);
    // Each UsbWrite reaches the device as exactly one recorded write, with its bytes unchanged.
    QCOMPARE(box->writes, (std::vector<Bytes>{{0x00, 0x16, 0xA8}}));

    // status is preset to 9 so the check must overwrite it: 1 while bytes wait, 0 once the queue
    // is empty.
    uint32_t waiting = 0, status = 9;
    QCOMPARE(UsbCheckRxQueue(handle, &waiting, &status), 0);
    QCOMPARE(waiting, 5u);
    QCOMPARE(status, 1u);

    // At most the count asked for; the rest stays queued.
    uint8_t reply[64] = {};
    uint32_t got = 0;
    QCOMPARE(UsbRead(handle, reply, 2, &got), 0);
    QCOMPARE(got, 2u);
    QCOMPARE(Bytes(reply, reply + 2), (Bytes{0x10, 0x20}));
    QCOMPARE(UsbRead(handle, reply, 64, &got), 0);
    QCOMPARE(got, 3u);
    QCOMPARE(Bytes(reply, reply + 3), (Bytes{0x30, 0x40, 0x50}));

    // A flush of the receive side drops what an earlier exchange left.
    QCOMPARE(UsbWrite(handle, request, 1, &written), 0);
    // With the last argument 0 the flush leaves the receive queue alone; only the call at 144,
    // with 1, empties it.
    QCOMPARE(UsbFlushBuffers(handle, 1, 0), 0);
    QCOMPARE(UsbCheckRxQueue(handle, &waiting, &status), 0);
    QCOMPARE(waiting, 5u);
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    QCOMPARE(UsbCheckRxQueue(handle, &waiting, &status), 0);
    QCOMPARE(waiting, 0u);
    QCOMPARE(status, 0u);

    QCOMPARE(UsbClose(handle), 0);
    // The device sees one close. The handle is gone afterwards, so a second close fails.
    QCOMPARE(box->closes, 1);
    QVERIFY(UsbClose(handle) != 0);
}

void TestInProcessBus::silentDeviceCostsNoRealTime()
{
    bus_->attach(std::make_shared<ScriptedDevice>("3959"));
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    // Only the read timeout matters here: a read on a device with no answer waits the full 4000
    // ms.
    QCOMPARE(UsbSetTimeouts(4000, 0), 0);

    QElapsedTimer real;
    real.start();
    const uint32_t before = platform::GetTickCount();
    uint8_t reply[64];
    uint32_t got = 77;
    // got is preset to 77 so the failed read must reset it to 0.
    QVERIFY(UsbRead(handle, reply, sizeof(reply), &got) != 0);
    QCOMPARE(got, 0u);
    // The wait went through the fake clock: exactly 4000 ms slept. The tick count moved at least
    // that far, while under a second of real time passed.
    QCOMPARE(clock_->slept(), uint64_t(4000));
    // Unsigned subtraction keeps the difference right even if the tick count wraps.
    QVERIFY(uint32_t(platform::GetTickCount() - before) >= 4000u);
    QVERIFY(real.elapsed() < 1000);
}

void TestInProcessBus::busyPollEndsOnTheFakeClock()
{
    // The callers poll the queue until their tick count says the time is up.
    auto box = std::make_shared<ScriptedDevice>("3959");
    bus_->attach(box);
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    const uint32_t start = platform::GetTickCount();
    uint32_t waiting = 0, status = 0, checks = 0;
    while (uint32_t(platform::GetTickCount() - start) < 4000) {
        QCOMPARE(UsbCheckRxQueue(handle, &waiting, &status), 0);
        QCOMPARE(waiting, 0u);
        ++checks;
    }
    // Every check advances the fake tick count by at least a millisecond, so the loop ends after
    // at most 4000 checks.
    QVERIFY(checks > 0 && checks <= 4000);
    // Each empty check spends a millisecond for the device, not the core.
    QCOMPARE(clock_->slept(), uint64_t(checks));
    // Setting the answer now gives the next write a one-byte reply. A check that finds data must
    // not sleep, so slept() stays at checks.
    box->answer = Always({0xAA});
    const uint8_t byte = 0;
    uint32_t n = 0;
    QCOMPARE(UsbWrite(handle, &byte, 1, &n), 0);
    QCOMPARE(UsbCheckRxQueue(handle, &waiting, &status), 0);
    QCOMPARE(waiting, 1u);
    QCOMPARE(clock_->slept(), uint64_t(checks));
}

void TestInProcessBus::epochChangeKillsHandles()
{
    auto box = std::make_shared<ScriptedDevice>("3959");
    box->answer = Always({0xAA});
    bus_->attach(box);
    UsbDeviceHandle old = kUsbInvalidHandle;
    // old is opened on the box in its first epoch.
    QCOMPARE(UsbOpen(0, &old), 0);

    // The box restarts: it leaves the bus and comes back.
    box->bus = false;
    uint32_t count = 9;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    QCOMPARE(count, 0u);
    box->bus = true;
    // The new epoch marks the box as restarted; handles opened before it belong to the old one.
    box->epoch = 1;

    const uint8_t byte = 0;
    uint8_t reply[8];
    uint32_t n = 0, status = 0;
    QVERIFY(UsbWrite(old, &byte, 1, &n) != 0);
    QVERIFY(UsbRead(old, reply, 8, &n) != 0);
    QVERIFY(UsbFlushBuffers(old, 1, 1) != 0);
    QVERIFY(UsbCheckRxQueue(old, &n, &status) != 0);
    // Every operation on the old handle failed without reaching the device.
    QCOMPARE(box->writes.size(), size_t(0));

    // The dead handle does not hold the box any more.
    UsbDeviceHandle fresh = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &fresh), 0);
    QVERIFY(fresh != old);
    QCOMPARE(UsbWrite(fresh, &byte, 1, &n), 0);
    QCOMPARE(UsbCheckRxQueue(fresh, &n, &status), 0);
    QCOMPARE(n, 1u);
    // The dead handle closes, as nothing is left to close, and the box come
    // back is not closed by it.
    QCOMPARE(UsbClose(old), 0);
    // Closing the dead handle succeeds without counting a close on the returned box; a second
    // close of it then fails like any unknown handle.
    QCOMPARE(box->closes, 0);
    QVERIFY(UsbClose(old) != 0);
    QCOMPARE(UsbClose(fresh), 0);
    QCOMPARE(box->closes, 1);
}

void TestInProcessBus::openIsExclusive()
{
    auto box = std::make_shared<ScriptedDevice>("3959");
    bus_->attach(box);
    // second is preset to a non-invalid value so the failing open must write kUsbInvalidHandle
    // into it.
    UsbDeviceHandle first = kUsbInvalidHandle, second = 1234;
    QCOMPARE(UsbOpen(0, &first), 0);
    QVERIFY(UsbOpen(0, &second) != 0);
    QCOMPARE(second, kUsbInvalidHandle);
    // The refused second open never reached the device: it counts one open.
    QCOMPARE(box->opens, 1);
    QCOMPARE(UsbClose(first), 0);
    QCOMPARE(UsbOpen(0, &second), 0);
    QCOMPARE(UsbClose(second), 0);

    // The device itself may refuse; an index past the end fails.
    box->refuseOpen = true;
    QVERIFY(UsbOpen(0, &second) != 0);
    QCOMPARE(second, kUsbInvalidHandle);
    // Index 1 is past the only device.
    QVERIFY(UsbOpen(1, &second) != 0);
}

void TestInProcessBus::deviceFaults()
{
    auto box = std::make_shared<ScriptedDevice>("3959");
    box->answer = Always({1, 2});
    bus_->attach(box);
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    uint32_t n = 5, status = 0;

    // With failingQueueChecks at -1 the queue check fails; with 0 the check at 277 succeeds again.
    box->failingQueueChecks = -1;
    QVERIFY(UsbCheckRxQueue(handle, &n, &status) != 0);
    box->failingQueueChecks = 0;

    box->failWrite = true;
    const uint8_t byte = 7;
    QVERIFY(UsbWrite(handle, &byte, 1, &n) != 0);
    // n is preset to 5, so a failed write must set its count to 0. The device answered nothing, so
    // no bytes wait afterwards.
    QCOMPARE(n, 0u);
    QCOMPARE(UsbCheckRxQueue(handle, &n, &status), 0);
    QCOMPARE(n, 0u);

    // A close the device does not answer fails; the handle goes all the same.
    box->failClose = true;
    QVERIFY(UsbClose(handle) != 0);
    // The device still counts the close, and the handle is released: the box can be opened again
    // at once.
    QCOMPARE(box->closes, 1);
    QCOMPARE(UsbOpen(0, &handle), 0);
}

void TestInProcessBus::timeoutsAreLibraryWide()
{
    uint32_t read = 0, write = 0;
    QCOMPARE(UsbGetTimeouts(&read, &write), 0);
    // init set the defaults, so these values are kUsbDefaultReadTimeoutMs and
    // kUsbDefaultWriteTimeoutMs.
    QCOMPARE(read, 1000u);
    QCOMPARE(write, 1000u);
    QCOMPARE(UsbSetTimeouts(4000, 0), 0);
    // A new backend keeps them.
    bus_ = usb::UseInProcessBus();
    QCOMPARE(UsbGetTimeouts(&read, &write), 0);
    QCOMPARE(read, 4000u);
    QCOMPARE(write, 0u);
}

void TestInProcessBus::nullOutPointersFail()
{
    auto box = std::make_shared<ScriptedDevice>("3959");
    box->answer = Always({1});
    bus_->attach(box);
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    uint32_t n = 0;
    uint8_t buffer[4] = {};
    // One byte now waits in the queue; the check at 325 proves the failing calls below neither
    // read nor dropped it.
    QCOMPARE(UsbWrite(handle, buffer, 1, &n), 0);

    QVERIFY(UsbGetDeviceCount(nullptr) != 0);
    QVERIFY(UsbGetDeviceString(0, nullptr, kUsbStringSerial) != 0);
    QVERIFY(UsbOpen(0, nullptr) != 0);
    QVERIFY(UsbRead(handle, nullptr, 4, &n) != 0);
    QVERIFY(UsbRead(handle, buffer, 4, nullptr) != 0);
    QVERIFY(UsbWrite(handle, nullptr, 4, &n) != 0);
    QVERIFY(UsbWrite(handle, buffer, 4, nullptr) != 0);
    QVERIFY(UsbGetTimeouts(nullptr, &n) != 0);
    QVERIFY(UsbGetTimeouts(&n, nullptr) != 0);
    QVERIFY(UsbCheckRxQueue(handle, nullptr, &n) != 0);
    QVERIFY(UsbCheckRxQueue(handle, &n, nullptr) != 0);
    // None of them touched the queue.
    uint32_t status = 0;
    QCOMPARE(UsbCheckRxQueue(handle, &n, &status), 0);
    QCOMPARE(n, 1u);
    QCOMPARE(UsbClose(handle), 0);
}

QTEST_GUILESS_MAIN(TestInProcessBus)
#include "test_inprocess_bus.moc"
