// The widget-free half of the handlers: which settings the window keeps a
// copy of and where, and the encodings of their values.
#include <QtTest>

#include <optional>

#include "mainwindow/setting_values.h"
#include "mainwindow/vocabularies.h"

using MaybeByte = std::optional<uint8_t>;
// Registers std::optional<uint8_t> with the meta-type system so that addColumn and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(MaybeByte)

namespace {

// Renders an optional byte as its number or as "nothing", so an empty result and a zero byte
// compare as different strings and a failure prints readably.
QString Show(MaybeByte value) {
    return value ? QString::number(*value) : QString("nothing");
}

}  // namespace

// QtTest runs every private slot as a test; a slot named X_data fills a table whose rows each run
// X once, fetching the columns by name.
class TestSettingValues : public QObject {
    Q_OBJECT

private slots:
    void storedByte_data();
    void storedByte();
    void comboIndex_data();
    void comboIndex();
    void preset_data();
    void preset();
    void firstChecked();
    void bitField();
    void signedDecibel_data();
    void signedDecibel();
    void resetCode();
};

// -1: left to the refresh, or nothing to keep.
void TestSettingValues::storedByte_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("byte");
    // Each row pairs a setting id with the byte StoredEpStateByte must return; -1 means no stored
    // byte. Ids 0, 24, 73 and 255 sit outside the 25 to 72 run and check that the edges and the
    // extremes also give -1.
    const int rows[][2] = {
        {25, -1}, {26, 8},  {27, 9},  {28, 2},  {29, 10}, {30, 4},  {31, -1}, {32, -1}, {33, -1}, {34, 14},
        {35, 15}, {36, 16}, {37, 17}, {38, 18}, {39, 19}, {40, 20}, {41, 21}, {42, 22}, {43, 23}, {44, 24},
        {45, 25}, {46, -1}, {47, -1}, {48, -1}, {49, -1}, {50, 30}, {51, 31}, {52, 32}, {53, 33}, {54, 34},
        {55, -1}, {56, 36}, {57, -1}, {58, 38}, {59, -1}, {60, -1}, {61, -1}, {62, -1}, {63, -1}, {64, -1},
        {65, -1}, {66, -1}, {67, 43}, {68, 46}, {69, -1}, {70, -1}, {71, -1}, {72, 50}, {0, -1},  {24, -1},
        {73, -1}, {255, -1},
    };
    for (const auto& row : rows)
        QTest::addRow("id %d", row[0]) << row[0] << row[1];
}

void TestSettingValues::storedByte() {
    QFETCH(int, id);
    QFETCH(int, byte);
    // The id passes through uint8_t, so every value in the table must lie in 0 to 255.
    QCOMPARE(StoredEpStateByte(uint8_t(id)), byte);
}

void TestSettingValues::comboIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("offset");
    QTest::addColumn<MaybeByte>("value");
    // When the index is 0 or more, the value is the index plus the offset, for example 99 + 1 =
    // 100. An index of -1 gives an empty result whatever the offset.
    QTest::newRow("active input first") << 0 << 1 << MaybeByte(1);
    QTest::newRow("active input last") << 3 << 1 << MaybeByte(4);
    QTest::newRow("BOT table 100") << 99 << 1 << MaybeByte(100);
    QTest::newRow("TOP follows PORT 0") << 0 << 0 << MaybeByte(0);
    QTest::newRow("TOP table 100") << 100 << 0 << MaybeByte(100);
    QTest::newRow("no item, plus one") << -1 << 1 << MaybeByte();
    QTest::newRow("no item") << -1 << 0 << MaybeByte();
}

void TestSettingValues::comboIndex() {
    QFETCH(int, index);
    QFETCH(int, offset);
    QFETCH(MaybeByte, value);
    QCOMPARE(Show(ComboIndexValue(index, offset)), Show(value));
}

void TestSettingValues::preset_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("index");
    QTest::addColumn<MaybeByte>("code");
    const MaybeByte none;
    // Row b lists the code expected at each combo index of box b. The trailing empty entries run
    // past the end of the shorter vocabulary tables, so an index beyond a table gives an empty
    // result, as index -1 does.
    const QList<QList<MaybeByte>> table = {
        {8, 0, 3, 2, none, none},
        {8, 4, 6, 7, none, none},
        {8, 4, 5, 6, 7, none},
    };
    for (int box = 0; box < table.size(); ++box) {
        QTest::addRow("box %d, index -1", box) << box << -1 << none;
        for (int index = 0; index < table[box].size(); ++index)
            QTest::addRow("box %d, index %d", box, index) << box << index << table[box][index];
    }
}

void TestSettingValues::preset() {
    QFETCH(int, box);
    QFETCH(int, index);
    QFETCH(MaybeByte, code);
    // The box number picks which vocabulary code table PresetCode reads.
    const MaybeByte got = box == 0   ? PresetCode(vocab::kPreset4k30Codes, index)
                          : box == 1 ? PresetCode(vocab::kPreset4k60Codes, index)
                                     : PresetCode(vocab::kPreset4k60HdrCodes, index);
    QCOMPARE(Show(got), Show(code));
}

void TestSettingValues::firstChecked() {
    // The result is the code of the first pair, in list order, whose flag is true, or empty if
    // none is checked. The third case gives 1 although 5 is also checked.
    QCOMPARE(Show(FirstCheckedCode({{false, 1}, {false, 4}, {false, 5}})), QString("nothing"));
    QCOMPARE(Show(FirstCheckedCode({{false, 1}, {true, 4}, {true, 5}})), QString("4"));
    QCOMPARE(Show(FirstCheckedCode({{true, 1}, {false, 4}, {true, 5}})), QString("1"));
    QCOMPARE(Show(FirstCheckedCode({{false, 1}, {false, 4}, {true, 5}})), QString("5"));
}

void TestSettingValues::bitField() {
    // Element i of the list sets bit i, so {true, false, true} gives 1 + 4 = 5 and {false, true}
    // gives 2.
    QCOMPARE(int(BitField({false, false, false})), 0);
    QCOMPARE(int(BitField({true, false, true})), 5);
    QCOMPARE(int(BitField({false, true})), 2);
    QCOMPARE(int(BitField({true, true, true})), 7);
}

void TestSettingValues::signedDecibel_data() {
    QTest::addColumn<int>("decibels");
    QTest::addColumn<int>("byte");
    // The byte is the two's-complement form of the decibel value: -10 becomes 256 - 10 = 246 =
    // 0xF6, and -102 becomes 154 = 0x9A.
    QTest::newRow("-102") << -102 << 0x9A;
    QTest::newRow("-10") << -10 << 0xF6;
    QTest::newRow("-1") << -1 << 0xFF;
    QTest::newRow("0") << 0 << 0x00;
    QTest::newRow("10") << 10 << 0x0A;
    QTest::newRow("12") << 12 << 0x0C;
}

void TestSettingValues::signedDecibel() {
    QFETCH(int, decibels);
    QFETCH(int, byte);
    QCOMPARE(int(SignedDecibelByte(decibels)), byte);
}

void TestSettingValues::resetCode() {
    // The first flag sets bit 1 and the second sets bit 0, so (true, false) gives 2.
    QCOMPARE(int(FactoryResetCode(true, true)), 3);
    QCOMPARE(int(FactoryResetCode(true, false)), 2);
    QCOMPARE(int(FactoryResetCode(false, true)), 1);
    QCOMPARE(int(FactoryResetCode(false, false)), 0);
}

// The guiless main creates only a core application, since none of these functions need widgets.
QTEST_GUILESS_MAIN(TestSettingValues)
#include "tst_setting_values.moc"
