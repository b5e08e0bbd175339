// The EDID page of the real window against the in-process simulated box: the
// four reads and their requests, the hex view, the files, the checksum
// repair and the upload into a custom table.
#include <QtTest>

#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <sys/stat.h>
#include <optional>
#include <vector>

#include "file_size_limit.h"
#include "refusing_folder.h"
#include "support/watched_terminal.h"
#include "mainwindow/edid_text_buffer.h"
#include "window_on_box.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Read = std::function<bool(MainWindow&)>;

// The hex text of 256 bytes as the view shows it, written out here.
QString Hex(const Bytes& bytes) {
    // Each byte becomes two upper-case hex digits and a space, except every sixteenth byte, which
    // ends its row with a newline instead. 256 bytes therefore give 16 rows of 47 characters plus
    // a newline, 768 characters in all. For example, bytes 0 to 15 give "00 01 … 0F\n".
    QString text;
    for (size_t i = 0; i < bytes.size(); ++i)
        text += QString::asprintf(i % 16 == 15 ? "%02X\n" : "%02X ", bytes[i]);
    return text;
}

// Copies the simulated box's EDID storage into a plain byte vector, so it can be compared with
// Bytes values and passed to Hex.
Bytes Of(const boxsim::Edid& edid) { return Bytes(edid.begin(), edid.end()); }

// 256 bytes whose two blocks add up to 0 (bytes 127 and 255 are checksums).
Bytes ValidImage(uint8_t seed) {
    // Bytes 0–126 of each 128-byte block hold seed + 3·i + block offset, modulo 256. Byte 127
    // makes the block's sum 0 modulo 256. For seed 0, block 0 sums to 24003, whose low byte is
    // 0xC3, so byte 127 is 0x3D. A low byte of 0 gives 0x100, which wraps to 0 in uint8_t.
    Bytes image(256);
    for (size_t block = 0; block < 256; block += 128) {
        unsigned sum = 0;
        for (size_t i = 0; i < 127; ++i) {
            image[block + i] = uint8_t(seed + 3 * i + block);
            sum += image[block + i];
        }
        image[block + 127] = uint8_t(0x100 - (sum & 0xFF));
    }
    return image;
}

// Narrows each int to a byte, keeping only its low 8 bits, so requests can be written as int
// literals.
Bytes Request(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes)
        out.push_back(uint8_t(b));
    return out;
}

// The sixteen block reads every full read ends with, in this order: {0x11, 0x10, 0xB0, offset} for
// offsets 0, 16, …, 240. Together they cover all 256 bytes.
std::vector<Bytes> BlockReads() {
    std::vector<Bytes> reads;
    for (int offset = 0; offset < 256; offset += 16)
        reads.push_back(Request({0x11, 0x10, 0xB0, offset}));
    return reads;
}

// The direction is the first byte of the targeted request: the tests use 0x10 for prepares and
// writes, 0x11 for reads and polls. The operand stays -1 unless a test passes one, as
// blockReadFailsAtOffset80 does with 80.
boxsim::Fault FaultOn(int direction, uint8_t opcode, boxsim::FaultKind kind, int operand = -1) {
    boxsim::Fault fault;
    fault.target.direction = direction;
    fault.target.opcode = opcode;
    fault.target.operand = operand;
    fault.kind = kind;
    return fault;
}

// The status messages portReads expects after a successful TV read and a successful RX read.
const char* const kReadMessage = "TV EDID values read.";
const char* const kRxMessage = "RX EDID values read.";

}  // namespace

// Registers the aliases with Qt's meta-type system, so that Read can be used as a QTest data
// column and fetched with QFETCH.
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Bytes)

class TestEdid : public QObject {
    Q_OBJECT

    std::optional<WindowOnBox> f;
    // Made once for the whole test case and shared by every test function, so files written by
    // earlier tests stay in it. Only f is rebuilt for each test.
    QTemporaryDir dir;

    // The hex view, found by its object name.
    QTextEdit* view() { return f->find<QTextEdit>("EDIDtext"); }
    // Takes the first progress bar under the status bar. progressBar checks that there is exactly
    // one.
    QProgressBar* bar() { return f->window->statusBar()->findChild<QProgressBar*>(); }
    // Every request the simulated box has received since the window and box were made, or since
    // the last forget(). quietReadAndOtherPorts depends on the reset.
    std::vector<Bytes> requests() { return f->requests(); }
    // Joins a file name onto the shared temporary directory.
    QString path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

    // Creates or truncates the file, then checks that every byte was written.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // Per character of the view: (bold, colour); the newlines are left out.
    struct Look {
        // True when the character's format has the bold weight.
        bool bold;
        QColor colour;
        // The font point size from the character's own format. Tests expect 8.0.
        qreal points;
    };
    // Walks each block's fragments and pushes one entry per character. Block separators are not
    // part of any fragment, so a 256-byte view yields 16 × 47 = 752 entries. Entry i then belongs
    // to row i / 47 and column i % 47.
    std::vector<Look> looks() {
        std::vector<Look> all;
        QTextDocument* doc = view()->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                for (int i = 0; i < it.fragment().length(); ++i)
                    all.push_back({format.fontWeight() == QFont::Bold, format.foreground().color(),
                                   format.fontPointSize()});
            }
        return all;
    }

    // Puts the view in custom mode with cmBEdid on `table`, then forgets.
    void chooseTable(int table) {
        // Table numbers start at 1 and the combo index at 0. Table 7 is therefore index 6, and it
        // shows up in tables[6] of the box state.
        f->find<QComboBox>("cmBEdid")->setCurrentIndex(table - 1);
        f->find<QRadioButton>("customEDID")->setChecked(true);
        // The combo and radio changes may send requests of their own. Clearing them leaves
        // requests() with only what the tested action sends.
        f->forget();
    }

private slots:
    // Every path() call relies on the temporary directory having been created.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init() {
        // Any warning about a failed connect or a missing slot or signal fails the test, so a
        // misnamed slot in the window's wiring is caught by each test.
        QTest::failOnWarning(QRegularExpression("QObject::connect|No such (slot|signal)"));
        // A new window and box for each test. cleanup destroys them again, so box state, faults,
        // prompts and messages never carry from one test to the next.
        f.emplace(1);
    }
    // Destroys the window and box made in init.
    void cleanup() { f.reset(); }

    // Source 0 and 1 pick sinkEdid[0] and sinkEdid[1]; source 2 and 3 pick presentedEdid[0] and
    // presentedEdid[1]. The opcode is the third byte of the prepare request each slot must send.
    void portReads_data() {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<int>("source");  // 0, 1 the sinks; 2, 3 what the inputs present
        QTest::addColumn<QString>("message");
        QTest::newRow("readTvEdidA") << "readTvEdidA" << 0xB5 << 0 << kReadMessage;
        QTest::newRow("readTvEdidB") << "readTvEdidB" << 0xB6 << 1 << kReadMessage;
        QTest::newRow("readRxBotEdid") << "readRxBotEdid" << 0xB7 << 2 << kRxMessage;
        QTest::newRow("readRxTopEdid") << "readRxTopEdid" << 0xB8 << 3 << kRxMessage;
    }
    // Reaches each slot by name through invokeMethod, so the slot must be registered with Qt, not
    // merely callable from C++.
    void portReads() {
        QFETCH(QString, slot);
        QFETCH(int, opcode);
        QFETCH(int, source);
        QFETCH(QString, message);
        boxsim::BoxState& s = f->box().state();
        // The four sources get different patterns, so reading the wrong one shows up. For byte 0
        // they hold 0x00, 0x3C, 0xFF and 0x00; at byte 1 they differ again (0x01, 0x3D, 0xFE,
        // 0x05). presentedEdid[1] wraps, so byte 52 is 260 mod 256 = 4.
        for (size_t i = 0; i < 256; ++i) {
            s.sinkEdid[0][i] = uint8_t(i);
            s.sinkEdid[1][i] = uint8_t(i ^ 0x3C);
            s.presentedEdid[0][i] = uint8_t(255 - i);
            s.presentedEdid[1][i] = uint8_t(i * 5);
        }
        const Bytes expected = Of(source < 2 ? s.sinkEdid[size_t(source)] : s.presentedEdid[size_t(source - 2)]);
        // Taking the simulated clock before the call measures only the sleeps of this read. The
        // test expects 300.
        const uint64_t sleptBefore = f->clock.slept();

        QVERIFY(QMetaObject::invokeMethod(f->window.get(), slot.toLatin1()));

        // One prepare, {0x10, 0x01, opcode}, must come before the sixteen block reads, and nothing
        // else may be sent.
        std::vector<Bytes> wanted = {Request({0x10, 0x01, opcode})};
        for (const Bytes& read : BlockReads())
            wanted.push_back(read);
        QCOMPARE(requests(), wanted);
        // The global EdidTextBuffer gets the same hex text as the view: 256 × 3 = 768 characters,
        // with the last byte's newline included.
        QCOMPARE(QString::fromLatin1(EdidTextBuffer), Hex(expected));
        QCOMPARE(qstrlen(EdidTextBuffer), size_t(768));
        QCOMPARE(view()->toPlainText(), Hex(expected));
        QCOMPARE(f->window->messages, (QList<Message>{{message, 2000}}));
        QCOMPARE(f->clock.slept() - sleptBefore, uint64_t(300));
        // A read from the box shows every character plain, black and 8 pt, unlike a loaded text
        // file, which is blue and bold.
        for (const Look& look : looks()) {
            QCOMPARE(look.bold, false);
            QCOMPARE(look.colour, QColor(Qt::black));
            QCOMPARE(look.points, 8.0);
        }
        // The bar is hidden again once the read is over.
        QVERIFY(bar()->isHidden());
    }

    // The export's quiet read fills only the buffer; any port but 0 is the second.
    void quietReadAndOtherPorts() {
        // "kept" shows that a read with the flag false leaves the view alone.
        view()->setPlainText("kept");
        QVERIFY(f->window->ReadTvEdid(1, false));
        QCOMPARE(requests().front(), Request({0x10, 0x01, 0xB6}));
        QCOMPARE(QString::fromLatin1(EdidTextBuffer), Hex(Of(f->box().state().sinkEdid[1])));
        QCOMPARE(view()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(f->window->messages.isEmpty());

        // Clears the first read's requests, so front() is the second read's prepare.
        f->forget();
        // Port 5 is neither 0 nor 1, yet it is treated like port 1: it prepares with 0xB8 and
        // fills the view from presentedEdid[1].
        QVERIFY(f->window->ReadRxEdid(5, true));
        QCOMPARE(requests().front(), Request({0x10, 0x01, 0xB8}));
        QCOMPARE(view()->toPlainText(), Hex(Of(f->box().state().presentedEdid[1])));
    }

    // The fault hits only the block read whose operand is 80, the sixth one after offsets 0, 16,
    // 32, 48 and 64. So the box sees the prepare plus six reads. The buffer keeps the five good
    // blocks, 5 × 16 × 3 = 240 characters, while the view stays unchanged and the bar ends hidden.
    void blockReadFailsAtOffset80() {
        view()->setPlainText("kept");
        f->box().faults().add(FaultOn(0x11, 0xB0, boxsim::FaultKind::ShortAnswer, 80));
        QVERIFY(!f->window->ReadRxEdid(0, true));
        QCOMPARE(requests().size(), size_t(1 + 6));
        QCOMPARE(qstrlen(EdidTextBuffer), size_t(240));
        QCOMPARE(QString::fromLatin1(EdidTextBuffer), Hex(Of(f->box().state().presentedEdid[0])).left(240));
        QCOMPARE(view()->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(f->window->messages, (QList<Message>{{"Error Reading values", 4000}}));
        QVERIFY(bar()->isHidden());
    }

    // A prepare the box does not take: no block read follows, and nothing of
    // an earlier read is left for the export to write under this read's marker.
    void prepareNotAcknowledged_data() {
        // Read is a callable, so one table can cover ReadTvEdid, ReadRxEdid and ReadCurrentEdid,
        // each with its own port and flag.
        QTest::addColumn<Read>("read");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<int>("kind");
        QTest::newRow("TV TX0 wrong echo") << Read([](MainWindow& w) { return w.ReadTvEdid(0, true); }) << 0xB5
                                           << int(boxsim::FaultKind::WrongEcho);
        QTest::newRow("RX RX1 no answer") << Read([](MainWindow& w) { return w.ReadRxEdid(1, false); }) << 0xB8
                                          << int(boxsim::FaultKind::ShortAnswer);
        QTest::newRow("current wrong echo") << Read([](MainWindow& w) { return w.ReadCurrentEdid(); }) << 0xB4
                                            << int(boxsim::FaultKind::WrongEcho);
    }
    void prepareNotAcknowledged() {
        QFETCH(Read, read);
        QFETCH(int, opcode);
        QFETCH(int, kind);
        view()->setPlainText("kept");
        // A leftover from an earlier read. The test checks that the failed prepare empties the
        // buffer.
        std::strcpy(EdidTextBuffer, "earlier");
        // Direction 0x10 with the prepare's opcode targets only the prepare request.
        f->box().faults().add(FaultOn(0x10, uint8_t(opcode), boxsim::FaultKind(kind)));
        QVERIFY(!read(*f->window));
        // Only the prepare is sent: no block read and no poll follows a refused prepare.
        QCOMPARE(requests(), (std::vector<Bytes>{Request({0x10, 0x01, opcode})}));
        QCOMPARE(f->window->messages, (QList<Message>{{"Error Writing values", 4000}}));
        QCOMPARE(qstrlen(EdidTextBuffer), size_t(0));
        QCOMPARE(view()->toPlainText(), QStringLiteral("kept"));
    }

    // busyReads is how many polls after the prepare the box answers with busy; polls is how many
    // poll requests the window must send. With 3 busy answers there are 4 polls, the last one
    // clear. With 1000 busy answers the window stops after 502 polls and fails. A poll that fails
    // stops at once, after 1 poll.
    void currentEdidWaitsOnTheBusyBit_data() {
        QTest::addColumn<int>("busyReads");
        QTest::addColumn<bool>("pollFails");
        QTest::addColumn<int>("polls");
        QTest::addColumn<bool>("read");
        QTest::newRow("busy for 3 polls") << 3 << false << 4 << true;
        QTest::newRow("not busy") << 0 << false << 1 << true;
        QTest::newRow("busy until the 502nd") << 501 << false << 502 << true;
        QTest::newRow("still busy after 502") << 1000 << false << 502 << false;
        QTest::newRow("failed poll") << 3 << true << 1 << false;
    }
    void currentEdidWaitsOnTheBusyBit() {
        QFETCH(int, busyReads);
        QFETCH(bool, pollFails);
        QFETCH(int, polls);
        QFETCH(bool, read);
        f->box().state().block[0] = 2;  // PORT 1 [TOP]: the box prepares RX1's EDID
        // The simulated firmware answers this many polls as busy before it reports ready.
        f->box().firmware().setBusyReadsAfterPrepare(busyReads);
        if (pollFails)
            f->box().faults().add(FaultOn(0x11, 0xE1, boxsim::FaultKind::ShortAnswer));
        view()->setPlainText("kept");
        const uint64_t sleptBefore = f->clock.slept();

        QCOMPARE(f->window->ReadCurrentEdid(), read);

        std::vector<Bytes> wanted = {Request({0x10, 0x01, 0xB4})};
        for (int i = 0; i < polls; ++i)
            wanted.push_back(Request({0x11, 42, 0xE1}));
        // The 16 block reads follow only when a poll finally reports not busy.
        if (read)
            for (const Bytes& block : BlockReads())
                wanted.push_back(block);
        QCOMPARE(requests(), wanted);
        // 100 for the prepare plus 10 per poll. For example, 4 polls make 140, and the 502-poll
        // cases make 5120.
        QCOMPARE(f->clock.slept() - sleptBefore, uint64_t(100 + 10 * polls));
        // block[0] = 2 selects RX1, so a successful read shows presentedEdid[1].
        const QString expected = Hex(Of(f->box().state().presentedEdid[1]));
        QCOMPARE(view()->toPlainText(), read ? expected : QStringLiteral("kept"));
        // A failed poll and a box still busy after the last poll fail the read alike.
        const QList<Message> messages = {read ? Message("EDID values read.", 2000)
                                              : Message("Error Reading values", 4000)};
        QCOMPARE(f->window->messages, messages);
    }

    void progressBar() {
        // Two reads come before the checks, so a bar added on each read would show up as a second
        // child.
        QVERIFY(f->window->ReadTvEdid(0, true));
        QVERIFY(f->window->ReadTvEdid(1, true));
        QCOMPARE(f->window->statusBar()->findChildren<QProgressBar*>().size(), 1);
        QVERIFY(!bar()->isTextVisible());
        struct Case {
            int value;
            int maximum;
            bool shown;
        };
        // In these cases the bar shows only when both value and maximum are above zero. When it
        // shows, its range runs from 0 to the given maximum.
        const Case cases[] = {{16, 255, true}, {0, 255, false}, {16, 0, false}, {5, 32, true}, {-1, 32, false},
                              {3, -8, false}};
        for (const Case& c : cases) {
            f->window->on_ProgressChange(c.value, c.maximum);
            QCOMPARE(!bar()->isHidden(), c.shown);
            if (c.shown) {
                QCOMPARE(bar()->value(), c.value);
                QCOMPARE(bar()->maximum(), c.maximum);
                QCOMPARE(bar()->minimum(), 0);
            }
        }
    }

    void showBytesMarksTheChecksums() {
        const Bytes image = ValidImage(0x21);
        EdidImage edid;
        std::copy(image.begin(), image.end(), edid.begin());
        // The view is set to 11 pt before the call. Only the text and the marking are checked
        // afterwards.
        view()->setFontPointSize(11);
        f->window->ShowEdidBytes(edid);
        QCOMPARE(view()->toPlainText(), Hex(image));
        const std::vector<Look> all = looks();
        // 16 rows of 47 characters each, newlines left out.
        QCOMPARE(all.size(), size_t(16 * 47));
        for (size_t i = 0; i < all.size(); ++i) {
            // Row i / 47 and column i % 47. Column % 3 == 2 is the space between groups, and
            // column / 3 is the group. For example, i = 374 is row 7, column 45, byte 7 × 16 + 15
            // = 127, a checksum digit.
            const size_t byte = (i / 47) * 16 + (i % 47) / 3;
            const bool digit = (i % 47) % 3 != 2;
            // Only the digits of the two checksum bytes, 127 and 255, are bold; the spaces between
            // groups are not.
            QVERIFY2(all[i].bold == (digit && (byte == 127 || byte == 255)), qPrintable(QString::number(i)));
            QCOMPARE(all[i].colour, QColor(Qt::black));
        }
    }

    void loadFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("blueBold");
        // First byte 0 tells the loader the file is binary; the view then shows it as
        // ShowEdidBytes would.
        const Bytes edid = ValidImage(0x00);  // first byte 0: binary
        const QByteArray binary(reinterpret_cast<const char*>(edid.data()), 256);
        const QString hex = Hex(ValidImage(0x40));
        QByteArray crlf = hex.toLatin1();
        // Both text variants end each row with a space before the line break, as some hex dumps
        // do. Only the line-end bytes differ.
        crlf.replace("\n", " \r\n");
        QByteArray lf = hex.toLatin1();
        lf.replace("\n", " \n");
        QByteArray broken = lf;
        // With " \n" endings each file row is 49 bytes. The cut starts at byte 6 of the fourth row
        // and removes its third group.
        broken.remove(3 * 49 + 6, 3);  // the fourth line has 15 groups
        QByteArray big(2000, 'A');
        QTest::newRow("binary 256 bytes") << binary << Hex(edid) << false;
        QTest::newRow("hex text, CR LF") << crlf << hex << true;
        QTest::newRow("hex text, LF") << lf << hex << true;
        // The view shows the first three rows as parsed, 3 × 48 characters, and then the rest of
        // the file as it stands, from the broken row on.
        QTest::newRow("broken line") << broken << QString::fromLatin1(hex.toLatin1().left(3 * 48) + broken.mid(3 * 49))
                                     << true;
        // A 2000-byte text file is shown cut down to its first 1024 characters.
        QTest::newRow("2000 bytes") << big << QString(1024, 'A') << true;
    }
    void loadFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(bool, blueBold);
        const QString name = path("load.bin");
        writeFile(name, file);
        // Queues the answer for the next file dialog. prompt.dialogs then records what that dialog
        // was asked.
        f->prompt.expectFileName(name);
        QVERIFY(QMetaObject::invokeMethod(f->window.get(), "LoadEDIDfromFile"));

        QCOMPARE(f->prompt.dialogs.size(), size_t(1));
        QCOMPARE(f->prompt.dialogs[0].save, false);
        QCOMPARE(f->prompt.dialogs[0].caption, QStringLiteral("Open file"));
        // The open dialog gets no start directory, unlike the save dialog, which suggests a file
        // name.
        QCOMPARE(f->prompt.dialogs[0].dir, QString());
        QCOMPARE(f->prompt.dialogs[0].filter, QStringLiteral("Binary Files (*.bin);;All files (*.*)"));
        QCOMPARE(view()->toPlainText(), shown);
        QCOMPARE(f->window->messages, (QList<Message>{{"File loaded", 2000}}));
        if (blueBold) {
            for (const Look& look : looks()) {
                QCOMPARE(look.bold, true);
                QCOMPARE(look.colour, QColor(0, 0, 255));
                QCOMPARE(look.points, 8.0);
            }
        } else {
            // Entry 7 × 47 + 45 is a digit of byte 127. Entry 7 × 47 + 42 is a digit of byte 126,
            // which is not a checksum.
            QCOMPARE(looks()[7 * 47 + 45].bold, true);  // byte 127
            QCOMPARE(looks()[7 * 47 + 42].bold, false);
        }
        // Loading a file never talks to the box.
        QVERIFY(requests().empty());
    }

    void loadRefusals() {
        view()->setPlainText("kept");
        const QString empty = path("empty.bin");
        writeFile(empty, QByteArray());
        // The empty file is refused with a warning that the empty-file check produces, not the
        // read itself.
        f->prompt.expectFileName(empty);
        f->prompt.expectMessage(QMessageBox::Ok);
        // Each refusal returns false and shows one warning, which the queued Ok answers.
        QVERIFY(!f->window->LoadEdidFile());
        QCOMPARE(f->prompt.shown.back().kind, PromptKind::Warning);
        QCOMPARE(f->prompt.shown.back().title, QStringLiteral("QUELTA Utility"));
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("Cannot read file %1:\nThe file is empty.").arg(empty));

        const QString missing = path("missing.bin");
        f->prompt.expectFileName(missing);
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(!f->window->LoadEdidFile());
        QVERIFY(f->prompt.shown.back().text.startsWith(QStringLiteral("Cannot read file %1:\n").arg(missing)));

        // Neither blocks the window: a FIFO without a writer, a device that never ends.
        const QString fifo = path("fifo.bin");
        // A FIFO with no writer: opening it for reading could wait forever, so the refusal has to
        // come from the file's type.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Both special files get the same "Not a regular file." refusal.
        for (const QString& special : {fifo, QStringLiteral("/dev/zero")}) {
            f->prompt.expectFileName(special);
            f->prompt.expectMessage(QMessageBox::Ok);
            QVERIFY(!f->window->LoadEdidFile());
            QCOMPARE(f->prompt.shown.back().text,
                     QStringLiteral("Cannot read file %1:\nNot a regular file.").arg(special));
        }

        // A serial adapter picked by mistake is refused without being opened.
        WatchedTerminal terminal;
        // opened() reports whether anything opened the terminal device. The test requires that the
        // window judged the path without opening it.
        QVERIFY(terminal.valid());
        const QString tty = QString::fromStdString(terminal.path());
        f->prompt.expectFileName(tty);
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(!f->window->LoadEdidFile());
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("Cannot read file %1:\nNot a regular file.").arg(tty));
        QVERIFY(!terminal.opened());

        // An empty name stands for a cancelled dialog. No warning follows, so five warnings
        // remain: empty, missing, FIFO, /dev/zero and the terminal.
        f->prompt.expectFileName(QString());  // cancelled
        QVERIFY(!f->window->LoadEdidFile());
        QCOMPARE(f->prompt.shown.size(), size_t(5));
        QCOMPARE(view()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(f->window->messages.isEmpty());
    }

    void saveWritesTheParsedImage() {
        const Bytes image = ValidImage(0x77);
        // Lower-case hex is accepted. The file receives the parsed bytes, not the view's text.
        view()->setPlainText(Hex(image).toLower());
        const QString name = path("saved.bin");
        f->prompt.expectFileName(name);
        QVERIFY(QMetaObject::invokeMethod(f->window.get(), "SaveEDIDtoFile"));
        QCOMPARE(f->prompt.dialogs.size(), size_t(1));
        QCOMPARE(f->prompt.dialogs[0].save, true);
        QCOMPARE(f->prompt.dialogs[0].caption, QStringLiteral("Save File"));
        // The save dialog suggests this file name as its start.
        QCOMPARE(f->prompt.dialogs[0].dir, QStringLiteral("QUELTA_edid0.bin"));
        QCOMPARE(f->prompt.dialogs[0].filter, QStringLiteral("Binary file (*.bin)"));
        QCOMPARE(f->prompt.dialogs[0].defaultSuffix, QStringLiteral("bin"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(reinterpret_cast<const char*>(image.data()), 256));
        QCOMPARE(f->window->messages, (QList<Message>{{"Saving file...", 2000}, {"File saved", 2000}}));

        // Two groups: the rest of the file is zeros.
        view()->setPlainText("00 FF");
        // Saves to the same name again, so this also replaces an existing file.
        f->prompt.expectFileName(name);
        QVERIFY(f->window->SaveEdidFile());
        QFile again(name);
        QVERIFY(again.open(QIODevice::ReadOnly));
        // Only two bytes are given, and the file is still 256 bytes long, padded with zeros.
        QCOMPARE(again.readAll(), QByteArray("\x00\xFF", 2) + QByteArray(254, '\0'));
    }

    void saveRefusals() {
        // "1" is a single digit, so the text is rejected before any dialog opens.
        view()->setPlainText("00 1");
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(!f->window->SaveEdidFile());
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("Hex Format Error"));
        QVERIFY(f->prompt.dialogs.empty());

        view()->setPlainText("00 11");
        // The folders on this path do not exist, so the write fails with the system's reason after
        // the fixed prefix.
        const QString unwritable = path("no/such/folder/x.bin");
        f->prompt.expectFileName(unwritable);
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(!f->window->SaveEdidFile());
        QCOMPARE(f->prompt.shown.back().title, QStringLiteral("QUELTA Utility"));
        QVERIFY(f->prompt.shown.back().text.startsWith(QStringLiteral("Cannot write file %1:\n").arg(unwritable)));
        QVERIFY(!f->window->messages.contains(Message{"File saved", 2000}));

        // The save's rename would put a plain file in place of a FIFO.
        const QString fifo = path("target.bin");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        f->prompt.expectFileName(fifo);
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(!f->window->SaveEdidFile());
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("Cannot write file %1:\nNot a regular file.").arg(fifo));
        // The FIFO is neither replaced nor turned into a regular file.
        QCOMPARE(QFileInfo(fifo).isFile(), false);

        // A disk that fills up: the earlier file stays whole, nothing else is left.
        QTemporaryDir full;
        const QString earlier = full.filePath("earlier.bin");
        writeFile(earlier, QByteArray(5000, 'e'));
        f->prompt.expectFileName(earlier);
        f->prompt.expectMessage(QMessageBox::Ok);
        {
            // While this object lives, saving fails with "File too large.". The scope ends it
            // right after the call, so later tests are not affected.
            const FileSizeLimit disk(100);
            QVERIFY(!f->window->SaveEdidFile());
        }
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("Cannot write file %1:\nFile too large.").arg(earlier));
        QFile kept(earlier);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray(5000, 'e'));
        // Hidden files are listed too, so a dot-named leftover from the failed save would show up
        // here.
        QCOMPARE(QDir(full.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"earlier.bin"});
        QVERIFY(!f->window->messages.contains(Message{"File saved", 2000}));

        f->prompt.expectFileName(QString());
        QVERIFY(!f->window->SaveEdidFile());
        // Four warnings in all: format, missing folder, FIFO and full disk. The cancelled dialog
        // adds none.
        QCOMPARE(f->prompt.shown.size(), size_t(4));
    }

    // A network folder that takes the writes and refuses the data at sync or
    // close: the earlier file stays byte for byte, no temporary file is left.
    void saveRefusedAtSyncOrClose_data() {
        QTest::addColumn<int>("step");
        QTest::newRow("at sync") << int(RefusingFolder::AtSync);
        QTest::newRow("at close") << int(RefusingFolder::AtClose);
    }
    // The view holds a different image than the earlier file, so any partial replacement would
    // show in the comparison.
    void saveRefusedAtSyncOrClose() {
        QFETCH(int, step);
        view()->setPlainText(Hex(ValidImage(0x21)));
        QTemporaryDir share;
        const QString earlier = share.filePath("earlier.bin");
        const QByteArray kept = QByteArray(reinterpret_cast<const char*>(ValidImage(0x42).data()), 256);
        writeFile(earlier, kept);
        f->prompt.expectFileName(earlier);
        f->prompt.expectMessage(QMessageBox::Ok);
        {
            // The refusal happens only at the chosen step, sync or close, while the folder object
            // lives.
            const RefusingFolder folder{RefusingFolder::Step(step)};
            QVERIFY(!f->window->SaveEdidFile());
        }
        QCOMPARE(f->prompt.shown.back().text,
                 QStringLiteral("Cannot write file %1:\nDisk quota exceeded.").arg(earlier));
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
        // System is listed as well, so special files left in the share would also show.
        QCOMPARE(QDir(share.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"earlier.bin"});
        QVERIFY(!f->window->messages.contains(Message{"File saved", 2000}));
    }

    // A save replaces the file a link leads to, the link kept, and keeps the
    // permissions of the file it replaces; a new file gets the usual ones.
    void saveKeepsLinksAndPermissions() {
        view()->setPlainText(Hex(ValidImage(0x33)));
        const QByteArray image = QByteArray(reinterpret_cast<const char*>(ValidImage(0x33).data()), 256);
        const QString target = path("private.bin");
        writeFile(target, "old");
        // Owner read and write plus group read give mode 0640, which the save must keep.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString link = path("link.bin");
        QVERIFY(QFile::link(target, link));
        f->prompt.expectFileName(link);
        QVERIFY(f->window->SaveEdidFile());
        // The link itself is still a link after the save; only the file it leads to has new
        // content.
        QVERIFY(QFileInfo(link).isSymLink());
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), image);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0640);

        // With umask 022, a new file gets 0666 minus 022, which is 0644. The old umask is restored
        // right after the save.
        const mode_t mask = ::umask(022);
        const QString fresh = path("fresh.bin");
        f->prompt.expectFileName(fresh);
        QVERIFY(f->window->SaveEdidFile());
        ::umask(mask);
        QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0644);
    }

    void repairChecksums() {
        Bytes image = ValidImage(0x10);
        const Bytes good = image;
        // Adding 1 to byte 255 breaks only block 1's checksum.
        image[255] = uint8_t(image[255] + 1);
        view()->setPlainText(Hex(image));

        f->prompt.expectMessage(QMessageBox::No);
        // Answering No leaves the view unchanged and returns false.
        QVERIFY(!f->window->FixEdidChecksums());
        QCOMPARE(view()->toPlainText(), Hex(image));
        QCOMPARE(f->prompt.shown.back().kind, PromptKind::Question);
        QCOMPARE(f->prompt.shown.back().title, QString());
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("The EDID Checksum is not correct."));
        QCOMPARE(f->prompt.shown.back().informativeText, QStringLiteral("Do you want to calculate a new checksum?"));
        // Over the window, not in the middle of the screen.
        QCOMPARE(f->prompt.shown.back().parent, static_cast<QWidget*>(f->window.get()));

        f->prompt.expectMessage(QMessageBox::Yes);
        // The slot asks the same question; Yes puts byte 255 back to its valid value in the view.
        QVERIFY(QMetaObject::invokeMethod(f->window.get(), "CalculateChkSum"));
        QCOMPARE(view()->toPlainText(), Hex(good));
        QCOMPARE(f->prompt.shown.size(), size_t(2));

        // Already right: shown again, nothing asked.
        view()->setPlainText(Hex(good).toLower());
        // A valid image is shown again in upper case, and no question is asked.
        QVERIFY(f->window->FixEdidChecksums());
        QCOMPARE(view()->toPlainText(), Hex(good));
        QCOMPARE(f->prompt.shown.size(), size_t(2));

        // A single digit is not a complete group, so it is a format error.
        view()->setPlainText("0");
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(!f->window->FixEdidChecksums());
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("Hex Format Error"));
        // Checking or repairing checksums never talks to the box.
        QVERIFY(requests().empty());
    }

    // The box keeps the table and presents it once the input uses it.
    void uploadIntoACustomTable() {
        const Bytes image = ValidImage(0x5A);
        chooseTable(7);
        view()->setPlainText(Hex(image));
        const uint64_t sleptBefore = f->clock.slept();
        QVERIFY(QMetaObject::invokeMethod(f->window.get(), "WriteEDID"));

        std::vector<Bytes> wanted;
        for (int i = 0; i < 32; ++i) {
            // 32 writes of 8 bytes each: {0x10, 0x08, 0xB0, table, offset} and then the bytes at
            // offsets 0, 8, …, 248.
            Bytes write = {0x10, 0x08, 0xB0, 0x07, uint8_t(8 * i)};
            write.insert(write.end(), image.begin() + 8 * i, image.begin() + 8 * i + 8);
            wanted.push_back(write);
        }
        // The closing {0x10, 0x08, 0xB1, table} request comes only after all 32 writes.
        wanted.push_back(Request({0x10, 0x08, 0xB1, 0x07}));
        QCOMPARE(requests(), wanted);
        // 30 per block write, 32 × 30 = 960. The closing request adds no sleep.
        QCOMPARE(f->clock.slept() - sleptBefore, uint64_t(32 * 30));
        QCOMPARE(f->window->messages, (QList<Message>{{"EDID values written...", 2000}}));
        QVERIFY(f->prompt.shown.empty());
        QVERIFY(bar()->isHidden());
        QCOMPARE(Of(f->box().state().tables[6]), image);

        // Sets the box to use table 7, so a read from RX1 must present the uploaded image.
        f->box().state().block[10] = 3;  // custom mode
        f->box().state().block[13] = 7;  // RX0 on table 7
        f->box().state().block[12] = 0;  // RX1 follows RX0
        QVERIFY(f->window->ReadRxEdid(1, true));
        QCOMPARE(view()->toPlainText(), Hex(image));
    }

    void uploadGuards_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("custom");
        // Custom mode off at index 0, custom mode on with index 10 (table 11 by the table − 1
        // mapping), and custom mode with no table selected: all three get the same warning and
        // send nothing.
        QTest::newRow("custom mode off") << 0 << false;
        QTest::newRow("table 11") << 10 << true;
        QTest::newRow("no current table") << -1 << true;
    }
    void uploadGuards() {
        QFETCH(int, index);
        QFETCH(bool, custom);
        f->find<QComboBox>("cmBEdid")->setCurrentIndex(index);
        if (custom)
            f->find<QRadioButton>("customEDID")->setChecked(true);
        else
            f->find<QRadioButton>("fixedEDID")->setChecked(true);
        // Clears any requests from the widget changes, so requests() below checks only the upload.
        f->forget();
        view()->setPlainText(Hex(ValidImage(1)));
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(QMetaObject::invokeMethod(f->window.get(), "WriteEDID"));
        QCOMPARE(f->prompt.shown.size(), size_t(1));
        QCOMPARE(f->prompt.shown[0].kind, PromptKind::Warning);
        QCOMPARE(f->prompt.shown[0].title, QStringLiteral("QUELTA Utility"));
        QCOMPARE(f->prompt.shown[0].text, QStringLiteral("\nSelect CUSTOM EDID TABLE mode to upload an EDID table\n"));
        QVERIFY(requests().empty());
    }

    void uploadChecksumQuestion() {
        chooseTable(2);
        const boxsim::Edid before = f->box().state().tables[1];
        // Byte 1 is 0xFF and all other bytes are 0, so block 0 sums to 0xFF and not to 0.
        view()->setPlainText("00 FF");  // the other 254 bytes are 0: block 0's checksum is wrong
        f->prompt.expectMessage(QMessageBox::No);
        // Answering No sends nothing and returns false.
        QVERIFY(!f->window->UploadEdid());
        QVERIFY(requests().empty());
        QCOMPARE(f->prompt.shown[0].title, QStringLiteral("QUELTA Utility"));
        QCOMPARE(f->prompt.shown[0].text, QStringLiteral("The EDID Checksum is not correct."));
        QCOMPARE(f->prompt.shown[0].informativeText, QStringLiteral("Write anyway?"));
        QCOMPARE(f->prompt.shown[0].parent, static_cast<QWidget*>(f->window.get()));

        f->prompt.expectMessage(QMessageBox::Yes);
        QVERIFY(f->window->UploadEdid());
        // 32 block writes plus the closing request.
        QCOMPARE(requests().size(), size_t(33));
        Bytes expected(256, 0);
        expected[1] = 0xFF;
        QCOMPARE(Of(f->box().state().tables[1]), expected);  // sent as it was, not repaired
        // Shows that the table really changed, so the comparison above does not pass on old
        // contents.
        QVERIFY(f->box().state().tables[1] != before);
    }

    // A group that is not two hex digits stops each of them before it acts:
    // no file, no request, the view as it was.
    void nonHexGroupIsAFormatError_data() {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("group");
        // Each of three slots meets each of three bad groups: a non-hex letter, the letter O, and
        // a single digit followed by a space.
        for (const char* slot : {"SaveEDIDtoFile", "CalculateChkSum", "WriteEDID"})
            for (const char* group : {"0G", "O0", "e "})
                QTest::addRow("%s, \"%s\"", slot, group) << QByteArray(slot) << QString::fromLatin1(group);
    }
    void nonHexGroupIsAFormatError() {
        QFETCH(QByteArray, slot);
        QFETCH(QString, group);
        chooseTable(3);
        const boxsim::Edid before = f->box().state().tables[2];
        // Character 3 × 100 is the first digit of byte 100, so the bad group replaces that byte's
        // two characters.
        const QString text = Hex(ValidImage(0x21)).replace(3 * 100, 2, group);
        view()->setPlainText(text);
        const QString name = path("not-written.bin");
        // Both answers are queued, but only the warning may be used. An empty dialogs list proves
        // the format check comes before the save dialog.
        f->prompt.expectFileName(name);
        f->prompt.expectMessage(QMessageBox::Ok);

        QVERIFY(QMetaObject::invokeMethod(f->window.get(), slot.constData()));

        QCOMPARE(f->prompt.shown.size(), size_t(1));
        QCOMPARE(f->prompt.shown[0].kind, PromptKind::Warning);
        QCOMPARE(f->prompt.shown[0].text, QStringLiteral("Hex Format Error"));
        QVERIFY(f->prompt.dialogs.empty());
        QVERIFY(!QFile::exists(name));
        QVERIFY(requests().empty());
        // The table chosen for the upload is unchanged.
        QVERIFY(f->box().state().tables[2] == before);
        QCOMPARE(view()->toPlainText(), text);
    }

    void uploadStopsAtAFailedWrite_data() {
        QTest::addColumn<int>("opcode");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("message");
        // A refused block write stops at the first write. A refused closing request comes after
        // all 32 writes, so 33 requests were sent.
        QTest::newRow("block write refused") << 0xB0 << 1 << "Error Writing EDID values.";
        QTest::newRow("commit refused") << 0xB1 << 33 << "Error Populating EDID values.";
    }
    void uploadStopsAtAFailedWrite() {
        QFETCH(int, opcode);
        QFETCH(int, sent);
        QFETCH(QString, message);
        chooseTable(4);
        const boxsim::Edid before = f->box().state().tables[3];
        f->box().faults().add(FaultOn(0x10, uint8_t(opcode), boxsim::FaultKind::WrongEcho));
        view()->setPlainText(Hex(ValidImage(9)));
        QVERIFY(!f->window->UploadEdid());
        QCOMPARE(requests().size(), size_t(sent));
        QCOMPARE(f->window->messages, (QList<Message>{{message, 2000}}));
        // After a failed block write the table in the box must still hold its old contents.
        if (opcode == 0xB0)
            QVERIFY2(f->box().state().tables[3] == before, "a half-written table was committed");
        QVERIFY(bar()->isHidden());

        // After the failure a bad text is refused with a warning, and no request is added.
        view()->setPlainText("GG,");
        f->prompt.expectMessage(QMessageBox::Ok);
        QVERIFY(!f->window->UploadEdid());
        QCOMPARE(f->prompt.shown.back().text, QStringLiteral("Hex Format Error"));
        QCOMPARE(requests().size(), size_t(sent));
    }
};

// Builds the application and runs every test slot. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestEdid)
#include "tst_edid.moc"
