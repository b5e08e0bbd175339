/*
 * Tests the USB transport's device search, open, close, exchange and timeout calls against
 * scripted devices on an in-process bus, with a fake clock in place of real time. Each test builds
 * a Fixture that resets the global UsbHandle and UsbTransferActive and collects owner-less
 * warnings, then checks the return value and every side effect: the handle, the warning texts, the
 * bytes written, the reply buffer bytes left untouched, and the elapsed fake time. The search rows
 * show that bus indexes follow attach order.
 */
#include <QtTest>
#include <memory>

#include "platform/desktop.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "support/scripted_device.h"
#include "usb_transport.h"

namespace {

struct Fixture {
    std::shared_ptr<usb::InProcessBus> bus = usb::UseInProcessBus();
    platform::FakeClock clock;
    QStringList warnings;

    Fixture()
    {
        // UsbHandle and UsbTransferActive are globals that outlive a test, so each Fixture starts
        // from an invalid handle and no exchange under way.
        UsbHandle = kUsbInvalidHandle;
        UsbTransferActive = 0;
        // Tests compare the exact warning texts; some swap in their own hook to act while a
        // warning is shown.
        platform::SetOwnerlessWarning([this](const std::string& text) { warnings << QString::fromStdString(text); });
    }
    ~Fixture()
    {
        // The hook captures this, so it must be removed before the Fixture goes away.
        platform::SetOwnerlessWarning(nullptr);
        usb::SetBackend(nullptr);
        UsbHandle = kUsbInvalidHandle;
    }
    // With readable false, the device's serial string cannot be read (nullopt), which the search
    // must skip.
    std::shared_ptr<ScriptedDevice> attach(const std::string& serial, bool readable = true)
    {
        auto device = std::make_shared<ScriptedDevice>(readable ? std::optional<std::string>(serial) : std::nullopt);
        bus->attach(device);
        return device;
    }
    // Attaches the box under the application serial "3959", installs its reply script, then finds
    // and opens it; any failure ends the run through qFatal.
    std::shared_ptr<ScriptedDevice> openBox(ScriptedDevice::Answer answer)
    {
        auto box = attach("3959");
        box->answer = std::move(answer);
        uint32_t index = 99;
        // The index starts at 99 and is only passed on if FindUsbDevice reports a match.
        if (!FindUsbDevice(ApplicationSerial, index) || !OpenUsbDevice(index))
            qFatal("box did not open");
        return box;
    }
};

const uint8_t kPageRequest[] = {0x11, 0x1B, 0xE0, 0x00};

}  // namespace

class TestUsbTransport : public QObject {
    Q_OBJECT
private slots:
    void findPicksFirstExactSerial_data()
    {
        // Rows are attached in order, so the expected index is the position in this list.
        QTest::addColumn<QStringList>("serials");  // "!" prefix: string cannot be read
        QTest::addColumn<bool>("found");
        QTest::addColumn<uint>("index");
        QTest::newRow("no device") << QStringList{} << false << 0u;
        QTest::newRow("the box alone") << QStringList{"3959"} << true << 0u;
        QTest::newRow("two boxes: lower index") << QStringList{"3959", "3959"} << true << 0u;
        QTest::newRow("behind a foreign device") << QStringList{"abc", "3959"} << true << 1u;
        // The match is exact: an extra digit, a shorter prefix, a trailing blank or an unrelated
        // string is not the box.
        QTest::newRow("near misses only") << QStringList{"39590", "395", "3959 ", "wv3m0~"} << false << 0u;
        // The unreadable first device is skipped, so the readable box at index 1 wins.
        QTest::newRow("unreadable serial skipped") << QStringList{"!3959", "3959"} << true << 1u;
        QTest::newRow("case matters") << QStringList{"WV3M0~", "3959"} << true << 1u;
    }
    void findPicksFirstExactSerial()
    {
        QFETCH(QStringList, serials);
        QFETCH(bool, found);
        QFETCH(uint, index);
        Fixture f;
        for (const QString& s : serials)
            f.attach(s.startsWith('!') ? s.mid(1).toStdString() : s.toStdString(), !s.startsWith('!'));
        // Starting from a valid-looking handle shows that the search leaves UsbHandle invalid when
        // it returns.
        UsbHandle = 5;
        // The value 77 shows the out index stays untouched when nothing matches.
        uint32_t got = 77;
        QCOMPARE(FindUsbDevice(ApplicationSerial, got), found);
        QCOMPARE(UsbHandle, kUsbInvalidHandle);
        QCOMPARE(got, found ? index : 77u);
        QVERIFY(f.warnings.isEmpty());
    }

    void openFailureWarnsAndLeavesHandleClosed()
    {
        Fixture f;
        f.attach("3959")->refuseOpen = true;
        QVERIFY(!OpenUsbDevice(0));
        QCOMPARE(UsbHandle, kUsbInvalidHandle);
        QCOMPARE(f.warnings, QStringList{"Usb device open error!"});
    }

    void closeOnlyWhenOpen()
    {
        Fixture f;
        auto box = f.attach("3959");
        // Closing with no open handle makes no device call, so closes stays 0.
        CloseUsbDevice();
        QCOMPARE(box->closes, 0);
        QVERIFY(OpenUsbDevice(0));
        QVERIFY(UsbHandle != kUsbInvalidHandle);
        CloseUsbDevice();
        // The second close finds the handle already invalid and does nothing.
        CloseUsbDevice();
        QCOMPARE(box->closes, 1);
        QCOMPARE(UsbHandle, kUsbInvalidHandle);
        QVERIFY(f.warnings.isEmpty());
    }

    void closeFailureWarnsAndClosesAllTheSame()
    {
        Fixture f;
        auto box = f.attach("3959");
        QVERIFY(OpenUsbDevice(0));
        box->failClose = true;
        // A failed close still warns, yet the handle ends invalid, and a later close stays silent
        // (one warning in all).
        CloseUsbDevice();
        QCOMPARE(f.warnings, QStringList{"Unable to close device handle!"});
        QCOMPARE(UsbHandle, kUsbInvalidHandle);
        CloseUsbDevice();
        QCOMPARE(f.warnings.size(), 1);
    }

    // The close warning's message loop can deliver a poll tick: by then the
    // handle must already be closed, so the tick's exchange reaches nothing.
    void closeWarningFindsTheHandleClosed()
    {
        Fixture f;
        auto box = f.openBox([](const ScriptedDevice::Bytes&) { return ScriptedDevice::Bytes{0xE0, 0x00}; });
        box->failClose = true;
        bool exchanged = true;
        UsbDeviceHandle handleDuringWarning = 0;
        platform::SetOwnerlessWarning([&](const std::string& text) {
            f.warnings << QString::fromStdString(text);
            handleDuringWarning = UsbHandle;
            uint8_t reply[kUsbReplySize] = {};
            // An exchange started from inside the warning must fail without writing, since the
            // handle is already invalid by then.
            exchanged = UsbTransfer(reply, kPageRequest, 2, sizeof kPageRequest);
        });
        CloseUsbDevice();
        QCOMPARE(f.warnings, QStringList{"Unable to close device handle!"});
        QCOMPARE(handleDuringWarning, kUsbInvalidHandle);
        QVERIFY(!exchanged);
        QVERIFY(box->writes.empty());
    }

    void exchangeWithoutDeviceFailsAtOnce()
    {
        Fixture f;
        uint8_t reply[64];
        std::memset(reply, 0xAB, sizeof reply);
        const uint32_t before = f.clock.now();
        // With no device, the call fails in under 10 ms of fake time, leaves the reply buffer
        // untouched and clears UsbTransferActive.
        QVERIFY(!UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest));
        QVERIFY(f.clock.now() - before < 10);
        QCOMPARE(reply[0], uint8_t(0xAB));
        QCOMPARE(UsbTransferActive, uint8_t(0));
        QVERIFY(f.warnings.isEmpty());
    }

    void replyLengthAgainstMinimum_data()
    {
        QTest::addColumn<int>("replyLength");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<bool>("ok");
        QTest::newRow("one byte of two") << 1 << 2 << false;
        QTest::newRow("exactly the minimum") << 2 << 2 << true;
        QTest::newRow("page one short") << 26 << 27 << false;
        QTest::newRow("full 64") << 64 << 64 << true;
        // A 70-byte reply satisfies a minimum of 64; only 64 bytes are copied.
        QTest::newRow("over 64 is cut") << 70 << 64 << true;
    }
    void replyLengthAgainstMinimum()
    {
        QFETCH(int, replyLength);
        QFETCH(int, minimum);
        QFETCH(bool, ok);
        Fixture f;
        f.openBox([replyLength](const std::vector<uint8_t>&) {
            std::vector<uint8_t> reply(replyLength);
            for (int i = 0; i < replyLength; ++i)
                reply[i] = uint8_t(0xE0 + i);
            return reply;
        });
        // Eight guard bytes past 64 must keep their 0xCC fill, so copying never goes beyond 64
        // bytes.
        uint8_t reply[64 + 8];
        std::memset(reply, 0xCC, sizeof reply);
        QCOMPARE(UsbTransfer(reply, kPageRequest, minimum, sizeof kPageRequest), ok);
        const int copied = std::min(replyLength, 64);
        for (int i = 0; i < copied; ++i)
            QCOMPARE(reply[i], uint8_t(0xE0 + i));
        for (size_t i = copied; i < sizeof reply; ++i)
            QCOMPARE(reply[i], uint8_t(0xCC));
    }

    void exchangeWritesFlushesAndReadsOnce()
    {
        Fixture f;
        auto box = f.openBox(EchoOf(27));
        uint8_t reply[64] = {};
        QVERIFY(UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest));
        // One exchange is a single write carrying the request bytes unchanged.
        QCOMPARE(box->writes.size(), size_t(1));
        QCOMPARE(box->writes[0], (std::vector<uint8_t>{0x11, 0x1B, 0xE0, 0x00}));
        QCOMPARE(reply[0], uint8_t(0xE0));
        QCOMPARE(UsbTransferActive, uint8_t(0));
    }

    void leftoverReplyIsFlushedBeforeTheNextExchange()
    {
        Fixture f;
        f.openBox([](const std::vector<uint8_t>& request) {
            // Each reply is 70 bytes: request[2] first, then request[3]. After the first exchange,
            // 6 bytes of 0x01 are left over; if they were not flushed, the second read would start
            // with them, not 0x02.
            std::vector<uint8_t> reply(70, request[3]);
            reply[0] = request[2];
            return reply;
        });
        uint8_t reply[64] = {};
        const uint8_t first[] = {0x11, 0x40, 0xE0, 0x01};
        const uint8_t second[] = {0x11, 0x40, 0xE0, 0x02};
        QVERIFY(UsbTransfer(reply, first, 64, sizeof first));
        QVERIFY(UsbTransfer(reply, second, 64, sizeof second));
        QCOMPARE(reply[1], uint8_t(0x02));
        QCOMPARE(reply[63], uint8_t(0x02));
    }

    void silentBoxTimesOutQuietly()
    {
        Fixture f;
        // A null script never answers, so the exchange can only end by timing out.
        f.openBox(nullptr);
        uint8_t reply[64];
        std::memset(reply, 0x5A, sizeof reply);
        const uint32_t before = f.clock.now();
        QVERIFY(!UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest));
        const uint32_t elapsed = f.clock.now() - before;
        // The exchange gives up after 4000 ms of fake time, with 100 ms allowed for the steps
        // around it, and it does not warn.
        QVERIFY2(elapsed >= 4000 && elapsed < 4100, qPrintable(QString::number(elapsed)));
        QCOMPARE(reply[0], uint8_t(0x5A));
        QVERIFY(f.warnings.isEmpty());
        QCOMPARE(UsbTransferActive, uint8_t(0));
    }

    // The 4000 ms of the queue poll run from the start of the exchange, so a
    // slow write leaves that much less; once they are gone no check is made.
    void queuePollCountsFromTheStart_data()
    {
        QTest::addColumn<uint>("writeMs");
        QTest::addColumn<bool>("ok");
        QTest::newRow("write takes 3990 ms") << 3990u << true;
        QTest::newRow("write takes 4000 ms") << 4000u << false;
    }
    void queuePollCountsFromTheStart()
    {
        QFETCH(uint, writeMs);
        QFETCH(bool, ok);
        Fixture f;
        // Each write moves the fake clock forward by writeMs before the echo reply is queued.
        auto box = f.openBox([&f, writeMs](const std::vector<uint8_t>& request) {
            f.clock.advance(writeMs);
            return EchoOf(27)(request);
        });
        // A check made would show its box.
        box->failingQueueChecks = ok ? 0 : 1;
        uint8_t reply[64];
        std::memset(reply, 0x77, sizeof reply);
        // After 3990 ms, 10 ms remain and the poll finds the reply; after 4000 ms nothing remains,
        // so the call fails without checking.
        QCOMPARE(UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest), ok);
        QCOMPARE(reply[0], uint8_t(ok ? 0xE0 : 0x77));
        QVERIFY(f.warnings.isEmpty());
        QCOMPARE(box->failingQueueChecks, ok ? 0 : 1);
    }

    void failedWriteFails()
    {
        Fixture f;
        auto box = f.openBox(EchoOf(27));
        // A write failure fails the exchange without a warning.
        box->failWrite = true;
        uint8_t reply[64] = {};
        QVERIFY(!UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest));
        QVERIFY(f.warnings.isEmpty());
    }

    void failingQueueChecksWarnEachTimeAndFail()
    {
        Fixture f;
        auto box = f.openBox(EchoOf(27));
        box->failingQueueChecks = 2;
        uint8_t reply[64];
        std::memset(reply, 0x11, sizeof reply);
        // Each failing queue check warns on its own, two here, and the exchange then fails with
        // the reply buffer untouched.
        QVERIFY(!UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest));
        QCOMPARE(f.warnings, (QStringList{"Error Checking RX Queue", "Error Checking RX Queue"}));
        QCOMPARE(reply[0], uint8_t(0x11));
    }

    void nestedExchangeFailsWithoutTouchingTheOuterOne()
    {
        Fixture f;
        auto box = f.openBox(EchoOf(27));
        box->failingQueueChecks = 1;
        bool innerResult = true;
        uint8_t flagDuringInner = 0;
        size_t writesBeforeInner = 0;
        // The warning fires mid-exchange while UsbTransferActive is 1; the nested call started
        // there must be refused without writing.
        platform::SetOwnerlessWarning([&](const std::string&) {
            writesBeforeInner = box->writes.size();
            uint8_t inner[64] = {};
            innerResult = UsbTransfer(inner, kPageRequest, 27, sizeof kPageRequest);
            flagDuringInner = UsbTransferActive;
        });
        uint8_t reply[64] = {};
        QVERIFY(!UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest));
        QVERIFY(!innerResult);
        // The flag is still 1 during the nested call, so the refusal did not clear the outer
        // exchange's flag.
        QCOMPARE(flagDuringInner, uint8_t(1));
        QCOMPARE(box->writes.size(), writesBeforeInner);
        // The flag is cleared once the outer exchange fails.
        QCOMPARE(UsbTransferActive, uint8_t(0));
    }

    void timeoutsRestoredAfterEveryExchange_data()
    {
        QTest::addColumn<int>("replyLength");
        QTest::newRow("answered") << 27;
        QTest::newRow("silent") << 0;
    }
    void timeoutsRestoredAfterEveryExchange()
    {
        QFETCH(int, replyLength);
        Fixture f;
        // An empty Answer makes the silent row time out, so the restore is checked on both the
        // success and the timeout paths.
        f.openBox(replyLength ? EchoOf(replyLength) : ScriptedDevice::Answer{});
        // UsbSetTimeouts returns 0 on success; the exchange may change the timeouts, but must hand
        // back exactly 123 and 456.
        QCOMPARE(UsbSetTimeouts(123, 456), 0);
        uint8_t reply[64] = {};
        UsbTransfer(reply, kPageRequest, 27, sizeof kPageRequest);
        uint32_t readMs = 0, writeMs = 0;
        QCOMPARE(UsbGetTimeouts(&readMs, &writeMs), 0);
        QCOMPARE(readMs, 123u);
        QCOMPARE(writeMs, 456u);
    }
};

// A GUI-less QCoreApplication is all these tests need.
QTEST_GUILESS_MAIN(TestUsbTransport)
#include "tst_usb_transport.moc"
