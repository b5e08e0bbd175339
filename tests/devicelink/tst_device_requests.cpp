/*
 * Checks the four request functions end to end: each goes through the USB transport to a
 * ScriptedDevice attached to the in-process bus. Fixture sets the shared globals DeviceReady,
 * UsbTransferActive and UsbHandle, then attaches and opens the device. Its destructor closes the
 * device and clears the backend, so Fixtures are used one at a time. Requests() lists six calls,
 * each with the exact bytes it must send, the fewest reply bytes it accepts and the message it
 * posts to the sink on failure.
 */
#include <QtTest>
#include <functional>
#include <memory>

#include "device_requests.h"
#include "platform/desktop.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "recording_sink.h"
#include "support/scripted_device.h"
#include "usb_transport.h"

using Bytes = std::vector<uint8_t>;
using Message = QPair<QString, int>;
Q_DECLARE_METATYPE(Bytes)

namespace {

struct Fixture {
    std::shared_ptr<usb::InProcessBus> bus = usb::UseInProcessBus();
    platform::FakeClock clock;
    std::shared_ptr<ScriptedDevice> box = std::make_shared<ScriptedDevice>();
    RecordingSink sink;

    explicit Fixture(bool open = true)
    {
        // Shared globals left over from an earlier Fixture are reset: the device counts as ready
        // and no transfer as active.
        DeviceReady = 1;
        UsbTransferActive = 0;
        // Any ownerless warning aborts the test at once.
        platform::SetOwnerlessWarning([](const std::string& text) { qFatal("unexpected box: %s", text.c_str()); });
        bus->attach(box);
        UsbHandle = kUsbInvalidHandle;
        // Fixture(false) leaves the box attached but unopened, for the "no device" row.
        if (open && !OpenUsbDevice(0))
            qFatal("box did not open");
    }
    ~Fixture()
    {
        CloseUsbDevice();
        DeviceReady = 0;
        platform::SetOwnerlessWarning(nullptr);
        // Clears the backend so no later test keeps using this bus.
        usb::SetBackend(nullptr);
    }
};

// One call of each basic request; returns its result.
using Call = std::function<bool(StatusMessageSink&, uint8_t* reply)>;

// Counts 1 to 40, so a reordered or shortened block write shows in the bytes sent.
const uint8_t kBlock[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};

struct Request {
    const char* name;
    Call call;
    Bytes sent;
    // This is the reply length the call accepts; one byte less must fail.
    int fewestReplyBytes;
    Message failure;
};

std::vector<Request> Requests()
{
    // The block write frame is 10, the length 0x28 = 40, E2, then the 40 bytes: 43 bytes in all.
    Bytes block{0x10, 0x28, 0xE2};
    block.insert(block.end(), kBlock, kBlock + 40);
    // The second byte of each read request is the wanted length: 0x1B = 27, 0x29 = 41, 0x40 = 64,
    // 0x2A = 42. Page 65 goes out as 0x41 and setting 25 as 0x19.
    return {
        {"page 0", [](StatusMessageSink& s, uint8_t* r) { return ReadDevicePage(s, 0, r, 27); },
         {0x11, 0x1B, 0xE0, 0x00}, 27, {"...", 2000}},
        {"page 65", [](StatusMessageSink& s, uint8_t* r) { return ReadDevicePage(s, 65, r, 41); },
         {0x11, 0x29, 0xE0, 0x41}, 41, {"...", 2000}},
        {"setting 25", [](StatusMessageSink& s, uint8_t*) { return WriteDeviceValue(s, 25, 2); },
         {0x10, 0x04, 0xE0, 0x19, 0x02}, 2, {"Error Writing values", 4000}},
        {"settings block", [](StatusMessageSink& s, uint8_t* r) { return ReadDeviceValues(s, r, 64); },
         {0x11, 0x40, 0xE1}, 64, {"Error Reading values", 4000}},
        {"busy poll", [](StatusMessageSink& s, uint8_t* r) { return ReadDeviceValues(s, r, 42); },
         {0x11, 0x2A, 0xE1}, 42, {"Error Reading values", 4000}},
        {"block write", [](StatusMessageSink& s, uint8_t*) { return WriteDeviceBlock(s, kBlock); },
         block, 2, {"Error Writing values", 4000}},
    };
}

}  // namespace

class TestDeviceRequests : public QObject {
    Q_OBJECT
private slots:
    void requestBytesAndAcceptedReply()
    {
        for (const Request& r : Requests()) {
            Fixture f;
            // Each row is answered with exactly its fewest bytes, the opcode echoed and 0x01
            // filler. It must send one frame and report nothing.
            f.box->answer = EchoOf(size_t(r.fewestReplyBytes), 0x01);
            uint8_t reply[64] = {};
            QVERIFY2(r.call(f.sink, reply), r.name);
            QCOMPARE(f.box->writes.size(), size_t(1));
            QCOMPARE(f.box->writes[0], r.sent);
            QVERIFY2(f.sink.messages.isEmpty(), r.name);
        }
    }

    void failuresReportThroughTheSink_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("wrong echo") << "echo";
        QTest::newRow("one byte short") << "short";
        QTest::newRow("silent") << "silent";
        QTest::newRow("no device") << "closed";
    }
    void failuresReportThroughTheSink()
    {
        QFETCH(QString, fault);
        for (const Request& r : Requests()) {
            Fixture f(fault != "closed");
            // The short fault gives one byte under the fewest the call accepts.
            const int length = r.fewestReplyBytes - (fault == "short" ? 1 : 0);
            f.box->answer = [&](const Bytes& request) {
                Bytes reply(size_t(length), 0x00);
                // Flipping the low bit means the echo never matches the opcode. The silent fault
                // returns no bytes at all.
                reply[0] = fault == "echo" ? uint8_t(request[2] ^ 0x01) : request[2];
                return fault == "silent" ? Bytes{} : reply;
            };
            uint8_t reply[64] = {};
            QVERIFY2(!r.call(f.sink, reply), r.name);
            // Exactly one message is expected: the row's own text and duration.
            QCOMPARE(f.sink.messages, QList<Message>{r.failure});
        }
    }

    void settingWriteDroppedUntilDeviceReady()
    {
        Fixture f;
        DeviceReady = 0;
        f.box->answer = EchoOf(2);
        // With DeviceReady at 0, the setting write reports success without sending anything or
        // posting a message.
        QVERIFY(WriteDeviceValue(f.sink, 25, 1));
        QVERIFY(f.box->writes.empty());
        QVERIFY(f.sink.messages.isEmpty());
        // the other three have no gate
        uint8_t reply[64] = {};
        f.box->answer = EchoOf(27);
        QVERIFY(ReadDevicePage(f.sink, 0, reply, 27));
        QCOMPARE(f.box->writes.size(), size_t(1));
    }

    void settingsBlockIgnoresStatusByte()
    {
        Fixture f;
        f.box->answer = EchoOf(42, 0xFF);
        uint8_t reply[64] = {};
        QVERIFY(ReadDeviceValues(f.sink, reply, 42));
        // Byte 1 is 0xFF and the read still succeeds, copying that byte into reply.
        QCOMPARE(reply[1], uint8_t(0xFF));
    }
};

QTEST_GUILESS_MAIN(TestDeviceRequests)
#include "tst_device_requests.moc"
