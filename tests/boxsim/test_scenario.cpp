// Scenario files: what each directive sets, and the lines refused.
#include <QtTest>

#include "boxsim/box.h"
#include "boxsim/scenario.h"
#include "hex.h"
#include "support/watched_terminal.h"

using namespace boxtest;

namespace {

// Box reads time through the lambda over now, which is declared before box and never changed in
// these tests, so time stays at 0.
struct ScenarioBox {
    uint32_t now = 0;
    boxsim::Box box{[this] { return now; }};

    // The write's result is dropped, so a failed or unanswered request comes back as an empty
    // vector.
    Bytes send(const Bytes& request) {
        Bytes reply;
        box.write(request.data(), request.size(), &reply);
        return reply;
    }
};

}  // namespace

class TestScenario : public QObject {
    Q_OBJECT

private slots:
    void setsStateOnTopOfTheDemo();
    void faultsAndTiming();
    void factoryResetReturnsToTheScenario();
    void startsInTheBootloader();
    void refusesBadLines_data();
    void refusesBadLines();
    void loadsAFile();
    void refusesBadFiles_data();
    void refusesBadFiles();
};

void TestScenario::setsStateOnTopOfTheDemo() {
    ScenarioBox b;
    std::string error;
    // Covers a comment line, a blank line, a CRLF ending and two trailing spaces after the text
    // directive, which the page 0 read below keeps.
    const std::string text =
        "# a box with the HDCP switch on 1.4\n"
        "\n"
        "block 6 02\n"
        "block 44 00 00 0A\r\n"
        "page 13 0 EE01 46D000\n"
        "text 0 0 FW: 9.99 test #1  \n"
        "edid rx1 0 00 FF FF FF FF FF FF 00\n"
        "edid table100 127 42\n"
        "edid tx0 8 1234\n"
        "edid tx0 checksums\n"
        "pcb 0\n"
        "busy 7\n";
    QVERIFY2(boxsim::ApplyScenario(text, &b.box, &error), error.c_str());
    const auto& s = b.box.state();
    QCOMPARE(s.block[6], uint8_t(2));
    QCOMPARE(Show(Bytes(s.block.begin() + 44, s.block.begin() + 47)), QString("00 00 0A"));
    // The second request byte is the reply length, 7 here: opcode E0, one more byte, then page 13
    // from offset 0, with the hex words EE01 and 46D000 joined into five bytes.
    QCOMPARE(Show(b.send(Hex("11 07 E0 0D"))), QString("E0 00 EE 01 46 D0 00"));
    const Bytes page0 = b.send(Hex("11 1B E0 00"));
    // Page text starts at reply byte 2 and ends in the zero that the text directive writes after
    // it, so the QByteArray stops there.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(page0.data()) + 2),
             QByteArray("FW: 9.99 test #1  "));
    // rx1 maps to presentedEdid[1]. The eight bytes from offset 0 end with 00 at index 7.
    QCOMPARE(s.presentedEdid[1][7], uint8_t(0));
    // table100 is tables[99], because table numbers count from 1.
    QCOMPARE(s.tables[99][127], uint8_t(0x42));
    // tx0 is sinkEdid[0]. The bytes 12 34 land at offsets 8 and 9, then checksums makes the first
    // 128 bytes sum to 0 modulo 256.
    unsigned sum = 0;
    for (int i = 0; i < 128; ++i) sum += s.sinkEdid[0][static_cast<size_t>(i)];
    QCOMPARE(s.sinkEdid[0][8], uint8_t(0x12));
    QCOMPARE(sum % 256, 0u);
    // With pcb 0 the B9 reply ends in 00, where a box without the directive answers 02, as in
    // writeAppendsTheReply.
    QCOMPARE(Show(b.send(Hex("11 02 B9 00"))), QString("B9 00"));
    b.send(Hex("10 01 B4"));
    // After the B4 write, busy 7 shows as seven E1 reads with byte 1 at 1, and the eighth read has
    // 0.
    for (int i = 0; i < 7; ++i) QCOMPARE(b.send(Hex("11 2A E1")).at(1), uint8_t(1));
    QCOMPARE(b.send(Hex("11 2A E1")).at(1), uint8_t(0));
}

void TestScenario::faultsAndTiming() {
    ScenarioBox b;
    std::string error;
    QVERIFY2(boxsim::ApplyScenario("fault read E0:0D noanswer\n"
                                   "fault E1 short=10 1\n"
                                   "fault write E0 wrongecho\n"
                                   "fault boot 01 noanswer\n"
                                   "delay leave 5\ndelay boot 3000\ndelay app 800\n",
                                   &b.box, &error),
             error.c_str());
    // The read fault names page 0D, so only that read goes unanswered. Page 0C still returns its
    // 0x1C = 28 bytes.
    QVERIFY(b.send(Hex("11 1C E0 0D")).empty());
    QCOMPARE(b.send(Hex("11 1C E0 0C")).size(), size_t(28));
    // short=10 with count 1 cuts only the first E1 read to 10 bytes. The next read gets the full
    // 0x40 = 64.
    QCOMPARE(b.send(Hex("11 40 E1")).size(), size_t(10));
    QCOMPARE(b.send(Hex("11 40 E1")).size(), size_t(64));
    // With wrongecho the E0 write is still answered, but the first byte is not E0.
    QCOMPARE(Show(b.send(Hex("10 04 E0 19 01"))), QString("1F 00"));
    const auto& list = b.box.faults().list();
    QCOMPARE(list.size(), size_t(3));
    // fault boot records a bootloader target with the bare opcode, here 01.
    QVERIFY(list.back().target.bootloader);
    QCOMPARE(list.back().target.opcode, uint8_t(0x01));
    // The leave, boot and app delays set leaveAfterMs, bootReturnMs and appReturnMs.
    QCOMPARE(b.box.timing().leaveAfterMs, 5u);
    QCOMPARE(b.box.timing().bootReturnMs, 3000u);
    QCOMPARE(b.box.timing().appReturnMs, 800u);
}

// Writing setting 0x32 changes block[30] to 1. The 3F 02 write must then bring back the 0 that the
// scenario set.
void TestScenario::factoryResetReturnsToTheScenario() {
    ScenarioBox b;
    std::string error;
    QVERIFY(boxsim::ApplyScenario("block 30 00\n", &b.box, &error));
    b.send(Hex("10 04 E0 32 01"));
    QCOMPARE(b.box.state().block[30], uint8_t(1));
    b.send(Hex("10 04 E0 3F 02"));
    QCOMPARE(b.box.state().block[30], uint8_t(0));
}

// The box starts with the bootloader serial, the same one test_inprocess_box sees after a restart.
void TestScenario::startsInTheBootloader() {
    ScenarioBox b;
    std::string error;
    QVERIFY(boxsim::ApplyScenario("start bootloader\n", &b.box, &error));
    std::string serial;
    QVERIFY(b.box.usbString(0, &serial));
    QCOMPARE(QString::fromStdString(serial), QString("wv3m0~"));
}

void TestScenario::refusesBadLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // Each refusal names the directive and what the line has in its place.
    QTest::newRow("unknown directive") << "pcb 1\nblink 3 01\n" << "line 2: unknown directive \"blink\"";
    QTest::newRow("pcb alone") << "pcb" << "line 1: pcb wants a value 0-255";
    // 256 is out of range and "1 2" is two words. In both cases the rest of the line is quoted
    // whole.
    QTest::newRow("pcb 256") << "pcb 256" << "line 1: pcb wants a value 0-255, not \"256\"";
    QTest::newRow("pcb twice") << "pcb 1 2" << "line 1: pcb wants a value 0-255, not \"1 2\"";
    QTest::newRow("negative") << "busy -1" << "line 1: busy wants a count 0-100000, not \"-1\"";
    QTest::newRow("start alone") << "start" << "line 1: start wants \"bootloader\"";
    QTest::newRow("start what") << "start application"
                                << "line 1: start wants \"bootloader\", not \"application\"";
    QTest::newRow("block alone") << "block" << "line 1: block wants an offset 0-61 and bytes";
    QTest::newRow("block index 99") << "block 99 00" << "line 1: block offset must be 0-61, not \"99\"";
    QTest::newRow("block without bytes") << "block 5" << "line 1: block wants bytes after offset 5";
    // Odd length is judged over all byte words together and quotes them all, as in "01 023". A
    // non-hex digit quotes only its own word, as "0G" does.
    QTest::newRow("odd hex") << "block 0 0" << "line 1: block bytes must be hex pairs, not \"0\"";
    QTest::newRow("odd hex over words") << "block 0 01 023"
                                        << "line 1: block bytes must be hex pairs, not \"01 023\"";
    QTest::newRow("not hex") << "block 0 00 0G 11" << "line 1: block bytes must be hex pairs, not \"0G\"";
    // Two bytes from offset 61 need offsets 61 and 62, one past the last.
    QTest::newRow("block past the end") << "block 61 01 02"
                                        << "line 1: block: 2 bytes from offset 61 run past the end (62 bytes)";
    QTest::newRow("page alone") << "page" << "line 1: page wants a page number, an offset and bytes";
    // Page numbers are 0-23 or 65, and each page holds 62 bytes like the block.
    QTest::newRow("page 24") << "page 24 0 00" << "line 1: page number must be 0-23 or 65, not \"24\"";
    QTest::newRow("page without offset") << "page 13" << "line 1: page 13 wants an offset 0-61 and bytes";
    QTest::newRow("page offset") << "page 65 x 00" << "line 1: page 65 offset must be 0-61, not \"x\"";
    QTest::newRow("page past the end") << "page 1 61 00 00"
                                       << "line 1: page 1: 2 bytes from offset 61 run past the end (62 bytes)";
    QTest::newRow("text alone") << "text" << "line 1: text wants a page number, an offset and text";
    QTest::newRow("text page 66") << "text 66 0 a" << "line 1: text page number must be 0-23 or 65, not \"66\"";
    QTest::newRow("text without offset") << "text 0" << "line 1: text 0 wants an offset 0-61 and text";
    QTest::newRow("text offset 62") << "text 0 62 a" << "line 1: text 0 offset must be 0-61, not \"62\"";
    // Trailing spaces after the offset do not count as text.
    QTest::newRow("text without text") << "text 65 3  " << "line 1: text 65 wants text after offset 3";
    // 13 characters plus the zero make 14 bytes from offset 50, reaching offset 63 where the last
    // allowed is 61.
    QTest::newRow("text too long")
        << "text 0 50 0123456789ABC"
        << "line 1: text 0: 13 characters and a zero from offset 50 run past the end (62 bytes)";
    QTest::newRow("edid alone") << "edid" << "line 1: edid wants tx0, tx1, rx0, rx1 or table1-table100";
    // table0 and table101 fall just outside table1 to table100.
    QTest::newRow("edid table 0") << "edid table0 0 00"
                                  << "line 1: edid wants tx0, tx1, rx0, rx1 or table1-table100, not \"table0\"";
    QTest::newRow("edid table 101") << "edid table101 0 00"
                                    << "line 1: edid wants tx0, tx1, rx0, rx1 or table1-table100, not \"table101\"";
    QTest::newRow("edid name alone") << "edid rx1" << "line 1: edid rx1 wants checksums, or an offset 0-255 and bytes";
    QTest::newRow("edid checksums and more") << "edid rx0 checksums extra"
                                             << "line 1: edid rx0 checksums wants nothing after it, not \"extra\"";
    QTest::newRow("edid offset 256") << "edid tx1 256 00" << "line 1: edid tx1 offset must be 0-255, not \"256\"";
    QTest::newRow("edid not hex") << "edid table7 0 zz" << "line 1: edid table7 bytes must be hex pairs, not \"zz\"";
    // An EDID holds 256 bytes, so two bytes from offset 255 overrun by one.
    QTest::newRow("edid past the end") << "edid rx0 255 00 00"
                                       << "line 1: edid rx0: 2 bytes from offset 255 run past the end (256 bytes)";
    // open and queuecheck faults take no opcode, only an optional count word.
    QTest::newRow("fault open count") << "fault open x" << "line 1: fault open wants at most a count, not \"x\"";
    QTest::newRow("fault queuecheck counts") << "fault queuecheck 1 2"
                                             << "line 1: fault queuecheck wants at most a count, not \"1 2\"";
    QTest::newRow("fault alone") << "fault" << "line 1: fault wants an opcode and a kind";
    QTest::newRow("fault read alone") << "fault read" << "line 1: fault read wants an opcode and a kind";
    QTest::newRow("fault without kind") << "fault E0" << "line 1: fault wants a kind after opcode \"E0\"";
    QTest::newRow("fault words beyond the count")
        << "fault write E0 noanswer 1 2" << "line 1: fault write wants at most a count after the kind, not \"1 2\"";
    QTest::newRow("fault opcode") << "fault E00 noanswer" << "line 1: fault opcode must be one hex byte, not \"E00\"";
    // An operand after the colon needs two hex digits, so E0:1 is refused. Boot faults take no
    // operand at all.
    QTest::newRow("fault operand") << "fault read E0:1 noanswer"
                                   << "line 1: fault read operand must be one hex byte, not \"E0:1\"";
    QTest::newRow("boot operand") << "fault boot 01:02 noanswer"
                                  << "line 1: fault boot wants an opcode without operand, not \"01:02\"";
    // short=N takes 1-1000 and counts take 1-1000000. Zero is refused for both.
    QTest::newRow("fault short=0") << "fault E0 short=0" << "line 1: fault short=N wants N 1-1000, not \"short=0\"";
    QTest::newRow("fault kind") << "fault E0 lost" << "line 1: unknown fault kind \"lost\"";
    QTest::newRow("fault count 0") << "fault E0 noanswer 0" << "line 1: fault count must be 1-1000000, not \"0\"";
    // With one word the message asks for the kind and the ms together. With two words it names the
    // unknown kind.
    QTest::newRow("delay without ms") << "delay soon" << "line 1: delay wants leave|boot|app and ms, not \"soon\"";
    QTest::newRow("delay ms") << "delay boot 600001" << "line 1: delay ms must be 0-600000, not \"600001\"";
    QTest::newRow("delay what") << "delay soon 10" << "line 1: delay wants leave, boot or app, not \"soon\"";
    // Quoted words come escaped: the file is anybody's, the message goes to a terminal.
    QTest::newRow("control bytes") << "\x1b[2J\x01 1" << "line 1: unknown directive \"\\x1B[2J\\x01\"";
    // The two UTF-8 bytes of the accented letter and DEL (0x7F) are each escaped on their own.
    QTest::newRow("bytes above ASCII") << QString::fromUtf8("caf\xc3\xa9\x7f") << "line 1: unknown directive \"caf\\xC3\\xA9\\x7F\"";
    // A quote and a backslash in the word each get a backslash in front.
    QTest::newRow("quote and backslash") << "fault E0 a\"b\\c" << "line 1: unknown fault kind \"a\\\"b\\\\c\"";
    // Only a prefix of a long word, counted in the file's bytes.
    const QString forty(40, 'w');
    // A word of exactly 40 bytes is quoted whole, with no cut note.
    QTest::newRow("word of 40 bytes") << forty + " 1" << "line 1: unknown directive \"" + forty + "\"";
    // 39 letters, ESC and [ make 41 bytes. The cut keeps 40 raw bytes before escaping, so ESC
    // survives as \x1B and the note says 40 of 41.
    QTest::newRow("word of 41 bytes") << QString(39, 'w') + "\x1b[" << "line 1: unknown directive \"" + QString(39, 'w')
                                                                          + "\\x1B\" (cut at 40 of 41 bytes)";
    // A word of 4194303 bytes plus its newline makes 4 MiB of text. Still only 40 bytes are shown,
    // and the note gives the full length.
    QTest::newRow("word of 4 MiB") << QString((4 << 20) - 1, 'w') + "\n"
                                   << "line 1: unknown directive \"" + forty + "\" (cut at 40 of 4194303 bytes)";
}

void TestScenario::refusesBadLines() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    ScenarioBox b;
    std::string why;
    QVERIFY(!boxsim::ApplyScenario(text.toStdString(), &b.box, &why));
    QCOMPARE(QString::fromStdString(why), error);
}

void TestScenario::loadsAFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("box.scn");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("block 0 02\n");
    file.close();
    ScenarioBox b;
    std::string error;
    QVERIFY(boxsim::LoadScenarioFile(path.toStdString(), &b.box, &error));
    QCOMPARE(b.box.state().block[0], uint8_t(2));
    // Up to the limit is a scenario like any other.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("block 0 03\n");
    // "block 0 03" and its newline are 11 bytes and the final newline is 1 more, so a filler of
    // kMaxScenarioBytes - 12 makes the file exactly the limit.
    file.write(QByteArray(int(boxsim::kMaxScenarioBytes) - 12, '#'));
    file.write("\n");
    file.close();
    QCOMPARE(file.size(), qint64(boxsim::kMaxScenarioBytes));
    QVERIFY2(boxsim::LoadScenarioFile(path.toStdString(), &b.box, &error), error.c_str());
    // The same box is reused, so block[0] moving from 2 to 3 shows that the full-size file was
    // applied.
    QCOMPARE(b.box.state().block[0], uint8_t(3));
}

void TestScenario::refusesBadFiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    // A missing file reports the system's error text after "cannot read it".
    QTest::newRow("missing") << "none.scn" << "cannot read it: No such file or directory";
    // Paths are resolved inside the temporary directory. "." is that directory itself, and
    // /dev/zero stays absolute.
    QTest::newRow("folder") << "." << "not a regular file";
    QTest::newRow("device") << "/dev/zero" << "not a regular file";
    // Not even opened: a serial adapter would be reset.
    QTest::newRow("terminal") << WatchedTerminal::kPlaceholder << "not a regular file";
    // big.scn is kMaxScenarioBytes of # plus a newline, which is one byte over.
    QTest::newRow("one byte too many") << "big.scn" << "larger than 4 MiB, not a scenario";
}

void TestScenario::refusesBadFiles() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QFile big(dir.filePath("big.scn"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(int(boxsim::kMaxScenarioBytes), '#') + "\n");
    big.close();
    WatchedTerminal terminal;
    QVERIFY(terminal.valid());
    // Every row goes through terminal.in. The terminal row must then be refused without the
    // watched terminal being opened.
    path = terminal.in(path);
    ScenarioBox b;
    // A refused file must leave the box as it was, and block[0] is the byte checked.
    const uint8_t before = b.box.state().block[0];
    std::string why;
    QVERIFY(!boxsim::LoadScenarioFile(QDir(dir.path()).filePath(path).toStdString(), &b.box, &why));
    QCOMPARE(QString::fromStdString(why), error);
    QCOMPARE(b.box.state().block[0], before);
    QVERIFY(!terminal.opened());
}

QTEST_GUILESS_MAIN(TestScenario)
#include "test_scenario.moc"
