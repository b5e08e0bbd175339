// The simulated bootloader's commands: pages, flash keys, CRC, info block,
// signature, start, and its fault switches.
#include <QtTest>

#include "VID_EVERUZ_OVU10/box_values.h"
#include "boxsim/bootloader.h"
#include "boxsim/box.h"
#include "hex.h"

using namespace boxtest;
using boxsim::Bootloader;

// Registers Bytes with Qt's meta-type system, which QTest needs before Bytes can be a data-column
// or QVariant type.
Q_DECLARE_METATYPE(boxtest::Bytes)

namespace {

// Builds a write request: opcode 0x03, the half index, then the 256 page bytes that start at half
// * 256. For half 1 that is page bytes 256 to 511, so the request is 258 bytes long. The half must
// be 0 or 1 and the page at least 512 bytes long, or the iterators run past its end.
Bytes Half(uint8_t half, const Bytes& page)
{
    Bytes request{0x03, half};
    request.insert(request.end(), page.begin() + half * 256, page.begin() + half * 256 + 256);
    return request;
}

// Bytes 0, 1, 2, ... 255, 0, 1, ...: its CRC-16/KERMIT is 0x4997.
Bytes Ramp()
{
    // 512 bytes fill both halves of one page. The uint8_t cast wraps the value, so byte 256 holds
    // 0 again.
    Bytes page(512);
    for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i);
    return page;
}

// Wraps a single bootloader. `started` holds only the result of the latest handle call, because
// each send overwrites it.
struct Session {
    Bootloader loader;
    bool started = false;
    Bytes send(const Bytes& request)
    {
        Bytes reply;
        started = loader.handle(request.data(), request.size(), &reply);
        // An empty reply means the bootloader gave no answer, as with an unknown command or the
        // start command.
        return reply;
    }
};

// Copies page number `page` out of flash. Pages are 512 bytes, so page 10 starts at 10 * 512 =
// 0x1400, the offset that the AND test reads.
Bytes PageOf(const Bootloader& loader, size_t page)
{
    return Bytes(loader.flash().begin() + page * 512, loader.flash().begin() + (page + 1) * 512);
}

}  // namespace

class TestBootloader : public QObject {
    Q_OBJECT

private slots:
    // Requests and replies are paired by index, so both lists of a row must be the same length.
    // "00" marks an accepted command and "01" a refused one. The rows show that pages 0x0A to 0x1D
    // can be selected, that erasing needs both the key pair A5 F1 and a selected page, and that
    // sending 00 00 to the key command takes the keys back.
    void commands_data()
    {
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("replies");
        QTest::newRow("info of an erased flash") << QStringList{"00"} << QStringList{"01 20 00 00 FF FF FF FF 81"};
        QTest::newRow("select first and last application page")
            << QStringList{"01 0A", "01 1D"} << QStringList{"00", "00"};
        QTest::newRow("bootloader pages and past the application are shut")
            << QStringList{"01 09", "01 1E", "01 00"} << QStringList{"01", "01", "01"};
        QTest::newRow("erase without keys") << QStringList{"01 0A", "02"} << QStringList{"00", "01"};
        QTest::newRow("erase with wrong keys") << QStringList{"06 A5 F0", "01 0A", "02"}
                                               << QStringList{"00", "00", "01"};
        QTest::newRow("erase with keys") << QStringList{"06 A5 F1", "01 0A", "02"} << QStringList{"00", "00", "00"};
        QTest::newRow("keys cleared again") << QStringList{"06 A5 F1", "06 00 00", "01 0A", "02"}
                                            << QStringList{"00", "00", "00", "01"};
        QTest::newRow("erase before a page is selected") << QStringList{"06 A5 F1", "02"} << QStringList{"00", "01"};
        QTest::newRow("signature without keys") << QStringList{"07 C3 5A"} << QStringList{"01"};
        QTest::newRow("unknown command goes unanswered") << QStringList{"09"} << QStringList{""};
        QTest::newRow("start") << QStringList{"05"} << QStringList{""};
    }
    void commands()
    {
        QFETCH(QStringList, requests);
        QFETCH(QStringList, replies);
        Session s;
        for (int i = 0; i < requests.size(); ++i) QCOMPARE(Show(s.send(Hex(requests[i]))), replies[i]);
        // Only the table's start row ends with "05", so `started` must be false for every other
        // row.
        QCOMPARE(s.started, requests.last() == "05");
    }

    void writePageReportsItsCrc()
    {
        Session s;
        s.send(Hex("06 A5 F1"));
        s.send(Hex("01 0B"));
        // Erasing a selected page with the keys set is accepted. Flash starts erased, so this step
        // only clears the way for the write.
        QCOMPARE(Show(s.send(Hex("02"))), QString("00"));
        QCOMPARE(Show(s.send(Half(0, Ramp()))), QString("00 00"));
        // Only the second half's reply carries a CRC, 49 97, which is the CRC of the whole
        // 512-byte ramp page.
        QCOMPARE(Show(s.send(Half(1, Ramp()))), QString("00 00 49 97"));
        QCOMPARE(PageOf(s.loader, 11), Ramp());
        // The pages on either side are still 0xFF, which shows the write reached page 11 alone.
        QCOMPARE(PageOf(s.loader, 10), Bytes(512, 0xFF));
        QCOMPARE(PageOf(s.loader, 12), Bytes(512, 0xFF));
    }

    // Flash only clears bits: writing over unerased bytes ANDs into them.
    void writeWithoutEraseAnds()
    {
        Session s;
        s.send(Hex("06 A5 F1"));
        s.send(Hex("01 0A"));
        s.send(Half(0, Bytes(512, 0xF0)));
        s.send(Half(0, Bytes(512, 0x3C)));
        // 0xF0 AND 0x3C = 0x30, so the second write could only clear bits the first write had left
        // set. 0x1400 is the first byte of page 10.
        QCOMPARE(int(s.loader.flash()[0x1400]), 0x30);
        s.send(Hex("02"));
        QCOMPARE(int(s.loader.flash()[0x1400]), 0xFF);
    }

    // Each row leaves out one thing that writing needs: the keys or a selected page.
    void writeRefused_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::newRow("no keys") << QStringList{"01 0A"};
        QTest::newRow("no page selected") << QStringList{"06 A5 F1"};
    }
    void writeRefused()
    {
        QFETCH(QStringList, setup);
        Session s;
        for (const QString& r : setup) s.send(Hex(r));
        QCOMPARE(Show(s.send(Half(1, Ramp()))), QString("01"));
        // Page 10 is the page the no-keys row selected. Its staying at 0xFF shows the refused
        // write left flash untouched.
        QCOMPARE(PageOf(s.loader, 10), Bytes(512, 0xFF));
    }

    void signatureAndVersionInInfo()
    {
        Session s;
        s.send(Hex("06 A5 F1"));
        s.send(Hex("01 1D"));
        s.send(Hex("02"));
        Bytes last(512, 0xFF);
        // Offsets 0x1FB to 0x1FD lie past 0x100, inside the second half, so only Half(1) needs to
        // be sent.
        last[0x1FB] = 0x81;
        last[0x1FC] = 0x03;
        last[0x1FD] = 0x2A;
        s.send(Half(1, last));
        std::string text;
        // The version bytes alone do not make firmwareText succeed: before the signature command
        // it returns false.
        QVERIFY(!s.loader.firmwareText(&text));
        QCOMPARE(Show(s.send(Hex("07 C3 5A"))), QString("00"));
        // After the signature, the info reply shows the version bytes 03 2A and 5A C3 where the
        // erased flash showed FF FF FF FF. 0x03 and 0x2A (42) become "FW: 3.42".
        QCOMPARE(Show(s.send(Hex("00"))), QString("01 20 00 00 03 2A 5A C3 81"));
        QVERIFY(s.loader.firmwareText(&text));
        QCOMPARE(QString::fromStdString(text), QString("FW: 3.42"));
        // Erasing the last page clears the signature.
        s.send(Hex("01 1D"));
        s.send(Hex("02"));
        QCOMPARE(Show(s.send(Hex("00"))), QString("01 20 00 00 FF FF FF FF 81"));
        // Pins the constant to 0x5AC3, whose low byte first spells the C3 5A sent by the signature
        // command.
        QCOMPARE(boxvalues::kValidationSignature, uint16_t(0x5AC3));
    }

    void statusFaultAfterSkip()
    {
        Session s;
        // As the test shows, the first erase after this call still answers 00, and the next one
        // answers 04.
        s.loader.failStatus(0x02, 0x04, 1);
        s.send(Hex("06 A5 F1"));
        s.send(Hex("01 0A"));
        QCOMPARE(Show(s.send(Hex("02"))), QString("00"));
        s.send(Half(0, Bytes(512, 0x00)));
        QCOMPARE(Show(s.send(Hex("02"))), QString("04"));
        // The failed erase left the zeros that were written, so a faulted erase does not clear
        // flash.
        QCOMPARE(int(s.loader.flash()[0x1400]), 0x00);
        s.loader.clearFaults();
        QCOMPARE(Show(s.send(Hex("02"))), QString("00"));
    }

    void spoiltCrc()
    {
        Session s;
        s.loader.spoilCrc(true);
        s.send(Hex("06 A5 F1"));
        s.send(Hex("01 0B"));
        s.send(Half(0, Ramp()));
        // With spoilCrc on, the reported CRC differs from the true 49 97, while the flash contents
        // stay correct.
        QCOMPARE(Show(s.send(Half(1, Ramp()))), QString("00 00 49 96"));
        QCOMPARE(PageOf(s.loader, 11), Ramp());
    }

    // After the start command the box comes back as its application and
    // reports the version of the image in flash.
    void applicationReportsFlashedVersion()
    {
        uint32_t now = 1000;
        // The clock lambda reads `now` by reference, so later changes to `now` move the box's time
        // forward.
        boxsim::Box box([&] { return now; });
        box.runBootloader();
        // The result of write is dropped here; only the reply bytes are used.
        auto send = [&](const Bytes& request) {
            Bytes reply;
            box.write(request.data(), request.size(), &reply);
            return reply;
        };
        send(Hex("06 A5 F1"));
        send(Hex("01 1D"));
        send(Hex("02"));
        Bytes last(512, 0xFF);
        // Unlike signatureAndVersionInInfo, byte 0x1FB is left erased. Only the version and the
        // signature are set.
        last[0x1FC] = 0x03;
        last[0x1FD] = 0x2A;
        send(Half(1, last));
        send(Hex("07 C3 5A"));
        send(Hex("05"));
        // Moves the clock past both the delay before leaving the bus and the delay before coming
        // back as the application.
        now += box.timing().leaveAfterMs + box.timing().appReturnMs;
        std::string serial;
        QVERIFY(box.usbString(0, &serial));
        // "3959" is the serial the application reports, as against the bootloader's serial in the
        // Box tests.
        QCOMPARE(QString::fromStdString(serial), QString("3959"));
        // Reads page 0 with a 27-byte reply. After the echo and status bytes, it holds the text
        // taken from the flashed version bytes.
        const Bytes page0 = send(Hex("11 1B E0 00"));
        QCOMPARE(page0.size(), size_t(27));
        QCOMPARE(QString::fromLatin1(reinterpret_cast<const char*>(page0.data() + 2)), QString("FW: 3.42"));
    }
};

QTEST_GUILESS_MAIN(TestBootloader)
#include "test_bootloader.moc"
