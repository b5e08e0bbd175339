// The box as the bus sees it: strings, exclusive open, fault switches, the
// request log, and the restarts into the bootloader and back.
#include <QtTest>

#include "boxsim/box.h"
#include "hex.h"

using namespace boxtest;
using boxsim::Box;
using boxsim::Fault;
using boxsim::FaultKind;
using boxsim::FaultTarget;
using boxsim::Mode;

// Registers Bytes, and Fault below, so they can be QTest data columns in answerFaults_data.
Q_DECLARE_METATYPE(boxtest::Bytes)
Q_DECLARE_METATYPE(boxsim::Fault)

namespace {

// The boot request is a 6-byte header, a 16-byte ASCII tag and ten zeros, 32 bytes in all. Its
// answer, A8 00, begins with the header's third byte.
const Bytes kBootRequest = Cat({Hex("00 16 A8 00 00 15"), Ascii("QUELTA-BOOT-REQ!"), Zeros(10)});

// The box's clock lambda captures `this` and reads `now`, so tests move time by changing `now`. A
// copied or moved ClockedBox would still read the original's `now`, so it must stay in place.
struct ClockedBox {
    uint32_t now = 5000;
    Box box{[this] { return now; }};

    // Passing `accepted` is optional. It receives write's return value, which is false when the
    // write itself is refused.
    Bytes send(const Bytes& request, bool* accepted = nullptr) {
        Bytes reply;
        const bool ok = box.write(request.data(), request.size(), &reply);
        if (accepted) *accepted = ok;
        return reply;
    }
    // Reads string index 0. "(none)" stands for a failed read, as while the box is off the bus.
    QString serial() {
        std::string text;
        return box.usbString(0, &text) ? QString::fromStdString(text) : QString("(none)");
    }
};

// Operand and direction take FaultTarget::kAny where a test wants any value. The rows show that a
// shortLength of 0 drops one byte from the reply (27 becomes 26, 2 becomes 1), while a shortLength
// of 1 gives a 1-byte reply.
Fault MakeFault(FaultKind kind, int direction, uint8_t opcode, int operand = FaultTarget::kAny,
                int remaining = -1, size_t shortLength = 0) {
    Fault f;
    f.kind = kind;
    f.target.direction = direction;
    f.target.opcode = opcode;
    f.target.operand = operand;
    f.remaining = remaining;
    f.shortLength = shortLength;
    return f;
}

}  // namespace

class TestBox : public QObject {
    Q_OBJECT

private slots:
    void stringsAndExclusiveOpen();
    void answerFaults_data();
    void answerFaults();
    void faultUsedUpAfterItsCount();
    void failedWriteChangesNothing();
    void queueCheckAndOpenFaults();
    void requestLogHasEveryWrite();
    void bootModeLeavesAndComesBackAsBootloader();
    void slowReturnFromBootMode();
};

void TestBox::stringsAndExclusiveOpen() {
    ClockedBox b;
    std::string text;
    QCOMPARE(b.serial(), QString("3959"));
    // String indices 0 and 2 can be read, and index 1 is refused.
    QVERIFY(b.box.usbString(2, &text));
    QVERIFY(!text.empty());
    QVERIFY(!b.box.usbString(1, &text));
    QVERIFY(b.box.open());
    // A second open fails until close, whatever the same caller holds.
    QVERIFY(!b.box.open());
    b.box.close();
    QVERIFY(b.box.open());
}

// The reply's size, and the bytes it begins with.
void TestBox::answerFaults_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Bytes>("request");
    QTest::addColumn<int>("size");
    QTest::addColumn<Bytes>("head");
    // In these requests the second byte matches the reply size: 0x1B gives 27 bytes, 0x02 two and
    // 0x40 sixty-four. 0x11 requests read and 0x10 requests write.
    const Bytes page0 = Hex("11 1B E0 00");
    QTest::newRow("no answer") << MakeFault(FaultKind::NoAnswer, 0x11, 0xE0) << page0 << 0 << Bytes{};
    QTest::newRow("short answer: 26 of 27")
        << MakeFault(FaultKind::ShortAnswer, 0x11, 0xE0) << page0 << 26 << Hex("E0 00 46 57");
    QTest::newRow("short answer: 1 of 2")
        << MakeFault(FaultKind::ShortAnswer, 0x10, 0xE0) << Hex("10 04 E0 19 01") << 1 << Hex("E0");
    QTest::newRow("short=1 on a settings read")
        << MakeFault(FaultKind::ShortAnswer, FaultTarget::kAny, 0xE1, FaultTarget::kAny, -1, 1)
        << Hex("11 40 E1") << 1 << Hex("E1");
    // The reply keeps its 2-byte size, but the echo E0 becomes 1F.
    QTest::newRow("wrong echo")
        << MakeFault(FaultKind::WrongEcho, 0x10, 0xE0) << Hex("10 04 E0 19 01") << 2 << Hex("1F 00");
    QTest::newRow("read fault spares the write")
        << MakeFault(FaultKind::NoAnswer, 0x11, 0xE0) << Hex("10 04 E0 19 01") << 2 << Hex("E0 00");
    // The fault's operand 0x0D is 13. The request asks for page 0x0C, which is 12, so it gets a
    // normal reply.
    QTest::newRow("page 13 fault spares page 12")
        << MakeFault(FaultKind::NoAnswer, 0x11, 0xE0, 0x0D) << Hex("11 02 E0 0C") << 2 << Hex("E0 00");
    QTest::newRow("page 13 fault hits page 13")
        << MakeFault(FaultKind::NoAnswer, 0x11, 0xE0, 0x0D) << Hex("11 02 E0 0D") << 0 << Bytes{};
}

void TestBox::answerFaults() {
    QFETCH(Fault, fault);
    QFETCH(Bytes, request);
    QFETCH(int, size);
    QFETCH(Bytes, head);
    ClockedBox b;
    b.box.faults().add(fault);
    bool accepted = false;
    const Bytes got = b.send(request, &accepted);
    // Answer faults change only the reply: the write itself is still accepted.
    QVERIFY(accepted);
    QCOMPARE(int(got.size()), size);
    // Only a prefix as long as `head` is compared. Rows with no answer use an empty head, so the
    // prefix never runs past `got`.
    QCOMPARE(Show(Bytes(got.begin(), got.begin() + static_cast<long>(head.size()))), Show(head));
}

void TestBox::faultUsedUpAfterItsCount() {
    ClockedBox b;
    // A count of 2 with any direction: the fault hits the read and then the write, and the third
    // request is answered normally.
    b.box.faults().add(MakeFault(FaultKind::NoAnswer, FaultTarget::kAny, 0xE0, FaultTarget::kAny, 2));
    QVERIFY(b.send(Hex("11 02 E0 00")).empty());
    QVERIFY(b.send(Hex("10 04 E0 19 01")).empty());
    QCOMPARE(Show(b.send(Hex("11 02 E0 00"))), QString("E0 00"));
    // Once its count is used up, the fault is taken out of the list.
    QVERIFY(b.box.faults().list().empty());
}

void TestBox::failedWriteChangesNothing() {
    ClockedBox b;
    b.box.faults().add(MakeFault(FaultKind::FailedWrite, 0x10, 0xE0));
    const uint8_t before = b.box.state().block[0];
    bool accepted = true;
    // A failed write gives no reply, reports the write as not accepted, and leaves settings byte 0
    // as it was.
    QVERIFY(b.send(Hex("10 04 E0 19 04"), &accepted).empty());
    QVERIFY(!accepted);
    QCOMPARE(b.box.state().block[0], before);
}

void TestBox::queueCheckAndOpenFaults() {
    ClockedBox b;
    QVERIFY(!b.box.queueCheckFails());
    // Each queue check takes one failure from the count, so two checks fail and the third passes.
    b.box.faults().setQueueCheckFailures(2);
    QVERIFY(b.box.queueCheckFails());
    QVERIFY(b.box.queueCheckFails());
    QVERIFY(!b.box.queueCheckFails());
    // Open failures are counted the same way: one open fails and the next one succeeds.
    b.box.faults().setOpenFailures(1);
    QVERIFY(!b.box.open());
    QVERIFY(b.box.open());
}

void TestBox::requestLogHasEveryWrite() {
    ClockedBox b;
    std::vector<std::string> lines;
    // The observer is set before any write, so it gets one formatted line per logged entry, three
    // in all.
    b.box.log().setObserver([&](const boxsim::LogEntry& e) { lines.push_back(FormatLogLine(e)); });
    b.send(Hex("11 02 B9 00"));
    b.send(Hex("11 40 E0 40"));
    // Added after two writes, so only the third write fails. The log keeps refused writes too.
    b.box.faults().add(MakeFault(FaultKind::FailedWrite, 0x10, 0xE0));
    b.send(Hex("10 04 E0 19 01"));
    const auto& log = b.box.log().entries();
    QCOMPARE(log.size(), size_t(3));
    QCOMPARE(Show(log[0].request), QString("11 02 B9 00"));
    QCOMPARE(Show(log[0].reply), QString("B9 02"));
    QVERIFY(log[1].reply.empty());
    // An entry without a reply carries a note. The formatted line shows it in parentheses after
    // "no reply".
    QVERIFY(!log[1].note.empty());
    QVERIFY(!log[2].accepted);
    QCOMPARE(lines.size(), size_t(3));
    QCOMPARE(QString::fromStdString(lines[0]), QString("11 02 B9 00 -> B9 02"));
    QVERIFY(QString::fromStdString(lines[1]).startsWith("11 40 E0 40 -> no reply  ("));
    QVERIFY(QString::fromStdString(lines[2]).startsWith("10 04 E0 19 01 -> write failed"));
}

void TestBox::bootModeLeavesAndComesBackAsBootloader() {
    ClockedBox b;
    // Leaving takes 20 ms and both return delays are 500 ms, so the order of the last two fields
    // does not matter here.
    b.box.timing() = {20, 500, 500};
    QVERIFY(b.box.open());
    const uint32_t epoch = b.box.busEpoch();
    QCOMPARE(Show(b.send(kBootRequest)), QString("A8 00"));
    // The countdown to leaving the bus starts with the boot request's answer.
    QCOMPARE(b.box.msUntilChange(), int64_t(20));
    // Still on the bus for a moment, so that the host sees the answer and closes.
    b.now += 19;
    QVERIFY(b.box.onBus());
    QCOMPARE(b.serial(), QString("3959"));
    b.now += 1;
    QVERIFY(!b.box.onBus());
    // Leaving the bus adds one to the bus epoch.
    QCOMPARE(b.box.busEpoch(), epoch + 1);
    QCOMPARE(b.serial(), QString("(none)"));
    QVERIFY(!b.box.open());
    QVERIFY(!b.box.isOpen());
    bool accepted = true;
    b.send(Hex("11 02 B9 00"), &accepted);
    // While the box is off the bus, open fails and writes are refused.
    QVERIFY(!accepted);
    // The mode is already Bootloader before the box shows up again.
    QVERIFY(b.box.mode() == Mode::Bootloader);
    QCOMPARE(b.box.msUntilChange(), int64_t(500));
    b.now += 499;
    QVERIFY(!b.box.onBus());
    b.now += 1;
    QVERIFY(b.box.onBus());
    // Coming back does not raise the epoch again: it stays at epoch + 1.
    QCOMPARE(b.box.busEpoch(), epoch + 1);
    // The bootloader reports its own serial, in place of the application's "3959".
    QCOMPARE(b.serial(), QString("wv3m0~"));
    std::string product;
    QVERIFY(b.box.usbString(2, &product));
    QVERIFY(!product.empty());
    QVERIFY(b.box.open());
    // -1 means no change is pending.
    QCOMPARE(b.box.msUntilChange(), int64_t(-1));
    // The application's requests mean nothing to the bootloader now.
    QVERIFY(b.send(Hex("11 02 B9 00")).empty());
}

void TestBox::slowReturnFromBootMode() {
    ClockedBox b;
    // Only the delay before the bootloader appears is lengthened. Leaving keeps its default delay.
    b.box.timing().bootReturnMs = 3000;
    b.send(kBootRequest);
    b.now += b.box.timing().leaveAfterMs + 2000;
    QVERIFY(!b.box.onBus());
    // 3000 ms after leaving, the box is back on the bus as the bootloader.
    b.now += 1000;
    QCOMPARE(b.serial(), QString("wv3m0~"));
}

QTEST_GUILESS_MAIN(TestBox)
#include "test_box.moc"
