// The configuration file's words, numbers and lines without a window.
#include <QBuffer>
#include <QLocale>
#include <QtTest>

#include <clocale>
#include <optional>

#include "mainwindow/config_file.h"

using MaybeInt = std::optional<int>;
using MaybeReal = std::optional<double>;
// The optionals are registered so that a data column can hold "no number" as an empty value next
// to real ones.
Q_DECLARE_METATYPE(MaybeInt)
using WordList = QList<QPair<QByteArray, int>>;
Q_DECLARE_METATYPE(MaybeReal)
Q_DECLARE_METATYPE(const config::Words*)

namespace {

// A device whose reads fail after it has given `good` bytes.
class FailingDevice : public QIODevice {
public:
    // The device opens itself read-only, so a reader can use it as soon as it is built.
    FailingDevice(QByteArray data, qsizetype good) : data_(std::move(data)), good_(good) {
        open(QIODevice::ReadOnly);
    }

protected:
    // Serves at most the first good bytes and then returns -1, which QIODevice reports as a read
    // error, not as the end of data. With "Oled on\nAutoSw off\n..." and 12 good bytes, reads
    // yield "Oled on\nAuto" and then fail.
    qint64 readData(char* out, qint64 max) override {
        if (at_ >= good_)
            return -1;
        // Caps each read so that it stops exactly at good, even when the caller asks for more.
        const qint64 count = std::min<qint64>(max, good_ - at_);
        memcpy(out, data_.constData() + at_, size_t(count));
        at_ += count;
        return count;
    }
    // Writing always fails; the device only feeds a reader.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qsizetype good_;
    qsizetype at_ = 0;
};

// Calls next until it returns something other than Line and leaves that last result in *last, so a
// test can tell a clean End from an Error; the lines read before it are returned either way.
QList<QByteArray> ReadAll(QIODevice& device, config::LineReader::Result* last) {
    config::LineReader reader(device);
    QList<QByteArray> lines;
    QByteArray line;
    while ((*last = reader.next(&line)) == config::LineReader::Line)
        lines << line;
    return lines;
}

// Lets a table's rows be written as brace lists of text and code.
struct WordRow {
    const char* text;
    int code;
};

}  // namespace

class TestConfigFile : public QObject {
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void formats();
    void thresholdUnderGermanLocale();
    void lineSafeText_data();
    void lineSafeText();
    void leadingInt_data();
    void leadingInt();
    void leadingReal_data();
    void leadingReal();
    void split_data();
    void split();
    void lineReader_data();
    void lineReader();
    void readErrorIsNotTheEnd();
    void settingsRange_data();
    void settingsRange();
};

// Every value word of the file with its code, as the key tables give them.
void TestConfigFile::words_data() {
    QTest::addColumn<const config::Words*>("words");
    QTest::addColumn<WordList>("rows");
    QTest::addColumn<QList<int>>("codesWithoutWord");
    // Builds one row per table: the table's address, its words with their codes, and the codes
    // that must map to no word.
    const auto add = [](const char* name, const config::Words& words, std::initializer_list<WordRow> rows,
                        QList<int> without) {
        WordList list;
        for (const WordRow& row : rows)
            list.append({QByteArray(row.text), row.code});
        QTest::newRow(name) << &words << list << without;
    };
    // 4 and 255 lie just past and far past the four baud rates.
    add("BaudRate", config::kBaudRateWords, {{"9600", 0}, {"19200", 1}, {"57600", 2}, {"115200", 3}}, {4, 255});
    // Codes start at 2, so 0, 1 and 4 have no word.
    add("EncLevel", config::kEncLevelWords, {{"14", 2}, {"22", 3}}, {0, 1, 4});
    add("ScaleMode", config::kScaleModeWords, {{"none", 0}, {"autoscale", 1}, {"custom", 2}}, {3});
    add("EdidMode", config::kEdidModeWords,
        {{"automix", 1}, {"fixed", 2}, {"custom", 3}, {"copytop", 4}, {"copybot", 5}}, {0, 6});
    add("EdidSlidePosition", config::kEdidSlideWords, {{"automix", 1}, {"fixed", 2}, {"custom", 3}}, {0, 4, 5});
    add("EdidAudio", config::kEdidAudioWords,
        {{"stereo", 1}, {"51", 2}, {"71", 3}, {"native", 4}, {"topmax", 5}}, {0, 6});
    add("EdidHdr", config::kEdidHdrWords, {{"none", 0}, {"hdr", 1}, {"hlg", 2}, {"hdrhlg", 3}}, {4});
    // The codes have gaps: 1, between 0 and 2, has no word, nor do 4 and 5 before 8.
    add("AutoPreset4k30", config::kPreset4k30Words,
        {{"PRESET_4K30_444_8", 0}, {"PRESET_1080P30_444_8_10_12", 2}, {"PRESET_4K30_422_12", 3},
         {"PRESET_AUTOSENSE", 8}},
        {1, 4, 5});
    add("AutoPreset4k60", config::kPreset4k60Words,
        {{"PRESET_4K60_420_8", 4}, {"PRESET_1080P60_444_8_10_12", 6}, {"PRESET_1080P60_444_8", 7},
         {"PRESET_AUTOSENSE", 8}},
        {0, 5, 9});
    add("AutoPreset4k60Hdr", config::kPreset4k60HdrWords,
        {{"PRESET_4K60_420_8", 4}, {"PRESET_4K60_420_10_12", 5}, {"PRESET_1080P60_444_8_10_12", 6},
         {"PRESET_1080P60_444_8", 7}, {"PRESET_AUTOSENSE", 8}},
        {0, 3, 9});
    // -1 is among the wordless codes, so negative codes are covered as well as those past the end.
    add("InputPort", config::kInputPortWords, {{"bot", 0}, {"top", 1}, {"thru", 2}, {"swap", 3}}, {-1, 4});
    add("Cs", config::kColourSpaceWords,
        {{"HDMIDRV_CS_Follow", 0}, {"HDMIDRV_CS_RGB_Full", 1}, {"HDMIDRV_CS_RGB_BT2020_Full", 2},
         {"HDMIDRV_CS_YCbCr444_BT709", 3}, {"HDMIDRV_CS_YCbCr444_BT2020_Non_Const", 4},
         {"HDMIDRV_CS_YCbCr422_BT709", 5}, {"HDMIDRV_CS_YCbCr422_BT2020_Non_Const", 6},
         {"HDMIDRV_CS_YCbCr420_BT709", 7}, {"HDMIDRV_CS_YCbCr420_BT2020_Non_Const", 8}},
        {-1, 9});
    add("Dc", config::kDeepColourWords,
        {{"HDMIDRV_DEEPCOLOR_Follow", 0}, {"HDMIDRV_DEEPCOLOR_OFF", 1}, {"HDMIDRV_DEEPCOLOR10_ON", 2},
         {"HDMIDRV_DEEPCOLOR12_ON", 3}, {"HDMIDRV_DEEPCOLOR16_ON", 4}},
        {-1, 5});
    // The two ports map the same two words to opposite codes: SCALE_OFF is 0 on port 0 but 1 on
    // port 1.
    add("Mode port 0", config::kScaleOnPort0Words, {{"HDMIDRV_SCALE_OFF", 0}, {"HDMIDRV_SCALE_ON", 1}}, {-1, 2});
    add("Mode port 1", config::kScaleOnPort1Words, {{"HDMIDRV_SCALE_ON", 0}, {"HDMIDRV_SCALE_OFF", 1}}, {-1, 2});
}

void TestConfigFile::words() {
    QFETCH(const config::Words*, words);
    QFETCH(WordList, rows);
    QFETCH(QList<int>, codesWithoutWord);
    // The row count must equal the table size, so every table entry is covered by a row.
    QCOMPARE(words->size(), size_t(rows.size()));
    for (const auto& [text, code] : rows) {
        // Each word and its code must map to each other in both directions.
        QCOMPARE(config::CodeOfWord(*words, text), MaybeInt(code));
        QCOMPARE(QByteArray(config::WordOfCode(*words, code)), text);
        // Case matters, and so does every character.
        const QByteArray otherCase = text.toUpper() == text ? text.toLower() : text.toUpper();
        if (otherCase != text)
            QCOMPARE(config::CodeOfWord(*words, otherCase), MaybeInt());
        // A trailing blank defeats the match, so lookup compares whole texts, not prefixes.
        QCOMPARE(config::CodeOfWord(*words, text + ' '), MaybeInt());
    }
    for (int code : codesWithoutWord)
        QVERIFY2(config::WordOfCode(*words, code) == nullptr, qPrintable(QString::number(code)));
    // An empty word matches no table entry.
    QCOMPARE(config::CodeOfWord(*words, QByteArray()), MaybeInt());
}

void TestConfigFile::formats() {
    QCOMPARE(config::OnOff(true), QByteArray("on"));
    QCOMPARE(config::OnOff(false), QByteArray("off"));
    QCOMPARE(config::Decimal(0), QByteArray("0"));
    QCOMPARE(config::Decimal(-1), QByteArray("-1"));
    QCOMPARE(config::Decimal(255), QByteArray("255"));
    QCOMPARE(config::Decimal(1920), QByteArray("1920"));
    // With true, four decimals are kept, so 0.005 becomes "0.0050".
    QCOMPARE(config::Threshold(0.005, true), QByteArray("0.0050"));
    QCOMPARE(config::Threshold(6.5535, true), QByteArray("6.5535"));
    QCOMPARE(config::Threshold(0, true), QByteArray("0.0000"));
    // With false, the value is cut toward zero to a whole number: 120.9 gives "120" and -3.7 gives
    // "-3", not "-4".
    QCOMPARE(config::Threshold(120.9, false), QByteArray("120"));
    QCOMPARE(config::Threshold(65535, false), QByteArray("65535"));
    QCOMPARE(config::Threshold(-3.7, false), QByteArray("-3"));
}

// Qt applications take the user's locale into the C library too.
void TestConfigFile::thresholdUnderGermanLocale() {
    // Keeps Qt's default locale to put back at the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale returns null when the locale is not installed; the test still runs, with only Qt's
    // default changed.
    const char* const set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The point stays a point under German rules, so the formatting does not follow the locale.
    QCOMPARE(config::Threshold(0.005, true), QByteArray("0.0050"));
    QCOMPARE(config::LeadingReal("0.5"), MaybeReal(0.5));
    // The comma ends the number, so "0,5" reads as 0, not 0.5.
    QCOMPARE(config::LeadingReal("0,5"), MaybeReal(0.0));
    // Both locales are reset so later tests run under the C rules; LC_NUMERIC goes to "C", not to
    // whatever it held before.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
    if (!set)
        qInfo("de_DE.UTF-8 is not installed; only Qt's default locale was German");
}

void TestConfigFile::lineSafeText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("custom");
    // The line form keeps blanks; the custom form drops them.
    QTest::newRow("plain") << QByteArray("FW 1.2 Sony TV") << QByteArray("FW 1.2 Sony TV")
                           << QByteArray("FW1.2SonyTV");
    // A newline becomes '.' so the text cannot start a new line in the file; the custom form drops
    // it instead.
    QTest::newRow("newline forging a line") << QByteArray("TV\nInputPort swap") << QByteArray("TV.InputPort swap")
                                            << QByteArray("TVInputPortswap");
    // In the custom form, CR and tab vanish like blanks, while DEL and 0x1f become '.' as in the
    // line form.
    QTest::newRow("CR, tab, DEL, 0x1f") << QByteArray("a\rb\tc\x7f" "d\x1f") << QByteArray("a.b.c.d.")
                                        << QByteArray("abc.d.");
    // Bytes above 0x7f are kept in both forms.
    QTest::newRow("Latin-1 kept") << QByteArray("caf\xe9") << QByteArray("caf\xe9") << QByteArray("caf\xe9");
    QTest::newRow("hex list with blanks and breaks") << QByteArray("87:01 :1a\n:c3") << QByteArray("87:01 :1a.:c3")
                                                     << QByteArray("87:01:1a:c3");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
    // Only the custom form is cut to 199 characters; the line form keeps all 200.
    QTest::newRow("200 characters cut to 199") << QByteArray(200, 'a') << QByteArray(200, 'a')
                                               << QByteArray(199, 'a');
    // The cut comes before blanks are dropped: the first 199 characters are 198 'a's and a blank,
    // which then goes, leaving 198 'a's. Dropping the blanks first would have kept a "b".
    QTest::newRow("blanks counted before the cut") << QByteArray(198, 'a') + "  bc" << QByteArray(198, 'a') + "  bc"
                                                   << QByteArray(198, 'a');
}

void TestConfigFile::lineSafeText() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, custom);
    QCOMPARE(config::LineSafeText(text), line);
    QCOMPARE(config::CustomTextValue(text), custom);
}

void TestConfigFile::leadingInt_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<MaybeInt>("number");
    QTest::newRow("0") << QByteArray("0") << MaybeInt(0);
    QTest::newRow("255") << QByteArray("255") << MaybeInt(255);
    QTest::newRow("300") << QByteArray("300") << MaybeInt(300);
    QTest::newRow("-1") << QByteArray("-1") << MaybeInt(-1);
    QTest::newRow("+7") << QByteArray("+7") << MaybeInt(7);
    // Reading stops at the first non-digit, so "3x" gives 3 and "0.5" gives 0.
    QTest::newRow("3x") << QByteArray("3x") << MaybeInt(3);
    QTest::newRow("0.5") << QByteArray("0.5") << MaybeInt(0);
    QTest::newRow("007") << QByteArray("007") << MaybeInt(7);
    // A digit must come first, after at most one sign.
    QTest::newRow("x3") << QByteArray("x3") << MaybeInt();
    QTest::newRow("sign alone") << QByteArray("-") << MaybeInt();
    QTest::newRow("two signs") << QByteArray("--1") << MaybeInt();
    QTest::newRow("word") << QByteArray("on") << MaybeInt();
    QTest::newRow("empty") << QByteArray() << MaybeInt();
    QTest::newRow("int max") << QByteArray("2147483647") << MaybeInt(2147483647);
    QTest::newRow("int min") << QByteArray("-2147483648") << MaybeInt(-2147483647 - 1);
    // Values beyond int are refused, not wrapped: 4294967340 is 2^32 + 44, which a 32-bit wrap
    // would turn into 44.
    QTest::newRow("overflow") << QByteArray("2147483648") << MaybeInt();
    QTest::newRow("underflow") << QByteArray("-2147483649") << MaybeInt();
    QTest::newRow("overflow to 44") << QByteArray("4294967340") << MaybeInt();
    QTest::newRow("far beyond") << QByteArray(127, '9') << MaybeInt();
}

void TestConfigFile::leadingInt() {
    QFETCH(QByteArray, value);
    QFETCH(MaybeInt, number);
    QCOMPARE(config::LeadingInt(value), number);
}

void TestConfigFile::leadingReal_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<MaybeReal>("number");
    QTest::newRow("0.5") << QByteArray("0.5") << MaybeReal(0.5);
    QTest::newRow("0.0050") << QByteArray("0.0050") << MaybeReal(0.005);
    QTest::newRow("120") << QByteArray("120") << MaybeReal(120);
    QTest::newRow(".25") << QByteArray(".25") << MaybeReal(0.25);
    QTest::newRow("5.") << QByteArray("5.") << MaybeReal(5);
    QTest::newRow("-1.5") << QByteArray("-1.5") << MaybeReal(-1.5);
    QTest::newRow("+2") << QByteArray("+2") << MaybeReal(2);
    QTest::newRow("1e2") << QByteArray("1e2") << MaybeReal(100);
    // A trailing "e" with no exponent is not part of the number, so "1e" gives 1.
    QTest::newRow("1e") << QByteArray("1e") << MaybeReal(1);
    QTest::newRow("2.5x") << QByteArray("2.5x") << MaybeReal(2.5);
    QTest::newRow("point alone") << QByteArray(".") << MaybeReal();
    QTest::newRow("x1") << QByteArray("x1") << MaybeReal();
    // Infinity, NaN and values past the double range, such as 1e999, are refused.
    QTest::newRow("inf") << QByteArray("inf") << MaybeReal();
    QTest::newRow("nan") << QByteArray("nan") << MaybeReal();
    QTest::newRow("too big") << QByteArray("1e999") << MaybeReal();
    QTest::newRow("empty") << QByteArray() << MaybeReal();
}

void TestConfigFile::leadingReal() {
    QFETCH(QByteArray, value);
    QFETCH(MaybeReal, number);
    QCOMPARE(config::LeadingReal(value), number);
}

void TestConfigFile::split_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    // The line splits on blanks and tabs into a key and a value; anything after the second token
    // is ignored.
    QTest::newRow("key value") << QByteArray("Oled on") << true << QByteArray("Oled") << QByteArray("on");
    QTest::newRow("third token ignored") << QByteArray("# KESTAL QUELTA CONFIGURATION FILE") << true
                                         << QByteArray("#") << QByteArray("KESTAL");
    QTest::newRow("tabs and leading blanks") << QByteArray(" \tAutoSw\t\toff ") << true << QByteArray("AutoSw")
                                             << QByteArray("off");
    // A line of one token, or a key followed only by a blank, is refused.
    QTest::newRow("one word") << QByteArray(64, '#') << false << QByteArray() << QByteArray();
    QTest::newRow("key and blank") << QByteArray("CustomCecText ") << false << QByteArray() << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << QByteArray();
    // Key and value may each run to 127 bytes; at 128 the whole line is refused, while a long
    // third token does not matter.
    QTest::newRow("key of 127") << QByteArray(127, 'k') + " v" << true << QByteArray(127, 'k') << QByteArray("v");
    QTest::newRow("key of 128") << QByteArray(128, 'k') + " v" << false << QByteArray() << QByteArray();
    QTest::newRow("value of 127") << "k " + QByteArray(127, 'v') << true << QByteArray("k") << QByteArray(127, 'v');
    QTest::newRow("value of 128") << "k " + QByteArray(128, 'v') << false << QByteArray() << QByteArray();
    QTest::newRow("long third token") << "k v " + QByteArray(200, 'x') << true << QByteArray("k") << QByteArray("v");
}

void TestConfigFile::split() {
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const auto pair = config::SplitSettingsLine(line);
    QCOMPARE(pair.has_value(), valid);
    if (valid) {
        QCOMPARE(pair->key, key);
        QCOMPARE(pair->value, value);
    }
}

void TestConfigFile::lineReader_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("lines");
    // The line ends are removed from each line returned.
    QTest::newRow("LF") << QByteArray("a b\nc d\n") << QList<QByteArray>{"a b", "c d"};
    QTest::newRow("CR LF") << QByteArray("a b\r\nc d\r\n") << QList<QByteArray>{"a b", "c d"};
    QTest::newRow("no final newline") << QByteArray("a b\nc d") << QList<QByteArray>{"a b", "c d"};
    // Empty lines are kept as empty entries.
    QTest::newRow("empty lines") << QByteArray("\n\r\nx\n") << QList<QByteArray>{"", "", "x"};
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("255 characters") << QByteArray(255, 'a') + "\nb\n" << QList<QByteArray>{QByteArray(255, 'a'), "b"};
    QTest::newRow("255 characters, CR LF")
        << QByteArray(255, 'a') + "\r\nb\r\n" << QList<QByteArray>{QByteArray(255, 'a'), "b"};
    // Lines are capped at 255 characters, and the rest up to the line end is dropped rather than
    // returned as a new line, so a setting inside an overlong line is never read.
    QTest::newRow("256 characters: the rest is dropped")
        << QByteArray(255, 'a') + "Z\nb\n" << QList<QByteArray>{QByteArray(255, 'a'), "b"};
    QTest::newRow("long line whose rest looks like a setting")
        << QByteArray(255, '#') + "InputPort swap\nOled on\n" << QList<QByteArray>{QByteArray(255, '#'), "Oled on"};
    // The cap holds even when one line spans more than one read.
    QTest::newRow("line longer than a read chunk")
        << QByteArray(10000, 'x') + "\nlast\n" << QList<QByteArray>{QByteArray(255, 'x'), "last"};
    // A lone CR ends a line as LF and CR LF do, in any mix.
    QTest::newRow("CR") << QByteArray("a b\rc d\r") << QList<QByteArray>{"a b", "c d"};
    QTest::newRow("CR, no final line end") << QByteArray("a b\rc d") << QList<QByteArray>{"a b", "c d"};
    QTest::newRow("CR, LF and CR LF mixed")
        << QByteArray("a\rb\nc\r\nd\n\re") << QList<QByteArray>{"a", "b", "c", "d", "", "e"};
    QTest::newRow("empty lines between CRs") << QByteArray("\r\r\n\rx\r") << QList<QByteArray>{"", "", "", "x"};
    // LF followed by CR counts as two ends with an empty line between them; only CR followed by LF
    // counts as one.
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("256 characters, CR: the rest is dropped")
        << QByteArray(255, 'a') + "Z\rb\r" << QList<QByteArray>{QByteArray(255, 'a'), "b"};
    QTest::newRow("long CR line whose rest looks like a setting")
        << QByteArray(300, '#') + "Oled on\rCec on\r" << QList<QByteArray>{QByteArray(255, '#'), "Cec on"};
    // The first read ends between the CR and the LF of one line end.
    const QByteArray head = QByteArray(4095 - 7, '\n') + "Oled on";
    // The head is 4088 newlines plus the 7 letters of "Oled on", 4095 bytes, so the CR after it is
    // byte 4096; each newline yields one empty line.
    QList<QByteArray> split(4095 - 7, QByteArray());
    split << "Oled on" << "Cec on";
    // A CR and an LF that arrive in two reads must still make one line end, not an extra empty
    // line.
    QTest::newRow("CR LF across two reads") << head + "\r\nCec on\r\n" << split;
    // A CR at the end of a read with no LF after it still ends the line, and the last line needs
    // no line end at all.
    QTest::newRow("CR at the end of a read, then a line")
        << head + "\rCec on" << split;
}

void TestConfigFile::lineReader() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, lines);
    // The QBuffer reads straight from the row's bytes.
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    config::LineReader::Result last;
    QCOMPARE(ReadAll(buffer, &last), lines);
    // After the last line the result must be End, not Error.
    QCOMPARE(last, config::LineReader::End);
}

void TestConfigFile::readErrorIsNotTheEnd() {
    // The 12 good bytes end inside "AutoSw", at "Auto".
    FailingDevice device("Oled on\nAutoSw off\nCec on\n", 12);
    config::LineReader::Result last;
    const QList<QByteArray> lines = ReadAll(device, &last);
    QCOMPARE(last, config::LineReader::Error);
    // The partial "Auto" is not returned as a line; the read error ends the walk with Error.
    QCOMPARE(lines, (QList<QByteArray>{"Oled on"}));
}

void TestConfigFile::settingsRange_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<qsizetype>("begin");
    QTest::addColumn<qsizetype>("end");
    const QByteArray start = "#SETTINGS START - MODIFY VALUES PERMITTED";
    const QByteArray end = "#SETTINGS END";
    // The range runs from the line after the start marker up to the end marker's line, which it
    // excludes, so markers at 1 and 5 give (2, 5).
    QTest::newRow("both markers") << QList<QByteArray>{"InputPort swap", start, "#", "Oled on", "", end, "Cec on"}
                                  << qsizetype(2) << qsizetype(5);
    // With no markers, the range is the whole list, from 0 to its size.
    QTest::newRow("no markers: whole file") << QList<QByteArray>{"Oled on", "Cec on"} << qsizetype(0) << qsizetype(2);
    QTest::newRow("start only: to the end") << QList<QByteArray>{"a b", start, "Oled on"} << qsizetype(2)
                                            << qsizetype(3);
    QTest::newRow("end only: from the start") << QList<QByteArray>{"Oled on", end, "Cec on"} << qsizetype(0)
                                              << qsizetype(1);
    // The full start marker at 3 is taken, so the range begins at 4, and the bare end marker at 2,
    // which lies before it, does not end the range.
    QTest::newRow("a box text forging the start marker")
        << QList<QByteArray>{"#SETTINGS START", "InputPort swap", "#SETTINGS END", start, "Oled on", end}
        << qsizetype(4) << qsizetype(5);
    // When there are no full markers, bare ones are accepted.
    QTest::newRow("bare markers of a hand-written file")
        << QList<QByteArray>{"#SETTINGS START", "Oled on", "#SETTINGS END"} << qsizetype(1) << qsizetype(2);
    // A marker must start at the first character of its line.
    QTest::newRow("marker not at the line start is no marker")
        << QList<QByteArray>{" #SETTINGS START", "Oled on"} << qsizetype(0) << qsizetype(2);
}

void TestConfigFile::settingsRange() {
    QFETCH(QList<QByteArray>, lines);
    QFETCH(qsizetype, begin);
    QFETCH(qsizetype, end);
    QCOMPARE(config::SettingsLineRange(lines), (std::pair<qsizetype, qsizetype>(begin, end)));
}

// Runs without a GUI application; the configuration code needs none.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_config_file.moc"
