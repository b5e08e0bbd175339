// UsbTransfer through the socket backend, against devices that misbehave on
// the wire: the flush goes out with the write, so what an earlier exchange
// left behind must not pass for the next reply.
#include <QtTest>
#include <QTemporaryDir>

#include <memory>

#include "platform/desktop.h"
#include "platform/usb_backend.h"
#include "tests/platform/fake_socket_device.h"
#include "usb_transport.h"

namespace {

const uint8_t kPage0[] = {0x11, 0x1B, 0xE0, 0x00};
const uint8_t kPage1[] = {0x11, 0x1B, 0xE0, 0x01};

// An answer of `length` bytes: the opcode echoed, then 0xA0 + the page.
Bytes PageReply(const Bytes& request, size_t length)
{
    Bytes reply(length, uint8_t(0xA0 + request.at(3)));
    reply[0] = request.at(2);
    return reply;
}

}  // namespace

class TestTransportOverSocket : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        qputenv("QUELTA_USB_DIR", dir_.path().toLocal8Bit());
        // Run by hand too, the default backend stays off a plugged-in box.
        qputenv("QUELTA_USB_IDS", "");
        usb::SetBackend(nullptr);
        UsbHandle = kUsbInvalidHandle;
        UsbTransferActive = 0;
        platform::SetOwnerlessWarning([](const std::string& text) { qFatal("unexpected box: %s", text.c_str()); });
    }
    void cleanup()
    {
        // Closing a broken connection fails, and says so.
        platform::SetOwnerlessWarning([](const std::string&) {});
        CloseUsbDevice();
        usb::SetBackend(nullptr);
        box_.reset();
        platform::SetOwnerlessWarning(nullptr);
    }

    // The first reply is 70 bytes: 66 come at once, the last 4 only just
    // before the next flush's answer. The read takes 64; the rest must not
    // pass for the next reply.
    void overlongReplyIsCutAndItsRestDropped()
    {
        auto tailPending = std::make_shared<bool>(false);
        openBox([this, tailPending](char type, const Bytes& payload) {
            if (type == 'F' && *tailPending) {
                *tailPending = false;
                return Msg('D', Bytes(4, 0xA0)) + Msg('f');
            }
            if (type != 'W')
                return box_->plainAnswer(type, payload);
            *tailPending = payload[3] == 0;
            return Msg('D', PageReply(payload, payload[3] == 0 ? 66 : 27)) + Msg('w', {0});
        });
        uint8_t reply[64 + 4];
        std::memset(reply, 0x55, sizeof reply);
        QVERIFY(UsbTransfer(reply, kPage0, 27, sizeof kPage0));
        QCOMPARE(reply[0], uint8_t(0xE0));
        QCOMPARE(reply[63], uint8_t(0xA0));
        QCOMPARE(reply[64], uint8_t(0x55));
        std::memset(reply, 0x55, sizeof reply);
        QVERIFY(UsbTransfer(reply, kPage1, 27, sizeof kPage1));
        QCOMPARE(reply[0], uint8_t(0xE0));
        QCOMPARE(reply[1], uint8_t(0xA1));
        QCOMPARE(reply[26], uint8_t(0xA1));
        QCOMPARE(reply[27], uint8_t(0x55));
    }

    void brokenDeviceFailsTheExchangeQuietly_data()
    {
        QTest::addColumn<Bytes>("answer");
        QTest::newRow("unknown message type") << Msg('Z', {1});
        QTest::newRow("frame longer than announced") << Bytes{'D', 0x00, 0x01, 0xE0, 0x00, 0x00};
        QTest::newRow("closes mid-exchange") << Bytes{};
    }
    void brokenDeviceFailsTheExchangeQuietly()
    {
        QFETCH(Bytes, answer);
        openBox([this, answer](char type, const Bytes& payload) {
            if (type != 'W')
                return box_->plainAnswer(type, payload);
            if (answer.empty())
                box_->dropClients();
            return answer;
        });
        uint8_t reply[64];
        std::memset(reply, 0x33, sizeof reply);
        QVERIFY(!UsbTransfer(reply, kPage0, 27, sizeof kPage0));
        QCOMPARE(reply[0], uint8_t(0x33));
        QCOMPARE(UsbTransferActive, uint8_t(0));
        // And every later exchange fails at once.
        QVERIFY(!UsbTransfer(reply, kPage0, 27, sizeof kPage0));
    }

private:
    void openBox(FakeSocketDevice::Handler handler)
    {
        box_ = std::make_unique<FakeSocketDevice>(dir_.filePath("box.sock").toStdString(), "3959",
                                                  std::move(handler));
        uint32_t index = 99;
        QVERIFY(FindUsbDevice(ApplicationSerial, index));
        QVERIFY(OpenUsbDevice(index));
    }

    QTemporaryDir dir_;
    std::unique_ptr<FakeSocketDevice> box_;
};

QTEST_GUILESS_MAIN(TestTransportOverSocket)
#include "tst_transport_over_socket.moc"
