// Export and import of configuration files through the real window against
// the in-process simulated box: the file's bytes, the requests on the wire,
// the settings mirror, the controls and the status messages.
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>
#include <QTextEdit>

#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "config_clock.h"
#include "file_size_limit.h"
#include "refusing_folder.h"
#include "support/watched_terminal.h"
#include "devicelink/usb_transport.h"
#include "pcb_revision.h"
#include "poll_timer.h"
#include "window_on_box.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the five-byte single-setting write that the tests expect on the wire. Its first and third
// bytes are the pair settingWrites filters on, followed by a setting id and its value. For
// example, W(51, 1) gives {0x10, 0x04, 0xE0, 51, 1}, which is the request that an "Oled on" line
// sends when mirror byte 31 holds 0.
Bytes W(uint8_t id, uint8_t value) {
    return {0x10, 0x04, 0xE0, id, value};
}

// The window shows this status once for each settings line that acts, for 4000 ms. kImportDone
// ends an import in which at least one line acted and every write succeeded.
// importPausesAndMessages counts one kInProgress per acting line.
const Message kInProgress{"Import in progress", 4000};
const Message kImportDone{"Import done", 4000};

// Splits on LF only, so CR bytes stay inside the lines. That is why exportReadsAndStatusSection
// checks for '\r' on its own.
QList<QByteArray> Lines(const QByteArray& file) {
    QList<QByteArray> lines = file.split('\n');
    // A final newline leaves one empty piece after the split, and dropping it makes "a\nb\n" give
    // exactly ["a", "b"]. An empty file splits into one empty piece, which is also dropped, so the
    // result is an empty list. Empty lines in the middle of "a\n\nb" are kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines between the settings markers.
QList<QByteArray> SettingsSection(const QByteArray& file) {
    // The markers are matched against whole lines with no trailing text or CR, and the first
    // occurrence of each wins.
    const QList<QByteArray> lines = Lines(file);
    const qsizetype start = lines.indexOf("#SETTINGS START - MODIFY VALUES PERMITTED");
    const qsizetype end = lines.indexOf("#SETTINGS END");
    // With no start marker, no end marker, or the end before the start, there is no section and
    // the result is empty. Every Setting lookup then gives none. Example: with the start at index
    // 20 and the end at 160, mid(23, 136) keeps indexes 23 to 158. This drops the "#" and rule
    // lines at 21 and 22 and the empty line at 159.
    if (start < 0 || end < start)
        return {};
    // "#" and the rule after the start marker; the empty line before the end.
    return lines.mid(start + 3, end - start - 4);
}

// The value of `key`'s line, or none.
std::optional<QByteArray> Setting(const QByteArray& file, const QByteArray& key) {
    // The first section line that starts with the key and a space wins. The space stops "Osd" from
    // matching an "OsdMask ..." line, and "OsdField1" from matching an "OsdField10" key. The value
    // is everything after that one space, so a line "CustomCecText " gives an empty value rather
    // than none.
    for (const QByteArray& line : SettingsSection(file)) {
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1);
    }
    return std::nullopt;
}

// Puts text into a page at a reply byte position.
void PutPage(boxsim::Box& box, unsigned page, size_t replyByte, const QByteArray& bytes) {
    // The page is taken by reference, so the simulated box answers later page reads with these
    // bytes.
    boxsim::PageData& data = box.state().pages[page];
    // Zeroing first leaves nothing from the page's earlier content around the new bytes. Fields
    // past the written bytes are then zero; for example, the page-17 product field stays zero when
    // only a vendor is written.
    data.fill(0);
    // Reply byte 2 maps to page index 0, so PutPage(box, 7, 10, "SINK ZERO") starts the text at
    // page index 8. The caller must pass a reply byte of at least 2 and text that fits in the
    // page, because memcpy checks neither.
    std::memcpy(data.data() + replyByte - 2, bytes.constData(), size_t(bytes.size()));
}

// Pairs a control's object name with the value importControls expects it to hold after an import.
// The QVariant's type must match what importControls builds from the widget: bool for a check box,
// int for a combo index or spin box, double for a double spin box, and string for a text edit.
struct ControlState {
    // Object name passed to f.find, so it must match the widget's objectName exactly.
    const char* name;
    QVariant value;  // check state, combo index, spin value or text
};

}  // namespace

using Mirror = std::vector<std::pair<int, int>>;
using Requests = std::vector<Bytes>;
using ControlStates = std::vector<ControlState>;
// Registers the three aliases so QTest::addColumn and QFETCH can carry them as data columns.
// Mirror is the same type as std::vector<std::pair<int, int>>, which importLines_data also uses
// under its full name.
Q_DECLARE_METATYPE(Mirror)
Q_DECLARE_METATYPE(Requests)
Q_DECLARE_METATYPE(ControlStates)

class TestConfigFiles : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves the whole test object and lasts as long as it does. Files
    // from one test function can therefore still be there in the next, which is why the FIFOs are
    // made only when missing.
    QTemporaryDir dir;

    // Absolute path of a name inside the shared temporary directory.
    QString path(const char* name) { return dir.filePath(QLatin1String(name)); }

    // Primes the scripted prompt to answer the save dialog with this path. It then calls the save
    // slot by name through the meta-object system and reads back whatever the export left on disk.
    // The object lives in the test's thread, so the call is direct and the export has finished
    // when it returns. A file that cannot be opened afterwards gives an empty array.
    QByteArray exportFile(WindowOnBox& f, const char* name = "export.txt") {
        // The prompt must be primed before the slot runs, because the slot asks for the name
        // during the call.
        f.prompt.expectFileName(path(name));
        QMetaObject::invokeMethod(f.window.get(), "SaveParvelinEpStateToFile");
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    // Writes the text to a fresh file, truncating whatever an earlier test left under the same
    // name, then runs the load slot on that path. The slot is called directly, so the import, with
    // its writes, pauses and messages, is complete on return.
    void importFile(WindowOnBox& f, const QByteArray& text, const char* name = "import.txt") {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closing flushes every byte to disk before the window opens the same path for reading.
        file.close();
        f.prompt.expectFileName(path(name));
        QMetaObject::invokeMethod(f.window.get(), "LoadParvelinEpStateFromFile");
    }

    // Keeps only the five-byte requests whose first and third bytes match W's, in their original
    // order. This drops page reads (first byte 0x11) and record sends (third byte other than
    // 0xE0). The length byte is not checked.
    static std::vector<Bytes> settingWrites(WindowOnBox& f) {
        std::vector<Bytes> writes;
        for (const Bytes& request : f.requests()) {
            if (request.size() == 5 && request[0] == 0x10 && request[2] == 0xE0)
                writes.push_back(request);
        }
        return writes;
    }

private slots:
    // Asserts the temporary directory exists. It then fixes the export clock so every export's
    // time stamp line is the same on every run, which lets the golden comparison and the header
    // checks hold.
    void initTestCase() {
        QVERIFY(dir.isValid());
        SetConfigFileTime([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); });
    }
    // Clears the fixed clock that initTestCase installed once every test function has run.
    void cleanupTestCase() { SetConfigFileTime(nullptr); }

    // Each test that has a _data twin is data-driven: QtTest runs it once per row that the twin
    // adds. All of them run as private slots in the order declared here.
    void goldenExport();
    void roundTrip_data();
    void roundTrip();
    void exportCancelledOrUnopenable_data();
    void exportCancelledOrUnopenable();
    void exportReadsAndStatusSection();
    void exportRefusedEdidPrepare_data();
    void exportRefusedEdidPrepare();
    void exportInputLines_data();
    void exportInputLines();
    void exportBoxTextsCannotForgeLines();
    void exportMirrorWords_data();
    void exportMirrorWords();
    void exportControls_data();
    void exportControls();
    void exportEmptyComboBoxes();
    void exportKeyOrder();
    void exportAsksAboutTheFileItWrites();
    void exportTakesTheNameAsGiven();
    void exportWithoutBox();
    void exportNeedsTheBoxsSettings();
    void exportRefusedByTheDisk_data();
    void exportRefusedByTheDisk();
    void importUnopenable_data();
    void importUnopenable();
    void importReadError();
    void importTooLarge_data();
    void importTooLarge();
    void importNothingToApply_data();
    void importNothingToApply();
    void importWords_data();
    void importWords();
    void importLines_data();
    void importLines();
    void importControls_data();
    void importControls();
    void importOsdRanges_data();
    void importOsdRanges();
    void importRecordSenders_data();
    void importRecordSenders();
    void importCustomTextWithoutText();
    void importPausesAndMessages();
    void importActsOnlyInsideSettingsSection();
    void importWriteFailureIsReported();
    void importWithoutBox();
};

// The demo box and a fixed clock give this file, byte for byte.
void TestConfigFiles::goldenExport() {
    WindowOnBox f(1);
    // QFINDTESTDATA looks for the golden file relative to the test source and binary, so the test
    // does not depend on the working directory.
    QFile golden(QFINDTESTDATA("data/config_export_golden.txt"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    const QByteArray file = exportFile(f);
    // Comparing line lists first makes a mismatch report the first differing line. The byte
    // comparison after it then catches line-ending and final-newline differences that the split
    // hides.
    QCOMPARE(Lines(file), Lines(expected));
    QCOMPARE(file, expected);
}

void TestConfigFiles::roundTrip_data() {
    // Each row's ending replaces every LF in the copy that is imported, so one export is read back
    // with LF, CR LF and lone CR line ends. The German row runs the whole round trip under a
    // default locale whose decimal separator is a comma.
    QTest::addColumn<QByteArray>("lineEnd");  // of the copy imported
    QTest::addColumn<bool>("german");
    QTest::newRow("LF") << QByteArray("\n") << false;
    QTest::newRow("CR LF copy") << QByteArray("\r\n") << false;
    QTest::newRow("CR copy") << QByteArray("\r") << false;
    QTest::newRow("German locale") << QByteArray("\n") << true;
}

// Box state S, start-up, export F1; change the box (through a file of other
// values) and start again; import F1: the box holds S again in every field
// the file carries, and a second export equals F1 but for its time stamp.
void TestConfigFiles::roundTrip() {
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, german);
    // A default-constructed QLocale copies the current default, which is restored at the end so
    // later tests run under it again.
    const QLocale locale;
    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WindowOnBox f(1);
    // S is copied by value, so later changes to the box leave it as the reference state.
    const boxsim::BoxState s = f.box().state();
    const QByteArray f1 = exportFile(f, "f1.txt");
    // Anchors the round trip on a line that "other" changes, so the restored box must come from
    // the import of f1 and not from the start-up state.
    QVERIFY(f1.contains("\nJvcMacro2 67\n"));

    // A file with no section markers, every one of whose lines is read as a setting. Each value
    // differs from the demo box's, so every field the file names moves away from S before f1 is
    // imported.
    const QByteArray other =
        "InputPort top\nAutoSw off\nAutoSwPrio forced\nBaudRate 57600\nEncLevel 14\n"
        "ScaleCustomModeSel autoscale\nEdidCustomModeSel copytop\nEdidCustomTableTop 7\nEdidCustomTableBot 9\n"
        "EdidAlgo 3\nEdidAudio native\nEdidHdr hlg\nEdidBt2020 off\nEdidYuvRemove on\nEdid3dRemove on\n"
        "EdidDvCopyMetadata on\nEdidDvRemove on\nEdidDvLimit300 on\nHdrCustom on\nHdrDisable on\n"
        "AviCustom on\nAviDisable on\nVsiCustom on\nVsiDisable on\nAutoPreset4k30 PRESET_4K30_422_12\n"
        "AutoPreset4k60Hdr PRESET_4K60_420_10_12\nAutoPreset4k60 PRESET_1080P60_444_8\n"
        "ScalePort0_4k60En on\nScalePort0_4k60Cs HDMIDRV_CS_RGB_Full\nScalePort0_4k60Dc HDMIDRV_DEEPCOLOR_OFF\n"
        "ScalePort0_4k30En on\nScalePort0_4k30Cs HDMIDRV_CS_RGB_BT2020_Full\n"
        "ScalePort0_4k30Dc HDMIDRV_DEEPCOLOR12_ON\nScalePort0_1080p60En off\n"
        "ScalePort0_1080p60Mode HDMIDRV_SCALE_OFF\nScalePort0_1080p60Cs HDMIDRV_CS_YCbCr420_BT709\n"
        "ScalePort0_1080p60Dc HDMIDRV_DEEPCOLOR16_ON\nScalePort0_1080p30En off\n"
        "ScalePort0_1080p30Mode HDMIDRV_SCALE_OFF\nScalePort0_1080p30Cs HDMIDRV_CS_YCbCr422_BT709\n"
        "ScalePort0_1080p30Dc HDMIDRV_DEEPCOLOR_OFF\nScalePort1_4k60En off\nScalePort1_4k60Mode HDMIDRV_SCALE_OFF\n"
        "ScalePort1_4k60Cs HDMIDRV_CS_Follow\nScalePort1_4k60Dc HDMIDRV_DEEPCOLOR10_ON\nScalePort1_4k30En off\n"
        "ScalePort1_4k30Mode HDMIDRV_SCALE_OFF\nScalePort1_4k30Cs HDMIDRV_CS_YCbCr420_BT2020_Non_Const\n"
        "ScalePort1_4k30Dc HDMIDRV_DEEPCOLOR_Follow\nScalePort1_1080p60En on\n"
        "ScalePort1_1080p60Cs HDMIDRV_CS_YCbCr422_BT2020_Non_Const\nScalePort1_1080p60Dc HDMIDRV_DEEPCOLOR10_ON\n"
        "ScalePort1_1080p30En on\nScalePort1_1080p30Cs HDMIDRV_CS_RGB_Full\nScalePort1_1080p30Dc HDMIDRV_DEEPCOLOR12_ON\n"
        "HtpcMode on\nLogoLed off\nOled off\nOledRotate on\nOledReverse on\nOledFadeValue 60\nOledMenuPage 3\n"
        "OsdMaskX0 10\nOsdMaskY0 20\nOsdMaskX1 1000\nOsdMaskY1 500\nOsdMaskRate 2\nOsdMaskGs 3\nOsdMask on\n"
        "OsdLocX 200\nOsdLocY 300\nOsdFadeValue 20\nOsdColorFg 5\nOsdColorBg 6\nOsdColorBgRate 2\n"
        "OsdField1 off\nOsdField2 off\nOsdField3 off\nOsdField4 off\nOsdField5 off\nOsdField6 off\n"
        "OsdField7 on\nOsdField8 on\nOsdField9 on\nOsd off\nOsdCustTextLocX 40\nOsdCustTextLocY 50\n"
        "OsdCustTextNeverFade on\nOsdCustTextEnable off\n"
        "JvcMacroEnable 2\nJvcMacro1 1\nJvcMacro2 12\nJvcMacro3 1\nJvcMacro45 0.5\nJvcMacro6 2\nJvcMacro7 2\n"
        "JvcMacro89 500\nJvcMacro10 3\nJvcMacro11 1\nJvcMacro1213 0.25\nJvcMacro14 4\nJvcMacro15 2\n"
        "JvcMacro1617 900\nJvcMacro18 5\nJvcMacro19 0\nJvcMacro2021 77\nJvcMacro22 6\nJvcMacro23 1\n"
        "JvcMacro2425 1.5\nJvcMacro26 7\nJvcMacro27 3\nJvcMacro28 9\nJvcMacro29 13\nJvcMacro30 14\n"
        "JvcMacro31 15\nJvcMacro32 16\nJvcMacro33 17\nJvcMacro34 18\nJvcMacro35 19\nJvcMacro36 20\n"
        "JvcMacro37 21\nJvcMacro38 0\n"
        "MacroRep on\nCec off\nCecLa audio\nCecArcHbr on\nMuteBotAudio on\n";
    importFile(f, other, "other.txt");
    // The listed block bytes are the ones this file's lines reach. Each one must differ from S, or
    // the later restore would prove nothing about it. The message names the byte that failed.
    const boxsim::BoxState changed = f.box().state();
    // Every field that the file carries has left S.
    for (int byte : {0, 2, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                     30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 42, 43, 50})
        QVERIFY2(changed.block[size_t(byte)] != s.block[size_t(byte)], qPrintable(QString::number(byte)));
    // These pages must change as well. Pages 9 to 12 and 65 hold fields outside the settings block
    // that the file's lines also write.
    for (unsigned page : {9u, 10u, 11u, 12u, 65u})
        QVERIFY2(changed.pages[page] != s.pages[page], qPrintable(QString::number(page)));
    // Page 12 gets flag value 2 from "OsdCustTextNeverFade on" together with "OsdCustTextEnable
    // off".
    QCOMPARE(changed.pages[12][1], uint8_t(2));  // never fade, not shown
    // The position is two bytes with the high byte first. OsdCustTextLocX 40 is stored as 0x00 and
    // 0x28, and (0 << 8) | 40 gives 40.
    QCOMPARE(changed.pages[12][2] << 8 | changed.pages[12][3], 40);
    QCOMPARE(changed.pages[12][4] << 8 | changed.pages[12][5], 50);

    // A fresh start on the changed box.
    f.window.reset();
    // Clearing the flag means the check below can only pass if the new window's own start-up set
    // it again.
    DeviceReady = 0;
    f.window = std::make_unique<RecordingWindow>();
    QCOMPARE(DeviceReady, uint8_t(1));

    // QByteArray(f1) makes a temporary copy for replace to rewrite, so f1 keeps its LF endings for
    // the line comparison at the end.
    importFile(f, QByteArray(f1).replace("\n", lineEnd), "f1-copy.txt");
    const boxsim::BoxState restored = f.box().state();
    // Every byte of the block must equal S, not only the listed ones. The import of f1 must bring
    // back all of the state.
    for (size_t byte = 0; byte < restored.block.size(); ++byte)
        QVERIFY2(restored.block[byte] == s.block[byte], qPrintable(QString::number(byte)));
    for (unsigned page : {9u, 10u, 11u, 65u})
        QVERIFY2(restored.pages[page] == s.pages[page], qPrintable(QString::number(page)));
    // The custom text's position and never-fade flag are never loaded from
    // the box, so the file carries the controls' values and a fresh start
    // already shows them: nothing is sent and the box keeps its own.
    QCOMPARE(restored.pages[12], changed.pages[12]);

    // The poll ticks bring the box's settings back into the window.
    QTimerEvent tick(PollTimerId);
    // sendEvent delivers the timer event synchronously, so one poll runs before the export below.
    // That poll brings the restored box's settings into the window's mirror and controls.
    QCoreApplication::sendEvent(f.window.get(), &tick);
    // A different fixed time makes f3 differ from f1 in its time stamp line and nowhere else. The
    // usual clock is put back straight after for the rest of the tests.
    SetConfigFileTime([] { return QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)); });
    const QByteArray f3 = exportFile(f, "f3.txt");
    SetConfigFileTime([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); });
    QList<QByteArray> lines1 = Lines(f1);
    QList<QByteArray> lines3 = Lines(f3);
    QCOMPARE(lines3[2], QByteArray("# [31.12.2025 23:59:58]"));
    // Index 2 is the time stamp line, after the rule and the title. With it removed from both
    // files, every other line must match exactly.
    lines1.removeAt(2);
    lines3.removeAt(2);
    QCOMPARE(lines3, lines1);
    QLocale::setDefault(locale);
}

// An empty name stands for a cancelled dialog. The other rows name paths the save cannot open. The
// folder and FIFO are created by the test itself, and the terminal row carries WatchedTerminal's
// placeholder.
void TestConfigFiles::exportCancelledOrUnopenable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << QString() << QStringLiteral("Cannot save file");
    QTest::newRow("no such folder") << path("missing/export.txt")
                                    << QStringLiteral("Cannot save file: No such file or directory");
    // The reason after the colon is the system's error text for the failed open.
    QTest::newRow("a folder") << path("folder.txt") << QStringLiteral("Cannot save file: Is a directory");
    // A save would rename a plain file over it.
    QTest::newRow("a FIFO") << path("fifo.txt") << QStringLiteral("Cannot save file: Not a regular file");
    QTest::newRow("a terminal") << QString(WatchedTerminal::kPlaceholder) << QStringLiteral("Cannot save file: Not a regular file");
}

void TestConfigFiles::exportCancelledOrUnopenable() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    // QDir::mkdir returns false when the folder already exists, so repeated rows leave a single
    // directory.
    QDir(dir.path()).mkdir("folder.txt");
    // The FIFO persists in the shared directory, so it is made only once and mkfifo must report
    // success that time.
    if (!QFile::exists(path("fifo.txt")))
        QCOMPARE(mkfifo(QFile::encodeName(path("fifo.txt")).constData(), 0600), 0);
    WatchedTerminal terminal;
    QVERIFY(terminal.valid());
    // The name is passed through the watched terminal, so the terminal row gets a path the test
    // can observe. Other rows pass through it too.
    name = terminal.in(name);
    WindowOnBox f(1);
    // The poll timer's state and id are captured so the checks below can show that a refused
    // export neither stops nor restarts it.
    QCOMPARE(PollTimerRunning, 1);
    const int timer = PollTimerId;
    f.prompt.expectFileName(name);
    QMetaObject::invokeMethod(f.window.get(), "SaveParvelinEpStateToFile");
    // Exactly one status message: no "File saved" and no progress text appears.
    QCOMPARE(f.window->messages, (QList<Message>{{message, 4000}}));
    // No request at all, so the box is not read before the target is known to be writable.
    QVERIFY(f.requests().empty());
    QCOMPARE(PollTimerRunning, 1);
    QCOMPARE(PollTimerId, timer);
    // Exactly one dialog, recorded by the scripted prompt with its save flag, caption, start
    // folder, filter and default suffix.
    QCOMPARE(f.prompt.dialogs.size(), size_t(1));
    QCOMPARE(f.prompt.dialogs[0].save, true);
    QCOMPARE(f.prompt.dialogs[0].caption, QString("Save file"));
    QCOMPARE(f.prompt.dialogs[0].dir, QString());
    QCOMPARE(f.prompt.dialogs[0].filter, QString("Text Files (*.txt);;All files (*.*)"));
    QCOMPARE(f.prompt.dialogs[0].defaultSuffix, QString("txt"));
    // The FIFO is still not a regular file, so the export did not write elsewhere and rename a
    // plain file over it.
    QCOMPARE(QFileInfo(path("fifo.txt")).isFile(), false);
    QVERIFY(!terminal.opened());
}

// The sixteen page reads in their order, then the header and status lines.
void TestConfigFiles::exportReadsAndStatusSection() {
    WindowOnBox f(1);
    boxsim::Box& box = f.box();
    // Pages 17 to 23 start zeroed, so the only dumps in the file come from the pages filled below.
    for (unsigned page = 17; page <= 23; ++page)
        box.state().pages[page].fill(0);
    // Reply byte 2 is page index 0. The firmware text opens the identity line.
    PutPage(box, 0, 2, "FW 2.07 TEST");
    PutPage(box, 1, 6, "4K60 YCbCr420 8b");
    PutPage(box, 3, 2, "PCM 2ch 48kHz");
    PutPage(box, 5, 6, "4K60 TX0 text");
    PutPage(box, 6, 6, "1080p TX1 text");
    PutPage(box, 7, 10, "SINK ZERO");
    PutPage(box, 8, 10, "SINK ONE");
    // SPD: type, version, length 25, checksum, vendor at reply byte 6, product at 14.
    PutPage(box, 17, 2, QByteArray("\x83\x01\x19\x00", 4) + "VENDOR01" + "PRODUCT NAME 16c" + QByteArray(1, '\x01'));
    // AVI of length 13: its type and 16 further bytes.
    PutPage(box, 18, 2, QByteArray("\x82\x02\x0d\x11\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 17));
    // Length byte 2 gives a dump of 2 + 4 = 6 bytes, the "HFV" line below.
    PutPage(box, 23, 2, QByteArray("\x81\x01\x02\xaa\x10\x20", 6));
    // A wrong version writes no dump.
    PutPage(box, 20, 2, QByteArray("\x87\x02\x02\x00\x01\x02", 6));
    // PCB revision 0 is written as "PCB 1". In exportBoxTextsCannotForgeLines, revision 2 gives
    // "PCB 3".
    PcbRevision = 0;
    // Input index 0 limits the status lines to RX0 and AUD0, as the "PORT 0" row of
    // exportInputLines shows.
    f.find<QComboBox>("cmbInputSel")->setCurrentIndex(0);
    // Called here so the request list checked below starts with the export's own traffic.
    f.forget();

    const QByteArray file = exportFile(f);
    // Each pair is a page and the reply length read for it. For example, {0, 27} must appear as
    // {0x11, 27, 0xE0, 0}. Pages 3 and 4 come after 8, and page 18 is read second to last with
    // length 19.
    const std::vector<std::pair<int, int>> reads = {{0, 27}, {1, 60}, {2, 60}, {5, 60}, {6, 60}, {7, 60},
                                                    {8, 60}, {3, 33}, {4, 33}, {17, 33}, {20, 33}, {21, 33},
                                                    {22, 33}, {23, 33}, {18, 19}, {19, 33}};
    const std::vector<Bytes> requests = f.requests();
    // Further requests follow the sixteen reads, so only the first sixteen are compared, in order.
    QVERIFY(requests.size() >= reads.size());
    for (size_t i = 0; i < reads.size(); ++i)
        QCOMPARE(requests[i], (Bytes{0x11, uint8_t(reads[i].second), 0xE0, uint8_t(reads[i].first)}));

    // The 64-character rule that frames every header block.
    const QByteArray rule(64, '#');
    // The dumps appear as AVI, HFV, SPD, which is not the order the pages are read in. Page 20 has
    // a wrong version and leaves no line. "Source Info" joins the 8-character vendor and the
    // 16-character product with a space.
    const QList<QByteArray> expected = {
        rule,
        "# KESTAL QUELTA CONFIGURATION FILE",
        "# [5.3.2024 07:08:09]",
        rule,
        "# STATUS INFO START - DO NOT MODIFY VALUES",
        rule,
        "FW 2.07 TEST, GUI: 1.31, PCB 1",
        "RX0: 4K60 YCbCr420 8b",
        "AUD0: PCM 2ch 48kHz",
        "TX0: 4K60 TX0 text",
        "TX1: 1080p TX1 text",
        "SINK ZERO",
        "SINK ONE",
        "Source Info: VENDOR01 PRODUCT NAME 16c",
        "AVI: 82:02:0d:11:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d",
        "HFV: 81:01:02:aa:10:20",
        "SPD: 83:01:19:00:56:45:4e:44:4f:52:30:31:50:52:4f:44:55:43:54:20:4e:41:4d:45:20:31:36:63:01",
        "",
        "#RX0 EDID",
    };
    // The file's first lines, from the rule to the first EDID marker, must match exactly.
    QCOMPARE(Lines(file).mid(0, expected.size()), expected);
    // The status block ends and the settings block opens with these exact framing lines.
    QVERIFY(file.contains("\n#STATUS END\n#\n" + rule + "\n#\n#SETTINGS START - MODIFY VALUES PERMITTED\n#\n" +
                          rule + "\n"));
    // A blank line, the end marker, "#" and a final rule with its newline close the file.
    QVERIFY(file.endsWith("\n\n#SETTINGS END\n#\n" + rule + "\n"));
    // Line ends are LF only, whatever the platform.
    QVERIFY(!file.contains('\r'));
    // Success shows "File saved" for 2000 ms, half as long as the error messages.
    QCOMPARE(f.window->messages.last(), Message("File saved", 2000));
    // The export leaves the poll timer running.
    QCOMPARE(PollTimerRunning, 1);
}

// Each row names the opcode of one EDID's prepare request and the marker whose hex lines should
// vanish when that request is refused.
void TestConfigFiles::exportRefusedEdidPrepare_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QByteArray>("marker");
    QTest::newRow("RX0, B7") << 0xB7 << QByteArray("#RX0 EDID");
    QTest::newRow("RX1, B8") << 0xB8 << QByteArray("#RX1 EDID");
    QTest::newRow("TX0, B5") << 0xB5 << QByteArray("#TX0 EDID");
    QTest::newRow("TX1, B6") << 0xB6 << QByteArray("#TX1 EDID");
}

// An EDID whose prepare the box refuses has its marker and no lines, not the
// EDID that the read before it left behind.
void TestConfigFiles::exportRefusedEdidPrepare() {
    QFETCH(int, opcode);
    QFETCH(QByteArray, marker);
    WindowOnBox f(1);
    // A WrongEcho fault on direction 0x10 with the row's opcode makes the box answer that one
    // request wrongly.
    boxsim::Fault fault;
    fault.target.direction = 0x10;
    fault.target.opcode = uint8_t(opcode);
    fault.kind = boxsim::FaultKind::WrongEcho;
    f.box().faults().add(fault);
    const QList<QByteArray> lines = Lines(exportFile(f));
    // The loop variable is built from each literal, so QList::indexOf compares whole lines.
    for (const QByteArray edid : {"#RX0 EDID", "#RX1 EDID", "#TX0 EDID", "#TX1 EDID"}) {
        const qsizetype at = lines.indexOf(edid);
        // at > 0 also proves the marker is not the file's first line.
        QVERIFY2(at > 0, edid.constData());
        // The hex lines run to the empty line before the next marker or the trailer.
        qsizetype hexLines = 0;
        // Counts the lines after the marker up to the first empty line or the end of the file.
        while (at + 1 + hexLines < lines.size() && !lines[at + 1 + hexLines].isEmpty())
            ++hexLines;
        // A readable EDID is written as 16 hex lines. The refused one keeps its marker with no
        // lines, so nothing from the read before it is reused.
        QCOMPARE(hexLines, edid == marker ? 0 : 16);
    }
    // The refusal shows one error message, and the export still finishes and saves.
    QCOMPARE(f.window->messages.count(Message("Error Writing values", 4000)), 1);
    QCOMPARE(f.window->messages.last(), Message("File saved", 2000));
}

// The input combo's index decides which receive and audio lines appear and in what order. The
// matrix rows list both ports, and the swap row exchanges their texts. Index -1 leaves the combo
// with no current item and gives no input lines.
void TestConfigFiles::exportInputLines_data() {
    QTest::addColumn<int>("input");
    QTest::addColumn<QList<QByteArray>>("lines");
    // The texts come from pages 1 to 4. PORT 1 labels page 1's text as RX1.
    QTest::newRow("PORT 0") << 0 << QList<QByteArray>{"RX0: rx0 text", "AUD0: aud0 text"};
    QTest::newRow("PORT 1") << 1 << QList<QByteArray>{"RX1: rx0 text", "AUD1: aud0 text"};
    QTest::newRow("MATRIX THRU") << 2
                                 << QList<QByteArray>{"RX1: rx1 text", "RX0: rx0 text", "RX1-AUD: aud1 text",
                                                      "RX0-AUD: aud0 text"};
    QTest::newRow("MATRIX SWAP") << 3
                                 << QList<QByteArray>{"RX1: rx0 text", "RX0: rx1 text", "RX1-AUD: aud0 text",
                                                      "RX0-AUD: aud1 text"};
    QTest::newRow("no current item") << -1 << QList<QByteArray>{};
}

void TestConfigFiles::exportInputLines() {
    QFETCH(int, input);
    QFETCH(QList<QByteArray>, lines);
    WindowOnBox f(0);
    // Each page gets a distinct text so the rows can tell which page fills which labelled line.
    PutPage(f.box(), 1, 6, "rx0 text");
    PutPage(f.box(), 2, 6, "rx1 text");
    PutPage(f.box(), 3, 2, "aud0 text");
    PutPage(f.box(), 4, 2, "aud1 text");
    PutPage(f.box(), 5, 6, "tx0");
    // setCurrentIndex(-1) leaves the combo with no current item, which the last row relies on.
    f.find<QComboBox>("cmbInputSel")->setCurrentIndex(input);
    const QList<QByteArray> all = Lines(exportFile(f));
    // Index 6 is the identity line. The row's lines follow it, and TX0's line comes right after
    // them, at index 7 when the row has no lines.
    const qsizetype identity = 6;
    QCOMPARE(all.mid(identity + 1, lines.size()), lines);
    QCOMPARE(all[identity + 1 + lines.size()], QByteArray("TX0: tx0"));
}

// A box text is data: it cannot break a line, so it cannot forge a setting
// that the import would take.
void TestConfigFiles::exportBoxTextsCannotForgeLines() {
    WindowOnBox f(1);
    PcbRevision = 2;
    // The explicit length of 19 keeps the newline and the trailing 0x7f inside the page text.
    PutPage(f.box(), 0, 2, QByteArray("FW\nInputPort swap\x7f", 19));
    // The sink text shares its first words with a section marker but holds no line break, so it
    // stays a single line of its own.
    PutPage(f.box(), 7, 10, "#SETTINGS START");
    // CR and tab inside a box text are written as '.', just as LF and 0x7f are in the identity
    // line below.
    PutPage(f.box(), 8, 10, "Oled\roff\tx");
    // The vendor starts at reply byte 6, page index 4, with a zero byte. The product at reply byte
    // 14, page index 12, lies past the 11 bytes written and stays zero from PutPage's fill.
    PutPage(f.box(), 17, 2, QByteArray("\x00\x00\x00\x00", 4) + QByteArray("\x00VENDOR", 7));
    const QList<QByteArray> lines = Lines(exportFile(f));
    // Each control byte becomes '.', so the text cannot start a new "InputPort" line. PCB revision
    // 2 is written as "PCB 3".
    QCOMPARE(lines[6], QByteArray("FW.InputPort swap., GUI: 1.31, PCB 3"));
    QVERIFY(lines.contains("#SETTINGS START"));
    QVERIFY(lines.contains("Oled.off.x"));
    // Both fields begin with a zero byte.
    QVERIFY(lines.contains("Source Info: No Info"));
}

// `EpState` bytes to words: every word and every "no line" of the tables.
void TestConfigFiles::exportMirrorWords_data() {
    // Each row sets one mirror byte and names the key's expected word, or none. Byte 8 treats any
    // nonzero value as "on" (255 gives "on"). Byte 35 is written plus one (0 gives "1"). Values
    // outside a key's table give no line, and tables differ by key: 5 has a word at byte 28 but
    // none at byte 27. Byte 19 carries three keys at once.
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("line");  // empty: no line
    struct Row {
        int byte;
        int value;
        const char* key;
        const char* line;
    };
    const Row rows[] = {
        {8, 0, "AutoSw", "off"}, {8, 1, "AutoSw", "on"}, {8, 255, "AutoSw", "on"},
        {9, 0, "AutoSwPrio", "normal"}, {9, 1, "AutoSwPrio", "forced"},
        {42, 0, "BaudRate", "9600"}, {42, 1, "BaudRate", "19200"}, {42, 2, "BaudRate", "57600"},
        {42, 3, "BaudRate", "115200"}, {42, 4, "BaudRate", ""},
        {4, 2, "EncLevel", "14"}, {4, 3, "EncLevel", "22"}, {4, 1, "EncLevel", ""},
        {44, 0, "ScaleSlidePosition", "none"}, {44, 1, "ScaleSlidePosition", "autoscale"},
        {44, 2, "ScaleSlidePosition", "custom"}, {44, 3, "ScaleSlidePosition", ""},
        {2, 0, "ScaleCustomModeSel", "none"}, {2, 1, "ScaleCustomModeSel", "autoscale"},
        {2, 2, "ScaleCustomModeSel", "custom"}, {2, 3, "ScaleCustomModeSel", ""},
        {3, 1, "EdidSlidePosition", "automix"}, {3, 2, "EdidSlidePosition", "fixed"},
        {3, 3, "EdidSlidePosition", "custom"}, {3, 4, "EdidSlidePosition", ""}, {3, 0, "EdidSlidePosition", ""},
        {10, 1, "EdidCustomModeSel", "automix"}, {10, 2, "EdidCustomModeSel", "fixed"},
        {10, 3, "EdidCustomModeSel", "custom"}, {10, 4, "EdidCustomModeSel", "copytop"},
        {10, 5, "EdidCustomModeSel", "copybot"}, {10, 0, "EdidCustomModeSel", ""},
        {12, 0, "EdidCustomTableTop", "0"}, {12, 100, "EdidCustomTableTop", "100"},
        {13, 1, "EdidCustomTableBot", "1"}, {13, 255, "EdidCustomTableBot", "255"},
        {14, 1, "EdidAudio", "stereo"}, {14, 2, "EdidAudio", "51"}, {14, 3, "EdidAudio", "71"},
        {14, 4, "EdidAudio", "native"}, {14, 5, "EdidAudio", "topmax"}, {14, 0, "EdidAudio", ""},
        {18, 0, "EdidHdr", "none"}, {18, 1, "EdidHdr", "hdr"}, {18, 2, "EdidHdr", "hlg"},
        {18, 3, "EdidHdr", "hdrhlg"}, {18, 4, "EdidHdr", ""},
        {15, 1, "EdidBt2020", "on"}, {16, 1, "EdidYuvRemove", "on"}, {17, 1, "Edid3dRemove", "on"},
        {19, 1, "EdidDvCopyMetadata", "on"}, {19, 6, "EdidDvCopyMetadata", "off"},
        {19, 2, "EdidDvRemove", "on"}, {19, 5, "EdidDvRemove", "off"},
        {19, 4, "EdidDvLimit300", "on"}, {19, 3, "EdidDvLimit300", "off"},
        {20, 1, "HdrCustom", "on"}, {21, 1, "HdrDisable", "on"}, {22, 1, "AviCustom", "on"},
        {23, 1, "AviDisable", "on"}, {24, 1, "VsiCustom", "on"}, {25, 1, "VsiDisable", "on"},
        {26, 0, "AutoPreset4k30", "PRESET_4K30_444_8"}, {26, 2, "AutoPreset4k30", "PRESET_1080P30_444_8_10_12"},
        {26, 3, "AutoPreset4k30", "PRESET_4K30_422_12"}, {26, 8, "AutoPreset4k30", "PRESET_AUTOSENSE"},
        {26, 1, "AutoPreset4k30", ""},
        {28, 4, "AutoPreset4k60Hdr", "PRESET_4K60_420_8"}, {28, 5, "AutoPreset4k60Hdr", "PRESET_4K60_420_10_12"},
        {28, 6, "AutoPreset4k60Hdr", "PRESET_1080P60_444_8_10_12"},
        {28, 7, "AutoPreset4k60Hdr", "PRESET_1080P60_444_8"}, {28, 8, "AutoPreset4k60Hdr", "PRESET_AUTOSENSE"},
        {28, 0, "AutoPreset4k60Hdr", ""},
        {27, 4, "AutoPreset4k60", "PRESET_4K60_420_8"}, {27, 6, "AutoPreset4k60", "PRESET_1080P60_444_8_10_12"},
        {27, 7, "AutoPreset4k60", "PRESET_1080P60_444_8"}, {27, 8, "AutoPreset4k60", "PRESET_AUTOSENSE"},
        {27, 5, "AutoPreset4k60", ""},
        {38, 1, "HtpcMode", "on"}, {30, 1, "LogoLed", "on"}, {31, 1, "Oled", "on"}, {33, 1, "OledRotate", "on"},
        {32, 1, "OledReverse", "on"}, {34, 7, "OledFadeValue", "7"}, {34, 255, "OledFadeValue", "255"},
        {35, 0, "OledMenuPage", "1"}, {35, 4, "OledMenuPage", "5"},
        {39, 1, "MacroRep", "on"}, {36, 1, "Cec", "on"}, {37, 0, "CecLa", "video"}, {37, 1, "CecLa", "audio"},
        {43, 1, "CecArcHbr", "on"}, {50, 1, "MuteBotAudio", "on"}, {50, 0, "MuteBotAudio", "off"},
    };
    // The row name combines key, byte and value, so rows for the same key stay distinct.
    for (const Row& row : rows)
        QTest::addRow("%s byte %d = %d", row.key, row.byte, row.value)
            << row.byte << row.value << QByteArray(row.key) << QByteArray(row.line);
}

void TestConfigFiles::exportMirrorWords() {
    QFETCH(int, byte);
    QFETCH(int, value);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, line);
    WindowOnBox f(1);
    // The byte is set in the mirror after start-up. The export writes this key from the mirror as
    // it stands.
    EpState[byte] = uint8_t(value);
    const QByteArray file = exportFile(f);
    // An empty expected line means the key must have no line at all.
    QCOMPARE(Setting(file, key), line.isEmpty() ? std::nullopt : std::optional<QByteArray>(line));
}

void TestConfigFiles::exportControls_data() {
    QTest::addColumn<bool>("german");
    QTest::newRow("C locale") << false;
    QTest::newRow("German locale") << true;
}

// Each control is set to a value whose word or number the expected list below checks. The German
// row also runs it under a comma-decimal default locale.
void TestConfigFiles::exportControls() {
    QFETCH(bool, german);
    const QLocale locale;
    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WindowOnBox f(1);
    // Index 3 is written as "swap".
    f.find<QComboBox>("cmbInputSel")->setCurrentIndex(3);
    // An emptied combo has current index -1, and "EdidAlgo" carries that index as it stands.
    f.find<QComboBox>("cmbEdidAlgo")->clear();
    f.find<QAbstractButton>("cb4k60ModePort0")->setChecked(true);
    // Index 8 is the last of the nine colour-space words in importControls_data,
    // YCbCr420_BT2020_Non_Const.
    f.find<QComboBox>("cmb4k60Port0Cs")->setCurrentIndex(8);
    f.find<QComboBox>("cmb4k60Port0Dc")->setCurrentIndex(4);
    // On port 0's 1080p60 mode combo, index 1 is "HDMIDRV_SCALE_ON". Port 1's 4k mode combos run
    // the other way: index 1 gives SCALE_OFF and index 0 gives SCALE_ON.
    f.find<QComboBox>("cmb1080p60Port0Scale")->setCurrentIndex(1);
    f.find<QComboBox>("cmb1080p30Port0Scale")->setCurrentIndex(0);
    f.find<QComboBox>("cmb4k60Port1Scale")->setCurrentIndex(1);
    f.find<QComboBox>("cmb4k30Port1Scale")->setCurrentIndex(0);
    // Index 6 gives YCbCr422_BT2020_Non_Const. importControls_data shows that this combo has only
    // seven items.
    f.find<QComboBox>("cmb1080p30Port1Cs")->setCurrentIndex(6);
    // An emptied word combo drops its key's line entirely, unlike the index keys, which carry -1.
    f.find<QComboBox>("cmb1080p60Port1Dc")->clear();
    f.find<QSpinBox>("sbOsdLocX")->setValue(1920);
    // These boxes feed OsdField4 and OsdField9, which are written "on" and "off".
    f.find<QAbstractButton>("cbOsdCapHdr")->setChecked(true);
    f.find<QAbstractButton>("cbOsdIgnoreMetadata")->setChecked(false);
    // With the enable box off and the refresh box on, "JvcMacroEnable" is 2.
    f.find<QAbstractButton>("cbJvcMacroEn")->setChecked(false);
    f.find<QAbstractButton>("cbJvcMacroRefresh")->setChecked(true);
    // Only rows 0 and 6 are enabled. "JvcMacro2" is the row mask, 1 + 64 = 65.
    for (int row = 0; row < 7; ++row)
        f.find<QAbstractButton>(qPrintable(QString("cbMacro%1En").arg(row)))->setChecked(row == 0 || row == 6);
    f.find<QComboBox>("cmbMacro0A")->setCurrentIndex(1);
    // With row 0's metric at index 1, its threshold is written with four decimals, so 0.005
    // appears as "0.0050".
    f.find<QDoubleSpinBox>("sbMacro0B")->setValue(0.005);
    f.find<QComboBox>("cmbMacro1A")->setCurrentIndex(1);
    // Moving row 1's metric to 1 and back to 0 checks that the file uses the current index. It
    // also checks that the whole-number threshold format applies to row 1.
    f.find<QComboBox>("cmbMacro1A")->setCurrentIndex(0);
    // A box with decimals: the file carries the whole part.
    f.find<QDoubleSpinBox>("sbMacro1B")->setDecimals(1);
    // 120.9 is written "120", which truncates instead of rounding to 121.
    f.find<QDoubleSpinBox>("sbMacro1B")->setValue(120.9);
    f.find<QComboBox>("cmbMacro1C")->setCurrentIndex(21);
    // cmbJvcPm9 feeds "JvcMacro38". The keys from "JvcMacro29" onward follow cmbJvcPm0 upward, as
    // the last row of importControls_data shows for "JvcMacro29".
    f.find<QComboBox>("cmbJvcPm9")->setCurrentIndex(7);
    f.find<QTextEdit>("CECtext")->setPlainText(QString());
    // 200 characters are written as 199, the most this key's line carries.
    f.find<QTextEdit>("HDRCustomText")->setPlainText(QString(200, 'a'));
    // Spaces and line breaks are removed from the text, so "82:02 :0d\n:11" becomes "82:02:0d:11".
    f.find<QTextEdit>("AVICustomText")->setPlainText("82:02 :0d\n:11");
    f.find<QTextEdit>("txtDvBlock")->setPlainText("01:02");

    const QByteArray file = exportFile(f);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"InputPort", "swap"},
        {"EdidAlgo", "-1"},
        {"ScalePort0_4k60En", "on"},
        {"ScalePort0_4k60Cs", "HDMIDRV_CS_YCbCr420_BT2020_Non_Const"},
        {"ScalePort0_4k60Dc", "HDMIDRV_DEEPCOLOR16_ON"},
        {"ScalePort0_1080p60Mode", "HDMIDRV_SCALE_ON"},
        {"ScalePort0_1080p30Mode", "HDMIDRV_SCALE_OFF"},
        {"ScalePort1_4k60Mode", "HDMIDRV_SCALE_OFF"},
        {"ScalePort1_4k30Mode", "HDMIDRV_SCALE_ON"},
        {"ScalePort1_1080p30Cs", "HDMIDRV_CS_YCbCr422_BT2020_Non_Const"},
        {"OsdLocX", "1920"},
        {"OsdField4", "on"},
        {"OsdField9", "off"},
        {"JvcMacroEnable", "2"},
        {"JvcMacro2", "65"},
        {"JvcMacro3", "1"},
        {"JvcMacro45", "0.0050"},
        {"JvcMacro7", "0"},
        {"JvcMacro89", "120"},
        {"JvcMacro10", "21"},
        {"JvcMacro38", "7"},
        {"CustomAviText", "82:02:0d:11"},
        {"DolbyVision", "01:02"},
    };
    // QVERIFY2 names the key, so a failure shows which line differed.
    for (const auto& [key, value] : expected)
        QVERIFY2(Setting(file, key) == std::optional<QByteArray>(value), key);
    // The HDR text is cut at 199 characters.
    QCOMPARE(Setting(file, "CustomHdrText"), std::optional<QByteArray>(QByteArray(199, 'a')));
    // An empty combo box gives no word line.
    QCOMPARE(Setting(file, "ScalePort1_1080p60Dc"), std::nullopt);
    // An empty CEC text still gets its line, the key followed by one space and nothing after it.
    QVERIFY(SettingsSection(file).contains("CustomCecText "));
    // Restored only after every check, so a failing check leaves the German default in place for
    // the rest of this run.
    QLocale::setDefault(locale);
}

// Combo boxes without items (a start without a box): the keys that take a
// word from a combo box are left out, those that carry an index carry -1.
void TestConfigFiles::exportEmptyComboBoxes() {
    // Every combo box is emptied to stand for a start that never filled them. The keys that carry
    // an index then write -1, and those that write a word from a combo drop out.
    WindowOnBox f(1);
    for (QComboBox* combo : f.window->findChildren<QComboBox*>())
        combo->clear();
    // Mirror bytes whose every key has a word.
    std::memset(EpState, 0, kEpStateSize);
    // Each byte gets a value with a word so that every mirror key has a line. Only the combo keys
    // can then be missing.
    for (const auto& [byte, value] : {std::pair{4, 2}, {3, 1}, {10, 1}, {14, 1}, {26, 8}, {27, 8}, {28, 8}})
        EpState[byte] = uint8_t(value);
    const QByteArray file = exportFile(f);
    // These keys carry a combo's index and so read -1. Among them are each row's metric and
    // comparison keys and the ten keys from "JvcMacro29".
    QList<QByteArray> minusOne = {"EdidAlgo", "JvcMacro1", "JvcMacro27"};
    for (const char* row : {"3", "6", "7", "10", "11", "14", "15", "18", "19", "22", "23", "26"})
        minusOne << "JvcMacro" + QByteArray(row);
    for (int i = 29; i <= 38; ++i)
        minusOne << "JvcMacro" + QByteArray::number(i);
    for (const QByteArray& key : minusOne)
        QVERIFY2(Setting(file, key) == std::optional<QByteArray>("-1"), key.constData());
    // "InputPort" and the Mode, Cs and Dc words of every scaler group take their word from a combo
    // and vanish. A Mode key exists for only four groups, so the other four are absent anyway.
    QList<QByteArray> absent = {"InputPort"};
    for (const char* group : {"ScalePort0_4k60", "ScalePort0_4k30", "ScalePort0_1080p60", "ScalePort0_1080p30",
                              "ScalePort1_4k60", "ScalePort1_4k30", "ScalePort1_1080p60", "ScalePort1_1080p30"})
        absent << QByteArray(group) + "Mode" << QByteArray(group) + "Cs" << QByteArray(group) + "Dc";
    for (const QByteArray& key : absent)
        QVERIFY2(!Setting(file, key), key.constData());
    // Without a metric the thresholds are whole numbers.
    QVERIFY(!Setting(file, "JvcMacro45")->contains('.'));
    // Twenty-one lines are dropped: "InputPort" and twenty scaler word lines (4 Mode, 8 Cs and 8
    // Dc). Every other key still has a line, so 134 - 1 - 20 = 113.
    QCOMPARE(SettingsSection(file).size(), 134 - 1 - 20);
}

// The 134 keys in file order when every word has a value.
void TestConfigFiles::exportKeyOrder() {
    WindowOnBox f(1);
    // The zeroed mirror plus these bytes gives every mirror key a word, including the slide
    // positions at bytes 44 and 3, so no key is left out.
    std::memset(EpState, 0, kEpStateSize);
    const std::pair<int, int> bytes[] = {{4, 2}, {44, 1}, {2, 1}, {3, 1}, {10, 1}, {14, 1}, {26, 8}, {27, 8}, {28, 8}};
    for (const auto& [byte, value] : bytes)
        EpState[byte] = uint8_t(value);
    // A current input index is needed for the "InputPort" line to be written.
    f.find<QComboBox>("cmbInputSel")->setCurrentIndex(0);
    QList<QByteArray> keys;
    // The key is the text before the first space. A line with no space would count whole, because
    // left(-1) returns everything.
    for (const QByteArray& line : SettingsSection(exportFile(f)))
        keys << line.left(line.indexOf(' '));
    QList<QByteArray> expected = {"InputPort", "AutoSw", "AutoSwPrio", "BaudRate", "EncLevel", "ScaleSlidePosition",
                                  "ScaleCustomModeSel", "EdidSlidePosition", "EdidCustomModeSel",
                                  "EdidCustomTableTop", "EdidCustomTableBot", "EdidAlgo", "EdidAudio", "EdidHdr",
                                  "EdidBt2020", "EdidYuvRemove", "Edid3dRemove", "EdidDvCopyMetadata",
                                  "EdidDvRemove", "EdidDvLimit300", "HdrCustom", "HdrDisable", "AviCustom",
                                  "AviDisable", "VsiCustom", "VsiDisable", "AutoPreset4k30", "AutoPreset4k60Hdr",
                                  "AutoPreset4k60"};
    for (const char* group : {"ScalePort0_4k60", "ScalePort0_4k30", "ScalePort0_1080p60", "ScalePort0_1080p30",
                              "ScalePort1_4k60", "ScalePort1_4k30", "ScalePort1_1080p60", "ScalePort1_1080p30"}) {
        // Only port 0's 1080 groups and port 1's 4k groups have a Mode key, and it sits between En
        // and Cs.
        const bool mode = QByteArray(group).contains("Port0_1080") || QByteArray(group).contains("Port1_4k");
        expected << QByteArray(group) + "En";
        if (mode)
            expected << QByteArray(group) + "Mode";
        expected << QByteArray(group) + "Cs" << QByteArray(group) + "Dc";
    }
    expected << "HtpcMode" << "LogoLed" << "Oled" << "OledRotate" << "OledReverse" << "OledFadeValue"
             << "OledMenuPage" << "OsdMaskX0" << "OsdMaskY0" << "OsdMaskX1" << "OsdMaskY1" << "OsdMaskRate"
             << "OsdMaskGs" << "OsdMask" << "OsdLocX" << "OsdLocY" << "OsdFadeValue" << "OsdColorFg"
             << "OsdColorBg" << "OsdColorBgRate";
    for (int i = 1; i <= 9; ++i)
        expected << "OsdField" + QByteArray::number(i);
    expected << "Osd" << "OsdCustTextLocX" << "OsdCustTextLocY" << "OsdCustTextNeverFade" << "OsdCustTextEnable"
             << "JvcMacroEnable" << "JvcMacro1" << "JvcMacro2" << "JvcMacro3" << "JvcMacro45" << "JvcMacro6"
             << "JvcMacro7" << "JvcMacro89" << "JvcMacro10" << "JvcMacro11" << "JvcMacro1213" << "JvcMacro14"
             << "JvcMacro15" << "JvcMacro1617" << "JvcMacro18" << "JvcMacro19" << "JvcMacro2021" << "JvcMacro22"
             << "JvcMacro23" << "JvcMacro2425" << "JvcMacro26" << "JvcMacro27" << "JvcMacro28";
    for (int i = 29; i <= 38; ++i)
        expected << "JvcMacro" + QByteArray::number(i);
    expected << "MacroRep" << "Cec" << "CecLa" << "CecArcHbr" << "MuteBotAudio" << "CustomHdrText"
             << "CustomAviText" << "CustomVsiText" << "CustomCecText" << "DolbyVision";
    // Guards the hand-built list itself before the order is compared.
    QCOMPARE(expected.size(), 134);
    QCOMPARE(keys, expected);
}

// Qt's own save dialog, as the program shows it: typing "report" where
// report.txt exists asks about report.txt, and declining leaves it as it was.
void TestConfigFiles::exportAsksAboutTheFileItWrites() {
    // A real file dialog runs here, driven from queued calls instead of the scripted prompt.
    WindowOnBox f(1);
    QFile existing(path("report.txt"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept\n");
    existing.close();

    // Each step runs from the dialog's own event loop; one that never comes
    // closes what is open instead of blocking the test.
    int step = 0;
    int ticks = 0;
    QString suffix;
    QString question;
    // A state machine run from queued zero-delay calls. Each call looks at the active modal
    // widget, acts once, and queues the next call before any action that opens a nested event
    // loop.
    std::function<void()> drive = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Step 0: the save dialog is up. The driver records its default suffix, points it at the
        // temporary directory and types "report".
        if (step == 0 && dialog) {
            step = 1;
            suffix = dialog->defaultSuffix();
            dialog->setDirectory(dir.path());
            dialog->selectFile(QStringLiteral("report"));
            // Queued before accept, because accept opens the overwrite question inside its own
            // modal loop and returns only once that question is answered. The queued call runs
            // inside that loop.
            QTimer::singleShot(0, drive);
            static_cast<QDialog*>(dialog)->accept();  // asks, inside
        } else if (step == 1 && box) {
            step = 2;
            question = box->text();
            QTimer::singleShot(0, drive);
            box->button(QMessageBox::No)->click();
        } else if (step == 2 && dialog) {
            step = 3;
            dialog->reject();
        } else if (++ticks > 1000) {
            // The fallback marks the run as failed. Queuing the next call before close lets it
            // also close any modal that opens after this one.
            step = -1;
            if (modal) {
                QTimer::singleShot(0, drive);
                modal->close();
            }
        } else {
            QTimer::singleShot(0, drive);
        }
    };
    // The scripted prompt is taken away so the window shows its own dialog, and it is put back
    // once the slot returns.
    SetWindowPrompt(nullptr);
    QTimer::singleShot(0, drive);
    // The slot blocks in the dialog's event loop, where the queued steps run.
    QMetaObject::invokeMethod(f.window.get(), "SaveParvelinEpStateToFile");
    SetWindowPrompt(&f.prompt);

    // Step 3 means all three steps ran in order. The fallback would have left -1.
    QCOMPARE(step, 3);
    QCOMPARE(suffix, QStringLiteral("txt"));
    // The question names "report.txt", so the default suffix was added before the overwrite check.
    QCOMPARE(question.section('\n', 0, 0), QStringLiteral("report.txt already exists."));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("kept\n"));
    // Nothing was written under the typed name without its suffix.
    QVERIFY(!QFile::exists(path("report")));
    // Declining the overwrite ends like a cancel: the one "Cannot save file" message and no
    // request to the box.
    QCOMPARE(f.window->messages, (QList<Message>{{"Cannot save file", 4000}}));
    QVERIFY(f.requests().empty());
}

// The export writes the name the dialog gives, its own suffix kept and never
// passed through Latin-1.
void TestConfigFiles::exportTakesTheNameAsGiven() {
    WindowOnBox f(1);
    // One name with its own suffix, and one with characters outside Latin-1, each written exactly
    // as the dialog returns it.
    for (const QString& name : {QStringLiteral("named.cfg"), QStringLiteral("Übersicht_設定.txt")}) {
        f.prompt.expectFileName(dir.filePath(name));
        QMetaObject::invokeMethod(f.window.get(), "SaveParvelinEpStateToFile");
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    }
    // The default suffix is not added to a name that already has one.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("named.cfg.txt"))));
}

// Without a box the file is still written, from the mirror and the controls.
void TestConfigFiles::exportWithoutBox() {
    WindowOnBox f(1);
    // The USB device is closed, so the export has to work from the mirror and controls alone.
    CloseUsbDevice();
    PcbRevision = 0;
    // The input combo is emptied, so no input lines and no "InputPort" line appear.
    f.find<QComboBox>("cmbInputSel")->clear();
    const QList<QByteArray> lines = Lines(exportFile(f));
    // With no firmware text, the identity line starts with the separator.
    QCOMPARE(lines[6], QByteArray(", GUI: 1.31, PCB 1"));
    // The TX0 line keeps its label with nothing after it.
    QCOMPARE(lines[7], QByteArray("TX0: "));
    QVERIFY(lines.contains("Source Info: No Info"));
    QCOMPARE(f.window->messages.last(), Message("File saved", 2000));
    // The "..." message appears somewhere among the messages before the final "File saved".
    QVERIFY(f.window->messages.contains(Message("...", 2000)));
    // The lines are joined and a final newline is added back, so SettingsSection sees the file as
    // it was written.
    QVERIFY(!SettingsSection(lines.join('\n') + '\n').join('\n').contains("InputPort"));
}

// Settings the box never sent are not written: no file, an earlier one kept,
// until a refresh has read them.
void TestConfigFiles::exportNeedsTheBoxsSettings() {
    // The fault is added by the constructor's callback, before the window starts, so the start-up
    // read of the settings already gets a short answer.
    WindowOnBox f(1, [](boxsim::Box& box) {
        boxsim::Fault fault;
        fault.target.direction = 0x11;
        fault.target.opcode = 0xE1;
        fault.kind = boxsim::FaultKind::ShortAnswer;
        box.faults().add(fault);
    });
    QFile earlier(path("earlier.txt"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("kept\n");
    earlier.close();

    // No name is primed, because the export must refuse before asking for one.
    QMetaObject::invokeMethod(f.window.get(), "SaveParvelinEpStateToFile");
    QCOMPARE(f.window->messages,
             (QList<Message>{{"Cannot save file: the box's settings have not been read", 4000}}));
    // No dialog was shown and no request was sent, and the earlier file below is byte for byte as
    // it was.
    QVERIFY(f.prompt.dialogs.empty());
    QVERIFY(f.requests().empty());
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("kept\n"));
    earlier.close();

    // A refresh that fails as well changes nothing; one that reads them does.
    QTimerEvent tick(PollTimerId);
    // One poll while the fault is still active leaves the settings unread, so the next export is
    // refused the same way and again shows no dialog.
    QCoreApplication::sendEvent(f.window.get(), &tick);
    QMetaObject::invokeMethod(f.window.get(), "SaveParvelinEpStateToFile");
    QVERIFY(f.prompt.dialogs.empty());
    // With the fault cleared, the next poll reads the settings and the export goes through.
    f.box().faults().clear();
    QCoreApplication::sendEvent(f.window.get(), &tick);
    // The successful export overwrites "earlier.txt" and carries settings lines such as "AutoSw".
    QVERIFY(Setting(exportFile(f, "earlier.txt"), "AutoSw"));
    QCOMPARE(f.window->messages.last(), Message("File saved", 2000));
}

// A disk that fills up during the write, or a network folder that takes the
// writes and refuses the data only at sync or close: the earlier file stays
// byte for byte, and no half file or temporary file is left.
void TestConfigFiles::exportRefusedByTheDisk_data() {
    // -1 runs the save under a 4096-byte file size limit. Other values name the RefusingFolder
    // step at which the data is refused. The reason is the system's error text shown after "Cannot
    // save file: ".
    QTest::addColumn<int>("refusal");  // a RefusingFolder step, or -1: a full disk
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << -1 << QStringLiteral("File too large");
    QTest::newRow("refused at sync") << int(RefusingFolder::AtSync) << QStringLiteral("Disk quota exceeded");
    QTest::newRow("refused at close") << int(RefusingFolder::AtClose) << QStringLiteral("Disk quota exceeded");
}

void TestConfigFiles::exportRefusedByTheDisk() {
    QFETCH(int, refusal);
    QFETCH(QString, reason);
    WindowOnBox f(1);
    QTemporaryDir disk;
    // The earlier file is 5000 bytes, larger than the 4096-byte limit. It lives in a separate
    // directory so the listing below sees only this export's files.
    const QString name = disk.filePath("earlier.txt");
    QFile earlier(name);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write(QByteArray(5000, 'e'));
    earlier.close();
    f.prompt.expectFileName(name);
    {
        // Only one of the two is created, and both end with the block. The limit or refusal
        // therefore applies to the save call and not to the checks after it.
        std::optional<FileSizeLimit> full;
        std::optional<RefusingFolder> folder;
        if (refusal < 0)
            full.emplace(4096);
        else
            folder.emplace(RefusingFolder::Step(refusal));
        QMetaObject::invokeMethod(f.window.get(), "SaveParvelinEpStateToFile");
    }
    // The last message names the disk's reason, and no "File saved" appears anywhere.
    QCOMPARE(f.window->messages.last(), Message("Cannot save file: " + reason, 4000));
    QVERIFY(!f.window->messages.contains(Message("File saved", 2000)));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray(5000, 'e'));
    // The listing includes hidden and system files, so no temporary file from the save is left
    // behind either.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"earlier.txt"});
    QCOMPARE(PollTimerRunning, 1);
}

// Every row must end in "Cannot read file" without blocking: a cancel, a missing file, a folder, a
// FIFO, a device that never ends, and a terminal that must not even be opened.
void TestConfigFiles::importUnopenable_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("cancelled") << QString();
    QTest::newRow("no such file") << path("missing.txt");
    QTest::newRow("a folder") << dir.path();
    // Neither may hold the window: one blocks at open, the other never ends.
    QTest::newRow("a FIFO") << path("import-fifo.txt");
    QTest::newRow("a device") << QStringLiteral("/dev/zero");
    // Not even opened: a serial adapter would be reset.
    QTest::newRow("a terminal") << QString(WatchedTerminal::kPlaceholder);
}

void TestConfigFiles::importUnopenable() {
    QFETCH(QString, name);
    // The import FIFO is made once in the shared directory, under a name of its own so it does not
    // clash with the export's.
    if (!QFile::exists(path("import-fifo.txt")))
        QCOMPARE(mkfifo(QFile::encodeName(path("import-fifo.txt")).constData(), 0600), 0);
    WatchedTerminal terminal;
    QVERIFY(terminal.valid());
    name = terminal.in(name);
    WindowOnBox f(1);
    const int timer = PollTimerId;
    // The clock's total sleep before the import. A refused file must add no pause.
    const uint64_t slept = f.clock.slept();
    f.prompt.expectFileName(name);
    QMetaObject::invokeMethod(f.window.get(), "LoadParvelinEpStateFromFile");
    QCOMPARE(f.window->messages, (QList<Message>{{"Cannot read file", 4000}}));
    QCOMPARE(PollTimerRunning, 1);
    QCOMPARE(PollTimerId, timer);
    // The dialog is an open dialog with its own caption and the same filter as the save.
    QCOMPARE(f.prompt.dialogs[0].save, false);
    QCOMPARE(f.prompt.dialogs[0].caption, QString("Open file"));
    QCOMPARE(f.prompt.dialogs[0].filter, QString("Text Files (*.txt);;All files (*.*)"));
    // No pause was taken for a file that could not be read.
    QCOMPARE(f.clock.slept(), slept);
    QVERIFY(!terminal.opened());
}

// A file whose reading fails half way is not applied.
void TestConfigFiles::importReadError() {
    // Reading /proc/self/mem at offset 0 gives a file that opens but fails on read. Where that
    // does not hold, the test is skipped.
    WindowOnBox f(1);
    // Reading this process's memory at address 0 fails with an I/O error.
    QFile probe("/proc/self/mem");
    if (!probe.open(QIODevice::ReadOnly))
        QSKIP("/proc/self/mem cannot be opened here");
    char byte;
    // read returns -1 on failure. A successful read of this byte means the platform cannot produce
    // the error, so the test is skipped.
    if (probe.read(&byte, 1) >= 0)
        QSKIP("/proc/self/mem reads at address 0 here");
    probe.close();
    f.prompt.expectFileName(probe.fileName());
    QMetaObject::invokeMethod(f.window.get(), "LoadParvelinEpStateFromFile");
    // A read failure has its own message, distinct from "Cannot read file", and nothing is
    // applied.
    QCOMPARE(f.window->messages, (QList<Message>{{"Error reading file", 4000}}));
    QVERIFY(f.requests().empty());
    QCOMPARE(PollTimerRunning, 1);
}

// A file past 1 MiB is no configuration file: refused before any line acts,
// counted as it is read. One of exactly 1 MiB is read.
void TestConfigFiles::importTooLarge_data() {
    // The limit is exactly 1 MiB, 1048576 bytes. That size is still read, and one byte more is
    // refused.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("applied");
    QTest::newRow("1 MiB") << 1024 * 1024 << true;
    QTest::newRow("1 MiB and a byte") << 1024 * 1024 + 1 << false;
}

void TestConfigFiles::importTooLarge() {
    QFETCH(int, size);
    QFETCH(bool, applied);
    WindowOnBox f(1);
    // Oled's mirror byte starts at 0, so the "Oled on" line must send W(51, 1) whenever it is
    // applied.
    EpState[31] = 0;
    f.forget();
    const uint64_t slept = f.clock.slept();
    const QByteArray setting = "Oled on\n";
    // The setting line is the file's last 8 bytes after size - 8 newlines. A refused file must be
    // stopped before its last line could act.
    importFile(f, QByteArray(size - setting.size(), '\n') + setting);
    if (applied) {
        QCOMPARE(settingWrites(f), (std::vector<Bytes>{W(51, 1)}));
        QCOMPARE(f.window->messages, (QList<Message>{kInProgress, kImportDone}));
    } else {
        QVERIFY(f.requests().empty());
        QCOMPARE(f.window->messages, (QList<Message>{{"Not a configuration file: larger than 1 MiB", 4000}}));
        // A refused file costs no pause and leaves the mirror untouched.
        QCOMPARE(f.clock.slept(), slept);
        QCOMPARE(int(EpState[31]), 0);
    }
    QCOMPARE(PollTimerRunning, 1);
}

// Files that hold no settings line inside their section apply nothing, say
// so, and cost no pause.
void TestConfigFiles::importNothingToApply_data() {
    // Rows in which no line inside the section names a key the import acts on. "DolbyVision",
    // which the export writes, is not one of those keys.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no settings key") << QByteArray("NoSuchKey on\nDolbyVision on\n" + QByteArray(64, '#') + "\n");
    // The markers here are the short forms. "Oled" and "Cec" sit outside the section and are not
    // read.
    QTest::newRow("settings keys outside the section")
        << QByteArray("Oled on\n#SETTINGS START\nunknown words\n#SETTINGS END\nCec on\n");
    QByteArray words;
    // 100000 lines of 10 bytes make 1000000 bytes, under the 1048576 limit, so the whole file is
    // read and none of it acts.
    for (int i = 0; i < 100000; ++i)
        words += "two words\n";
    QTest::newRow("a megabyte of two-word lines") << words;
}

void TestConfigFiles::importNothingToApply() {
    QFETCH(QByteArray, text);
    WindowOnBox f(1);
    // The zeroed mirror means any line that acted would send a write, and the check below expects
    // none.
    std::memset(EpState, 0, kEpStateSize);
    f.forget();
    const uint64_t slept = f.clock.slept();
    importFile(f, text);
    QVERIFY(f.requests().empty());
    QCOMPARE(f.window->messages, (QList<Message>{{"Nothing imported: no settings in the file", 4000}}));
    // A file with nothing to apply costs no pause.
    QCOMPARE(f.clock.slept(), slept);
    QCOMPARE(PollTimerRunning, 1);
}

// Every value word of the keys that write a setting: the request it causes.
void TestConfigFiles::importWords_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Requests>("writes");
    struct Row {
        const char* key;
        const char* word;
        int id;
        int value;  // -1: nothing sent
    };
    // The mirror and the controls start at 0 and index 0, so a code of 0 sends nothing.
    const Row rows[] = {
        {"InputPort", "bot", 25, 1}, {"InputPort", "top", 25, 2}, {"InputPort", "thru", 25, 3},
        {"InputPort", "swap", 25, 4}, {"InputPort", "Bot", 25, -1},
        {"BaudRate", "9600", 66, -1}, {"BaudRate", "19200", 66, 1}, {"BaudRate", "57600", 66, 2},
        {"BaudRate", "115200", 66, 3}, {"BaudRate", "4800", 66, -1},
        {"EncLevel", "14", 30, 2}, {"EncLevel", "22", 30, 3}, {"EncLevel", "20", 30, -1},
        {"ScaleCustomModeSel", "none", 28, -1}, {"ScaleCustomModeSel", "autoscale", 28, 1},
        {"ScaleCustomModeSel", "custom", 28, 2}, {"ScaleCustomModeSel", "Custom", 28, -1},
        {"EdidCustomModeSel", "automix", 29, 1}, {"EdidCustomModeSel", "fixed", 29, 2},
        {"EdidCustomModeSel", "custom", 29, 3}, {"EdidCustomModeSel", "copytop", 29, 4},
        {"EdidCustomModeSel", "copybot", 29, 5}, {"EdidCustomModeSel", "none", 29, -1},
        {"EdidAudio", "stereo", 34, 1}, {"EdidAudio", "51", 34, 2}, {"EdidAudio", "71", 34, 3},
        {"EdidAudio", "native", 34, 4}, {"EdidAudio", "topmax", 34, 5}, {"EdidAudio", "5.1", 34, -1},
        {"EdidHdr", "none", 38, -1}, {"EdidHdr", "hlg", 38, 2},
        {"AutoSw", "on", 26, 1}, {"AutoSw", "off", 26, -1}, {"AutoSwPrio", "forced", 27, 1},
        {"AutoSwPrio", "on", 27, -1},
        {"EdidCustomTableBot", "1", 32, -1}, {"EdidCustomTableBot", "100", 32, 100},
        {"EdidCustomTableBot", "101", 32, -1}, {"EdidCustomTableTop", "0", 33, -1},
        {"EdidCustomTableTop", "-1", 33, -1}, {"EdidAlgo", "4", 31, 4}, {"EdidAlgo", "-1", 31, -1},
        {"OledFadeValue", "0", 54, 0},
    };
    for (const Row& row : rows) {
        Requests writes;
        // A value of -1 leaves the row expecting no request at all.
        if (row.value >= 0)
            writes.push_back(W(uint8_t(row.id), uint8_t(row.value)));
        QTest::addRow("%s %s", row.key, row.word) << QByteArray(row.key) + ' ' + row.word << writes;
    }
    // The handler's write comes first, then the import's.
    QTest::newRow("EdidHdr hdr") << QByteArray("EdidHdr hdr") << Requests{W(38, 1), W(38, 1)};
    QTest::newRow("EdidHdr hdrhlg") << QByteArray("EdidHdr hdrhlg") << Requests{W(38, 1), W(38, 3)};
    QTest::newRow("EdidYuvRemove on") << QByteArray("EdidYuvRemove on") << Requests{W(36, 1), W(36, 1)};
    QTest::newRow("Edid3dRemove on") << QByteArray("Edid3dRemove on") << Requests{W(37, 1), W(37, 1)};
}

void TestConfigFiles::importWords() {
    QFETCH(QByteArray, line);
    QFETCH(Requests, writes);
    WindowOnBox f(1);
    // The index combos and check boxes start from one known state, so a row's value equals its
    // start only where the table says nothing is sent.
    for (const char* combo : {"cmbEdidAlgo", "cmbBaudRate", "cmBEdid", "cmbEdidTop"})
        f.find<QComboBox>(combo)->setCurrentIndex(0);
    for (const char* box : {"cbHdr", "cbHlg", "cbYUV", "cb3D"})
        f.find<QAbstractButton>(box)->setChecked(false);
    std::memset(EpState, 0, kEpStateSize);
    f.forget();
    importFile(f, line + '\n');
    // Only the single-setting writes are compared, in the order they were sent.
    QCOMPARE(settingWrites(f), writes);
}

// Lines against a known mirror: the single-setting writes and the mirror after.
void TestConfigFiles::importLines_data() {
    // Each row gives mirror bytes before the import, the lines, the single-setting writes, the
    // mirror bytes after, and the last status message.
    QTest::addColumn<std::vector<std::pair<int, int>>>("before");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<std::vector<Bytes>>("writes");
    QTest::addColumn<std::vector<std::pair<int, int>>>("after");
    QTest::addColumn<Message>("last");
    using M = std::vector<std::pair<int, int>>;
    using B = std::vector<Bytes>;
    struct Row {
        const char* name;
        M before;
        const char* lines;
        B writes;
        M after;
    };
    // Only the exact word "on" turns a switch on; "On" and other words count as off. A switch
    // already in the file's state sends nothing.
    const Row rows[] = {
        {"Oled on", {{31, 0}}, "Oled on", {W(51, 1)}, {{31, 1}}},
        {"Oled On counts as off", {{31, 1}}, "Oled On", {W(51, 0)}, {{31, 0}}},
        {"Oled already on", {{31, 1}}, "Oled on", {}, {{31, 1}}},
        {"AutoSwPrio forced", {{9, 0}}, "AutoSwPrio forced", {W(27, 1)}, {{9, 1}}},
        {"AutoSwPrio on means normal", {{9, 1}}, "AutoSwPrio on", {W(27, 0)}, {{9, 0}}},
        {"HtpcMode", {{38, 0}}, "HtpcMode on", {W(58, 1)}, {{38, 1}}},
        {"LogoLed", {{30, 1}}, "LogoLed off", {W(50, 0)}, {{30, 0}}},
        {"OledRotate", {}, "OledRotate on", {W(53, 1)}, {{33, 1}}},
        {"OledReverse", {}, "OledReverse on", {W(52, 1)}, {{32, 1}}},
        {"AutoSw", {}, "AutoSw on", {W(26, 1)}, {{8, 1}}},
        {"HdrCustom", {}, "HdrCustom on", {W(40, 1)}, {{20, 1}}},
        {"HdrDisable", {}, "HdrDisable on", {W(41, 1)}, {{21, 1}}},
        {"AviCustom", {}, "AviCustom on", {W(42, 1)}, {{22, 1}}},
        {"AviDisable", {}, "AviDisable on", {W(43, 1)}, {{23, 1}}},
        {"VsiCustom", {}, "VsiCustom on", {W(44, 1)}, {{24, 1}}},
        {"VsiDisable", {}, "VsiDisable on", {W(45, 1)}, {{25, 1}}},
        {"MacroRep", {}, "MacroRep on", {W(59, 1)}, {{39, 1}}},
        {"Cec", {}, "Cec on", {W(56, 1)}, {{36, 1}}},
        {"CecArcHbr", {}, "CecArcHbr on", {W(67, 1)}, {{43, 1}}},
        {"MuteBotAudio", {}, "MuteBotAudio on", {W(72, 1)}, {{50, 1}}},
        {"EncLevel 22", {{4, 2}}, "EncLevel 22", {W(30, 3)}, {{4, 3}}},
        {"EncLevel 20", {{4, 2}}, "EncLevel 20", {}, {{4, 2}}},
        {"ScaleCustomModeSel", {{2, 0}}, "ScaleCustomModeSel custom", {W(28, 2)}, {{2, 2}}},
        {"EdidCustomModeSel copybot", {{10, 1}}, "EdidCustomModeSel copybot", {W(29, 5)}, {{10, 5}}},
        {"EdidCustomModeSel unknown", {{10, 1}}, "EdidCustomModeSel copy", {}, {{10, 1}}},
        {"EdidAudio topmax", {{14, 1}}, "EdidAudio topmax", {W(34, 5)}, {{14, 5}}},
        {"EdidAudio 5.1 gives code 0", {{14, 3}}, "EdidAudio 5.1", {W(34, 0)}, {{14, 0}}},
        {"InputPort bot twice", {}, "InputPort bot\nInputPort bot", {W(25, 1), W(25, 1)}, {}},
        {"InputPort swap", {}, "InputPort swap", {W(25, 4)}, {}},
        {"InputPort matrix", {}, "InputPort matrix", {}, {}},
        {"OledFadeValue 7 every time", {{34, 7}}, "OledFadeValue 7", {W(54, 7)}, {{34, 7}}},
        {"OledFadeValue 255", {}, "OledFadeValue 255", {W(54, 255)}, {{34, 255}}},
        {"OledFadeValue 256", {{34, 9}}, "OledFadeValue 256", {}, {{34, 9}}},
        {"OledFadeValue -1", {{34, 9}}, "OledFadeValue -1", {}, {{34, 9}}},
        {"EdidAlgo 3x", {}, "EdidAlgo 3x", {W(31, 3)}, {}},
        {"EdidAlgo x3", {}, "EdidAlgo x3", {}, {}},
        {"EdidAlgo 5", {}, "EdidAlgo 5", {}, {}},
        {"BaudRate 115200", {}, "BaudRate 115200", {W(66, 3)}, {}},
        {"BaudRate 38400", {}, "BaudRate 38400", {}, {}},
        {"EdidCustomTableBot 50", {}, "EdidCustomTableBot 50", {W(32, 50)}, {}},
        {"EdidCustomTableBot 300", {}, "EdidCustomTableBot 300", {}, {}},
        {"EdidCustomTableBot 0", {}, "EdidCustomTableBot 0", {}, {}},
        {"EdidCustomTableBot overflow", {}, "EdidCustomTableBot 4294967340", {}, {}},
        {"EdidCustomTableTop 100", {}, "EdidCustomTableTop 100", {W(33, 100)}, {}},
        {"EdidCustomTableTop 101", {}, "EdidCustomTableTop 101", {}, {}},
        {"EdidDvRemove on", {{19, 1}}, "EdidDvRemove on", {W(39, 3)}, {{19, 3}}},
        {"EdidDvCopyMetadata off", {{19, 5}}, "EdidDvCopyMetadata off", {W(39, 4)}, {{19, 4}}},
        {"EdidDvLimit300 unchanged", {{19, 4}}, "EdidDvLimit300 on", {}, {{19, 4}}},
        {"unknown key", {}, "NoSuchKey on", {}, {}},
    };
    // A file with no settings line at all says so instead of "Import done".
    const Message nothing{"Nothing imported: no settings in the file", 4000};
    // qstrcmp returns 0 only for the unknown-key row, which expects the "Nothing imported"
    // message. Every other row ends with kImportDone.
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.before << QByteArray(row.lines) << row.writes << row.after
                                << (qstrcmp(row.name, "unknown key") ? kImportDone : nothing);
    // A 128-character value word makes the line count as nothing, so no "on" acts and the mirror
    // stays 0.
    QTest::newRow("a 128-character token is skipped")
        << M{} << "Oled " + QByteArray(128, 'o') << B{} << M{{31, 0}} << nothing;
    // "AutoSw on " plus 245 characters is 255 characters and its newline. That is still one line,
    // whose first two words act, and the next line acts too.
    QTest::newRow("a 256-character line is one line")
        << M{} << "AutoSw on " + QByteArray(245, 'x') + "\nOled on" << B{W(26, 1), W(51, 1)} << M{{8, 1}, {31, 1}}
        << kImportDone;
    // The first 255 characters run up to "Oled on". What follows them, up to the line end, is
    // dropped instead of being read as a new line.
    QTest::newRow("the rest of a long line is no line")
        << M{} << "# " + QByteArray(253, '#') + "Oled on\n" << B{} << M{{31, 0}} << nothing;

    // A lone CR ends a line as LF and CR LF do: every line acts once, in order.
    const B three = {W(50, 1), W(51, 1), W(58, 1)};
    const M threeOn = {{30, 1}, {31, 1}, {38, 1}};
    // Three lines ended by lone CRs send three writes, in file order.
    QTest::newRow("CR line ends") << M{} << QByteArray("LogoLed on\rOled on\rHtpcMode on\r") << three << threeOn
                                  << kImportDone;
    QTest::newRow("CR, LF and CR LF mixed")
        << M{} << QByteArray("LogoLed on\rOled on\nHtpcMode on\r\nAutoSw on")
        << B{three[0], three[1], three[2], W(26, 1)} << M{{30, 1}, {31, 1}, {38, 1}, {8, 1}} << kImportDone;
    // Empty lines made by CRs, including CR before CR LF, act as nothing and add no writes.
    QTest::newRow("empty lines between CRs")
        << M{} << QByteArray("\rLogoLed on\r\r\n\rOled on\n\rHtpcMode on") << three << threeOn << kImportDone;
    // The same 255-character limit holds when the line ends with CR.
    QTest::newRow("CR: a 256-character line is one line")
        << M{} << "AutoSw on " + QByteArray(245, 'x') + "\rOled on" << B{W(26, 1), W(51, 1)} << M{{8, 1}, {31, 1}}
        << kImportDone;
    // After the dropped rest, the line following the CR still acts: "Cec on" writes while "Oled
    // on" stays 0.
    QTest::newRow("CR: the rest of a long line is no line")
        << M{} << "# " + QByteArray(253, '#') + "Oled on\rCec on\r" << B{W(56, 1)} << M{{31, 0}, {36, 1}}
        << kImportDone;
    // Short markers ended by CR still frame the section, so only "LogoLed on" acts and bytes 31
    // and 36 stay 0.
    QTest::newRow("CR: only inside the settings section")
        << M{} << QByteArray("Oled on\r#SETTINGS START\rLogoLed on\r#SETTINGS END\rCec on\r") << B{W(50, 1)}
        << M{{30, 1}, {31, 0}, {36, 0}} << kImportDone;
}

void TestConfigFiles::importLines() {
    using M = std::vector<std::pair<int, int>>;
    QFETCH(M, before);
    QFETCH(QByteArray, lines);
    QFETCH(std::vector<Bytes>, writes);
    QFETCH(M, after);
    QFETCH(Message, last);
    WindowOnBox f(1);
    // These combos start at index 0, so the number keys in the rows have a known start.
    f.find<QComboBox>("cmbEdidAlgo")->setCurrentIndex(0);
    f.find<QComboBox>("cmbBaudRate")->setCurrentIndex(0);
    f.find<QComboBox>("cmBEdid")->setCurrentIndex(0);
    f.find<QComboBox>("cmbEdidTop")->setCurrentIndex(0);
    // The mirror is zeroed and then set to the row's bytes, so every expected write follows from
    // that state alone.
    std::memset(EpState, 0, kEpStateSize);
    for (const auto& [byte, value] : before)
        EpState[byte] = uint8_t(value);
    // Called after setting up, so settingWrites sees only the import's traffic.
    f.forget();
    importFile(f, lines);
    QCOMPARE(settingWrites(f), writes);
    for (const auto& [byte, value] : after)
        QCOMPARE(int(EpState[byte]), value);
    // The last message tells a file that acted apart from one with nothing to apply.
    QCOMPARE(f.window->messages.last(), last);
    QCOMPARE(PollTimerRunning, 1);
}

// Each row gives lines, the state of controls after the import, and the single-setting writes.
// Rows for keys that only move controls expect no writes.
void TestConfigFiles::importControls_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<std::vector<ControlState>>("controls");
    QTest::addColumn<std::vector<Bytes>>("writes");
    using C = std::vector<ControlState>;
    using B = std::vector<Bytes>;
    QTest::newRow("EdidBt2020 on: the handler and the import both write")
        << QByteArray("EdidBt2020 on") << C{{"cbBt2020", true}} << B{W(35, 1), W(35, 1)};
    // "hdrhlg" sends 1 and then 3. "none" clears the boxes one at a time: first 2, which is "hlg"
    // alone in importWords_data, then 0.
    QTest::newRow("EdidHdr none unchecks both")
        << QByteArray("EdidHdr hdrhlg\nEdidHdr none") << C{{"cbHdr", false}, {"cbHlg", false}}
        << B{W(38, 1), W(38, 3), W(38, 2), W(38, 0)};
    QTest::newRow("EdidDvRemove checks its box") << QByteArray("EdidDvRemove on") << C{{"cbDvRemove", true}}
                                                 << B{W(39, 2)};
    // Each preset key has its own word table and its own index-to-code mapping. A lowercase word,
    // or a word from another key's table, leaves both the combo and the box unchanged.
    QTest::newRow("presets by word") << QByteArray("AutoPreset4k30 PRESET_4K30_422_12\n"
                                                   "AutoPreset4k60 PRESET_1080P60_444_8\n"
                                                   "AutoPreset4k60Hdr PRESET_4K60_420_10_12\n"
                                                   "AutoPreset4k60 PRESET_4K60_420_10_12\n"
                                                   "AutoPreset4k30 preset_autosense")
                                     << C{{"cmbPreset4k30", 2}, {"cmbPreset4k60", 3}, {"cmbPreset4k60Hdr", 2}}
                                     << B{W(46, 3), W(47, 7), W(48, 5)};
    // "OledMenuPage 5" selects index 4 and sends 4. The value 6 is past the combo's items and does
    // nothing.
    QTest::newRow("CecLa and OledMenuPage") << QByteArray("CecLa audio\nOledMenuPage 5\nOledMenuPage 6")
                                            << C{{"cmbLa", 1}, {"cmbOledMenuPage", 4}} << B{W(57, 1), W(55, 4)};
    // Scaler words move only their controls. No single-setting writes follow; importRecordSenders
    // checks the records these changes send.
    QTest::newRow("scaler words") << QByteArray("ScalePort0_4k60Cs HDMIDRV_CS_YCbCr420_BT709\n"
                                                "ScalePort0_1080p60Mode HDMIDRV_SCALE_ON\n"
                                                "ScalePort1_4k60Mode HDMIDRV_SCALE_OFF\n"
                                                "ScalePort1_1080p60Dc HDMIDRV_DEEPCOLOR12_ON\n"
                                                "ScalePort1_4k30En on")
                                  << C{{"cmb4k60Port0Cs", 7}, {"cmb1080p60Port0Scale", 1}, {"cmb4k60Port1Scale", 1},
                                       {"cmb1080p60Port1Dc", 3}, {"cb4k30ModePort1", true}}
                                  << B{};
    // The list order is the Cs combo's item order, so word i selects index i.
    const char* const colourSpaces[] = {"HDMIDRV_CS_Follow", "HDMIDRV_CS_RGB_Full", "HDMIDRV_CS_RGB_BT2020_Full",
                                        "HDMIDRV_CS_YCbCr444_BT709", "HDMIDRV_CS_YCbCr444_BT2020_Non_Const",
                                        "HDMIDRV_CS_YCbCr422_BT709", "HDMIDRV_CS_YCbCr422_BT2020_Non_Const",
                                        "HDMIDRV_CS_YCbCr420_BT709", "HDMIDRV_CS_YCbCr420_BT2020_Non_Const"};
    for (int i = 0; i < 9; ++i)
        QTest::addRow("Cs %s", colourSpaces[i]) << "ScalePort0_4k30Cs " + QByteArray(colourSpaces[i])
                                                << C{{"cmb4k30Port0Cs", i}} << B{};
    const char* const deepColours[] = {"HDMIDRV_DEEPCOLOR_Follow", "HDMIDRV_DEEPCOLOR_OFF", "HDMIDRV_DEEPCOLOR10_ON",
                                       "HDMIDRV_DEEPCOLOR12_ON", "HDMIDRV_DEEPCOLOR16_ON"};
    for (int i = 0; i < 5; ++i)
        QTest::addRow("Dc %s", deepColours[i]) << "ScalePort1_4k60Dc " + QByteArray(deepColours[i])
                                               << C{{"cmb4k60Port1Dc", i}} << B{};
    // An unknown word leaves the combo at its starting index 0.
    QTest::newRow("Dc unknown word") << QByteArray("ScalePort1_4k60Dc HDMIDRV_DEEPCOLOR8_ON")
                                     << C{{"cmb4k60Port1Dc", 0}} << B{};
    QTest::newRow("Mode words of both ports")
        << QByteArray("ScalePort0_1080p30Mode HDMIDRV_SCALE_ON\nScalePort1_4k30Mode HDMIDRV_SCALE_OFF")
        << C{{"cmb1080p30Port0Scale", 1}, {"cmb4k30Port1Scale", 1}} << B{};
    QTest::newRow("Mode words back")
        << QByteArray("ScalePort0_1080p30Mode HDMIDRV_SCALE_ON\nScalePort1_4k30Mode HDMIDRV_SCALE_OFF\n"
                      "ScalePort0_1080p30Mode HDMIDRV_SCALE_OFF\nScalePort1_4k30Mode HDMIDRV_SCALE_ON")
        << C{{"cmb1080p30Port0Scale", 0}, {"cmb4k30Port1Scale", 0}} << B{};
    // Index and code differ here: this word selects index 3 and sends code 2.
    QTest::newRow("preset words, 4k30")
        << QByteArray("AutoPreset4k30 PRESET_1080P30_444_8_10_12") << C{{"cmbPreset4k30", 3}} << B{W(46, 2)};
    QTest::newRow("preset words, 4k60 autosense after another")
        << QByteArray("AutoPreset4k60 PRESET_4K60_420_8\nAutoPreset4k60 PRESET_AUTOSENSE\n"
                      "AutoPreset4k60 PRESET_1080P60_444_8_10_12")
        << C{{"cmbPreset4k60", 2}} << B{W(47, 4), W(47, 8), W(47, 6)};
    QTest::newRow("preset words, 4k60 HDR")
        << QByteArray("AutoPreset4k60Hdr PRESET_4K60_420_8\nAutoPreset4k60Hdr PRESET_1080P60_444_8_10_12\n"
                      "AutoPreset4k60Hdr PRESET_1080P60_444_8")
        << C{{"cmbPreset4k60Hdr", 4}} << B{W(48, 4), W(48, 6), W(48, 7)};
    // Any word other than the exact "audio" selects video, index 0, and sends 0.
    QTest::newRow("CecLa other word means video")
        << QByteArray("CecLa audio\nCecLa Audio") << C{{"cmbLa", 0}} << B{W(57, 1), W(57, 0)};
    // This Cs combo has seven items. The 4:2:0 word's index 7 is past its end, so nothing changes.
    QTest::newRow("a 4:2:0 word on a seven-item box has no effect")
        << QByteArray("ScalePort1_1080p30Cs HDMIDRV_CS_YCbCr420_BT709") << C{{"cmb1080p30Port1Cs", 0}} << B{};
    // "OsdLocX 0" is below its range and leaves 5, and "OsdMaskGs 16" is past 15 and leaves 3.
    // "OsdField3" sets cbOsdCapVidIf, and "Osd" sets cbOsdEn.
    QTest::newRow("OSD ranges") << QByteArray("OsdLocX 0\nOsdLocY 1080\nOsdMaskGs 16\nOsdField3 on\nOsd on")
                                << C{{"sbOsdLocX", 5}, {"sbOsdLocY", 1080}, {"sbOsdMask1GrayScale", 3},
                                     {"cbOsdCapVidIf", true}, {"cbOsdEn", true}}
                                << B{};
    // The text keys take their text only within per-key length limits. The five-character AVI text
    // and the 94-character VSI text leave their controls as they were, while the CEC text and the
    // 93-character HDR text are taken.
    QTest::newRow("custom texts by length")
        << "CustomAviText 82:02\nCustomCecText 40:04\nCustomHdrText " + QByteArray(93, 'h') +
               "\nCustomVsiText " + QByteArray(94, 'v')
        << C{{"AVICustomText", "avi before"}, {"CECtext", "40:04"}, {"HDRCustomText", QString(93, 'h')},
             {"VSICustomText", "vsi before"}}
        << B{};
    // The first line leaves the AVI text alone, and the 51-character one replaces it.
    QTest::newRow("AVI text of 6 and 51 characters")
        << "CustomAviText 82:02\nCustomAviText " + QByteArray(51, 'a')
        << C{{"AVICustomText", QString(51, 'a')}} << B{};
    // Enable value 2 clears the enable box and sets the refresh box. 127 sets the seven row boxes,
    // bits 0 to 6.
    QTest::newRow("macro bits") << QByteArray("JvcMacroEnable 2\nJvcMacro2 127")
                                << C{{"cbJvcMacroEn", false}, {"cbJvcMacroRefresh", true}, {"cbMacro0En", true},
                                     {"cbMacro6En", true}}
                                << B{};
    // 128 has only bit 7 set, so rows 0 to 6 clear and bit 7 itself is ignored.
    QTest::newRow("macro bit 7 ignored") << QByteArray("JvcMacro2 127\nJvcMacro2 128")
                                         << C{{"cbMacro0En", false}, {"cbMacro6En", false}} << B{};
    // With row 0's metric at index 0 the threshold is read as an integer, so 0.5 gives 0. After a
    // "JvcMacro3 1" line it is read as a fraction.
    QTest::newRow("threshold as integer while the metric is not Min Brightness")
        << QByteArray("JvcMacro45 0.5") << C{{"sbMacro0B", 0.0}} << B{};
    QTest::newRow("threshold as fraction after the metric line")
        << QByteArray("JvcMacro3 1\nJvcMacro45 0.5") << C{{"cmbMacro0A", 1}, {"sbMacro0B", 0.5}} << B{};
    // 22 is past cmbMacro0C's items and -1 is not an index, so both combos stay at 3. 21 and 5 are
    // in range and are taken.
    QTest::newRow("macro combo beyond its items has no effect")
        << QByteArray("JvcMacro6 22\nJvcMacro29 -1\nJvcMacro27 21\nJvcMacro28 5")
        << C{{"cmbMacro0C", 3}, {"cmbJvcPm0", 3}, {"cmbMacro6C", 21}, {"sbJvcDelay", 5}} << B{};
}

void TestConfigFiles::importControls() {
    QFETCH(QByteArray, lines);
    QFETCH(std::vector<ControlState>, controls);
    QFETCH(std::vector<Bytes>, writes);
    WindowOnBox f(1);
    // A known state before the file.
    f.find<QComboBox>("cmbPreset4k30")->setCurrentIndex(0);
    f.find<QComboBox>("cmbPreset4k60")->setCurrentIndex(0);
    f.find<QComboBox>("cmbPreset4k60Hdr")->setCurrentIndex(0);
    f.find<QComboBox>("cmbLa")->setCurrentIndex(0);
    f.find<QComboBox>("cmbOledMenuPage")->setCurrentIndex(0);
    for (const char* combo : {"cmb1080p30Port1Cs", "cmb4k30Port0Cs", "cmb4k60Port1Dc", "cmb1080p30Port0Scale",
                              "cmb4k30Port1Scale"})
        f.find<QComboBox>(combo)->setCurrentIndex(0);
    f.find<QComboBox>("cmbMacro0A")->setCurrentIndex(0);
    f.find<QComboBox>("cmbMacro0C")->setCurrentIndex(3);
    f.find<QComboBox>("cmbJvcPm0")->setCurrentIndex(3);
    f.find<QSpinBox>("sbOsdLocX")->setValue(5);
    f.find<QSpinBox>("sbOsdMask1GrayScale")->setValue(3);
    f.find<QTextEdit>("AVICustomText")->setPlainText("avi before");
    f.find<QTextEdit>("VSICustomText")->setPlainText("vsi before");
    // All these boxes start unchecked, so a checked box after the import was set by the file.
    for (const char* box : {"cbBt2020", "cbHdr", "cbHlg", "cbDvRemove", "cb4k30ModePort1", "cbOsdCapVidIf", "cbOsdEn"})
        f.find<QAbstractButton>(box)->setChecked(false);
    std::memset(EpState, 0, kEpStateSize);
    f.forget();

    importFile(f, lines);
    QCOMPARE(settingWrites(f), writes);
    // Each control is compared according to its widget type. The expected QVariant must be of the
    // matching type; for example, the double spin box's 0.0 must be a double and not the int 0.
    for (const ControlState& control : controls) {
        QObject* object = f.find(control.name);
        if (auto* box = qobject_cast<QAbstractButton*>(object))
            QCOMPARE(QVariant(box->isChecked()), control.value);
        else if (auto* combo = qobject_cast<QComboBox*>(object))
            QCOMPARE(QVariant(combo->currentIndex()), control.value);
        else if (auto* spin = qobject_cast<QSpinBox*>(object))
            QCOMPARE(QVariant(spin->value()), control.value);
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(object))
            QCOMPARE(QVariant(real->value()), control.value);
        else if (auto* text = qobject_cast<QTextEdit*>(object))
            QCOMPARE(QVariant(text->toPlainText()), control.value);
        else
            QFAIL(control.name);
    }
}

// Each OSD number within its range sets its spin box (within the box's own
// range); one beyond it has no effect.
void TestConfigFiles::importOsdRanges_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("spin");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    const struct {
        const char* key;
        const char* spin;
        int minimum;
        int maximum;
    } rows[] = {
        {"OsdFadeValue", "sbOsdFadeValue", 0, 255},   {"OsdLocX", "sbOsdLocX", 1, 1920},
        {"OsdLocY", "sbOsdLocY", 1, 1080},            {"OsdMaskX0", "sbOsdMask1X0", 1, 1920},
        {"OsdMaskY0", "sbOsdMask1Y0", 1, 1080},       {"OsdMaskX1", "sbOsdMask1X1", 1, 1920},
        {"OsdMaskY1", "sbOsdMask1Y1", 1, 1080},       {"OsdMaskRate", "sbOsdMask1Rate", 0, 7},
        {"OsdMaskGs", "sbOsdMask1GrayScale", 0, 15},  {"OsdColorFg", "sbOsdColorFg", 0, 31},
        {"OsdColorBg", "sbOsdColorBg", 0, 31},        {"OsdColorBgRate", "sbOsdColorBgRate", 0, 7},
        {"OsdCustTextLocX", "sbCustomOsdLocX", 1, 1920}, {"OsdCustTextLocY", "sbCustomOsdLocY", 1, 1080},
    };
    for (const auto& row : rows)
        QTest::newRow(row.key) << QByteArray(row.key) << QByteArray(row.spin) << row.minimum << row.maximum;
}

void TestConfigFiles::importOsdRanges() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, spin);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    WindowOnBox f(1);
    QSpinBox* box = f.find<QSpinBox>(spin.constData());
    // The spin box is reset to 2 before each import, so a line that is ignored leaves 2 for the
    // check to see.
    const auto importValue = [&](int value) {
        box->setValue(2);
        importFile(f, key + ' ' + QByteArray::number(value) + '\n');
        return box->value();
    };
    // One below or one above the accepted range leaves the spin box at 2.
    QCOMPARE(importValue(minimum - 1), 2);
    QCOMPARE(importValue(maximum + 1), 2);
    // The range ends are taken, then clamped by the spin box's own limits. A file minimum of 0 on
    // a box whose minimum is 1 gives 1.
    QCOMPARE(importValue(minimum), std::max(minimum, box->minimum()));
    QCOMPARE(importValue(maximum), std::min(maximum, box->maximum()));
}

// The records go out where the tables say: after every `Osd`, `OsdMask` and
// `JvcMacro38` line, after a scaler control that changed, after a custom-text
// control that changed.
void TestConfigFiles::importRecordSenders_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QList<int>>("opcodes");
    QTest::newRow("Osd on while checked") << QByteArray("Osd on") << QList<int>{0xEB};
    // Mask values alone send nothing. The "OsdMask" line sends the one record.
    QTest::newRow("mask lines then OsdMask") << QByteArray("OsdMaskX0 10\nOsdMaskGs 2\nOsdMask off")
                                             << QList<int>{0xEB};
    QTest::newRow("macro lines then JvcMacro38") << QByteArray("JvcMacro1 2\nJvcMacro28 4\nJvcMacro38 3")
                                                 << QList<int>{0xEF};
    // A JvcMacro38 value with no leading number sends no record. One past the combo's items still
    // sends it.
    QTest::newRow("JvcMacro38 without a number") << QByteArray("JvcMacro38 x3") << QList<int>{};
    QTest::newRow("JvcMacro38 beyond the items") << QByteArray("JvcMacro38 999") << QList<int>{0xEF};
    // Only a change sends a record. The second "on" finds the box already checked, and the third
    // line changes a different box.
    QTest::newRow("scaler mode box changed, then unchanged")
        << QByteArray("ScalePort0_4k60En on\nScalePort0_4k60En on\nScalePort1_1080p30En on") << QList<int>{0xE7, 0xE7};
    QTest::newRow("scaler combo changed") << QByteArray("ScalePort1_4k60Cs HDMIDRV_CS_RGB_Full") << QList<int>{0xE7};
    QTest::newRow("scaler combo unchanged") << QByteArray("ScalePort1_4k60Cs HDMIDRV_CS_Follow") << QList<int>{};
    // Moving the custom text's position from 20 to 33 sends one record. The repeat sends nothing,
    // and the never-fade change sends another.
    QTest::newRow("custom text position changed, then unchanged")
        << QByteArray("OsdCustTextLocX 33\nOsdCustTextLocX 33\nOsdCustTextNeverFade on") << QList<int>{0xEC, 0xEC};
}

void TestConfigFiles::importRecordSenders() {
    QFETCH(QByteArray, lines);
    QFETCH(QList<int>, opcodes);
    WindowOnBox f(1);
    // The OSD box is checked, so "Osd on" is unchanged yet still sends its record.
    f.find<QAbstractButton>("cbOsdEn")->setChecked(true);
    for (const char* box : {"cb4k60ModePort0", "cb1080p30ModePort1", "cbOsdCustomTextFade"})
        f.find<QAbstractButton>(box)->setChecked(false);
    f.find<QComboBox>("cmb4k60Port1Cs")->setCurrentIndex(0);
    f.find<QSpinBox>("sbCustomOsdLocX")->setValue(20);
    // A non-empty custom text lets the custom-text sender go out, unlike in
    // importCustomTextWithoutText.
    f.find<QTextEdit>("txtOsdRender")->setPlainText("Room");
    f.forget();
    importFile(f, lines);
    QList<int> sent;
    for (const Bytes& request : f.requests()) {
        // Keeps the third byte of every 0x10 request that is not a single-setting write. Page
        // reads start with 0x11 and are excluded.
        if (request[0] == 0x10 && request[2] != 0xE0)
            sent << request[2];
    }
    QCOMPARE(sent, opcodes);
}

// An empty custom text is refused by its sender, which still runs.
void TestConfigFiles::importCustomTextWithoutText() {
    WindowOnBox f(1);
    // The box starts unchecked and the text empty, so the import must check the box while the
    // sender has nothing to send.
    f.find<QAbstractButton>("cbOsdCustomText")->setChecked(false);
    f.find<QTextEdit>("txtOsdRender")->setPlainText(QString());
    f.forget();
    importFile(f, "OsdCustTextEnable on\n");
    QVERIFY(f.find<QAbstractButton>("cbOsdCustomText")->isChecked());
    // No request reaches the box, yet the sender ran.
    QVERIFY(f.requests().empty());
    // Three messages: one kInProgress, one from the sender's refusal, and the final kImportDone.
    QCOMPARE(f.window->messages.size(), 3);
    QCOMPARE(f.window->messages.first(), kInProgress);
    QCOMPARE(f.window->messages.last(), kImportDone);
}

// Each settings line pays its message and 100 ms, whatever it does; lines
// that can act on nothing pay nothing.
void TestConfigFiles::importPausesAndMessages() {
    WindowOnBox f(1);
    // The input combo is set to index 0 before the import.
    f.find<QComboBox>("cmbInputSel")->setCurrentIndex(0);
    const uint64_t before = f.clock.slept();
    // Lines in the file: a rule, "#", "Oled on", an unknown key, "EncLevel 20", an empty line and
    // a 128-character key. Only "Oled on" and "EncLevel 20" name known keys.
    importFile(f, QByteArray(64, '#') + "\n#\nOled on\nNoSuchKey x\nEncLevel 20\n\n" + QByteArray(128, 'k') +
                      " v\n");
    // Two lines at 100 ms each. "EncLevel 20" names a known key whose value is rejected, and it
    // still pays.
    QCOMPARE(f.clock.slept() - before, uint64_t(200));
    // One kInProgress per paying line, then kImportDone.
    QCOMPARE(f.window->messages, (QList<Message>{kInProgress, kInProgress, kImportDone}));
}

// A status line that starts with a key is not a setting: only the settings
// lines inside the section act and pay their pause.
void TestConfigFiles::importActsOnlyInsideSettingsSection() {
    WindowOnBox f(1);
    std::memset(EpState, 0, kEpStateSize);
    f.forget();
    const uint64_t before = f.clock.slept();
    // "InputPort swap" comes before the start marker and "AutoSw on" after the end marker, so only
    // "Oled on" acts.
    importFile(f, "InputPort swap\n#SETTINGS START - MODIFY VALUES PERMITTED\nOled on\n\n#SETTINGS END\n"
                  "AutoSw on\n");
    QCOMPARE(settingWrites(f), (std::vector<Bytes>{W(51, 1)}));
    QCOMPARE(f.window->messages, (QList<Message>{kInProgress, kImportDone}));
    // One acting line costs exactly one 100 ms pause.
    QCOMPARE(f.clock.slept() - before, uint64_t(100));

    // CR LF lines read the same.
    f.forget();
    // Oled's byte is reset to 0, so the second import has a change to send.
    EpState[31] = 0;
    // Short markers and CR LF endings frame the same section, and again only "Oled on" writes.
    importFile(f, "# title line\r\n#SETTINGS START\r\nOled on\r\n#SETTINGS END\r\n");
    QCOMPARE(settingWrites(f), (std::vector<Bytes>{W(51, 1)}));
}

void TestConfigFiles::importWriteFailureIsReported() {
    WindowOnBox f(1);
    // A WrongEcho fault on every single-setting write makes each write fail.
    boxsim::Fault fault;
    fault.target.direction = 0x10;
    fault.target.opcode = 0xE0;
    fault.kind = boxsim::FaultKind::WrongEcho;
    f.box().faults().add(fault);
    std::memset(EpState, 0, kEpStateSize);
    // The mirror is zeroed, so both lines try to write.
    importFile(f, "Oled on\nCec on\n");
    // The store happens whatever the write's outcome.
    QCOMPARE(int(EpState[31]), 1);
    QCOMPARE(int(EpState[36]), 1);
    // Each line shows its progress message and then its error. The import closes with a summary in
    // place of kImportDone.
    QCOMPARE(f.window->messages,
             (QList<Message>{kInProgress, {"Error Writing values", 4000}, kInProgress,
                             {"Error Writing values", 4000},
                             {"Import done, but some values could not be written", 4000}}));
}

void TestConfigFiles::importWithoutBox() {
    // The window here is started with WindowOnBox(0), and the file's lines must still move the
    // mirror and the controls without any request.
    WindowOnBox f(0);
    std::memset(EpState, 0, kEpStateSize);
    f.find<QAbstractButton>("cbBt2020")->setChecked(false);
    importFile(f, "Oled on\nEdidBt2020 on\nInputPort top\n");
    QVERIFY(f.requests().empty());
    QCOMPARE(int(EpState[31]), 1);
    // The check box follows the file even though no write could be sent.
    QCOMPARE(f.find<QAbstractButton>("cbBt2020")->isChecked(), true);
    QCOMPARE(f.window->messages.last(), kImportDone);
    QCOMPARE(PollTimerRunning, 1);
}

// QTEST_MAIN builds the application object and runs every private slot in declaration order. The
// moc include that follows is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestConfigFiles)
#include "tst_config_files.moc"
