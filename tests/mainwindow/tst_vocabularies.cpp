// The combo-box vocabularies against the item lists of the box's own
// documentation, typed in here as data.
#include <QtTest>

#include "mainwindow/vocabularies.h"

namespace {

// Each list is compared item by item, so spelling, case and blanks must match exactly.
const QStringList kBaud = {"9600", "19200", "57600", "115200"};
const QStringList kOled = {"Page 1: Info", "Page 2: RX Info", "Page 3: HDR 1", "Page 4: HDR 2", "Page 5: IF Info"};
// Nine colour space items for the Port 0 boxes and the Port 1 4k boxes. kCs7 drops the two 420
// items, and it is used only by the Port 1 1080p colour space boxes.
const QStringList kCs9 = {"FOLLOW",    "RGB - FULL", "RGB - 2020", "444 - 709", "444 - 2020",
                          "422 - 709", "422 - 2020", "420 - 709",  "420 - 2020"};
const QStringList kCs7 = {"FOLLOW", "RGB - FULL", "RGB - 2020", "444 - 709", "444 - 2020", "422 - 709", "422 - 2020"};
const QStringList kDc = {"FOLLOW", "8-bit", "10-bit", "12-bit", "16-bit"};
const QStringList kSc60 = {"1080p60", "4k60"};
const QStringList kSc30 = {"1080p30", "4k30"};
const QStringList kP4k30 = {"AUTOSENSE", "4k30 444 8-bit 300MHz", "4k30 422 12-bit 300MHz", "1080p30 444/RGB 8-12 bit"};
const QStringList kP4k60 = {"AUTOSENSE", "4k60 420 8-bit 300MHz", "1080p60 444/RGB 8-12 bit", "1080p60 444/RGB 8 bit"};
const QStringList kP4k60Hdr = {"AUTOSENSE", "4k60 420 8-bit 300MHz", "4k60 420 12-bit 450MHz",
                               "1080p60 444/RGB 8-12 bit", "1080p60 444/RGB 8 bit"};
// The same four names the status tests use as row names, in item-index order.
const QStringList kIn = {"PORT 0 [BOT]", "PORT 1 [TOP]", "MATRIX THRU", "MATRIX SWAP"};
const QStringList kLa = {"0x0E: Video Processor [Default]", "0x05: Audio System w/ARC"};
const QStringList kAlgo = {"Min Mixed Capabilities", "Max Audio, Min Video", "BOT Output Priority",
                           "TOP Output Priority", "Max Audio, Max Video"};
const QStringList kEotf = {"SDR Luminance Range", "HDR Luminance Range", "SMPTE ST 2084", "HLG ITU-R BT.2100-0"};
const QStringList kPrim = {"ITU-R BT 709-5", "ITU-R BT 2020-2", "DCI P3"};
const QStringList kWp = {"D65"};
const QStringList kHdr10 = {"Automatic (default)", "Ignore Metadata", "Semi-Automatic", "Custom"};
const QStringList kMetric = {"Max Brightness", "Min Brightness", "MaxCLL"};
const QStringList kPm = {"DO NOTHING",     "USER 1",       "USER 2",         "USER 3",
                         "USER 4",         "USER 5 (2015+)", "USER 6 (2015+)", "FILM",
                         "NATURAL",        "ANIMATION",    "THX",            "STAGE (2014 ONLY)",
                         "GAMMA NORMAL",   "GAMMA A",      "GAMMA B",        "GAMMA C",
                         "GAMMA CUSTOM 1", "GAMMA CUSTOM 2", "GAMMA CUSTOM 3", "GAMMA D",
                         "GAMMA FILM 1",   "GAMMA FILM 2"};
// 100 names, each starting with its number. Seven end with a blank (13, 16, 74, 77, 78, 80 and
// 81), and name 45 writes "4k" in lower case.
const QStringList kEdid = {
    "1 - Custom Default [FULL no DV]",
    "2 - Custom Default [FULL + LG DV]",
    "3 - Custom Default [FULL + Vizio DV]",
    "4 - Custom Uploaded EDID #4",
    "5 - Custom Uploaded EDID #5",
    "6 - Custom Uploaded EDID #6",
    "7 - Custom Uploaded EDID #7",
    "8 - Custom Uploaded EDID #8",
    "9 - Custom Uploaded EDID #9",
    "10 - Custom Uploaded EDID #10",
    "11 - 4K60-444 600MHz HDR BT2020 All Sound",
    "12 - 4K60-444 600MHz HDR BT2020 SPDIF",
    "13 - 4K60-444 600MHz HDR BT2020 Stereo ",
    "14 - 4K60-444 600MHz BT2020 All Sound",
    "15 - 4K60-444 600MHz BT2020 SPDIF",
    "16 - 4K60-444 600MHz BT2020 Stereo ",
    "17 - 4K60-444 600MHz All Sound",
    "18 - 4K60-444 600MHz SPDIF",
    "19 - 4K60-444 600MHz Stereo",
    "20 - 4K50-444 600MHz HDR BT2020 All Sound",
    "21 - 4K50-444 600MHz HDR BT2020 SPDIF",
    "22 - 4K50-444 600MHz HDR BT2020 Stereo",
    "23 - 4K50-444 600MHz BT2020 All Sound",
    "24 - 4K50-444 600MHz BT2020 SPDIF",
    "25 - 4K50-444 600MHz BT2020 Stereo",
    "26 - 4K50-444 600MHz All Sound",
    "27 - 4K50-444 600MHz SPDIF",
    "28 - 4K50-444 600MHz Stereo",
    "29 - 4K60-420 12bit HDR BT2020 All Sound",
    "30 - 4K60-420 12bit HDR BT2020 SPDIF",
    "31 - 4K60-420 12bit HDR BT2020 Stereo",
    "32 - 4K60-420 12bit BT2020 All Sound",
    "33 - 4K60-420 12bit BT2020 SPDIF",
    "34 - 4K60-420 12bit BT2020 Stereo",
    "35 - 4K60-420 12bit All Sound",
    "36 - 4K60-420 12bit SPDIF",
    "37 - 4K60-420 12bit Stereo",
    "38 - 4K60-420 8-bit 300MHz HDR BT2020 All Sound",
    "39 - 4K60-420 8-bit 300MHz HDR BT2020 SPDIF",
    "40 - 4K60-420 8-bit 300MHz HDR BT2020 Stereo",
    "41 - 4K60-420 8-bit 300MHz BT2020 All Sound",
    "42 - 4K60-420 8-bit 300MHz BT2020 SPDIF",
    "43 - 4K60-420 8-bit 300MHz BT2020 Stereo",
    "44 - 4K60-420 8-bit 300MHz All Sound",
    "45 - 4k60-420 8-bit 300MHz SPDIF",
    "46 - 4K60-420 8-bit 300MHz Stereo",
    "47 - 4K30-444 300MHz HDR BT2020 All Sound",
    "48 - 4K30-444 300MHz HDR BT2020 SPDIF",
    "49 - 4K30-444 300MHz HDR BT2020 Stereo",
    "50 - 4K30-444 300MHz BT2020 All Sound",
    "51 - 4K30-444 300MHz BT2020 SPDIF",
    "52 - 4K30-444 300MHz BT2020 Stereo",
    "53 - 4K30-444 300MHz All Sound",
    "54 - 4K30-444 300MHz SPDIF",
    "55 - 4K30-444 300MHz Stereo",
    "56 - 4K30-RGB 300MHz HDR BT2020 ALL audio",
    "57 - 4K30-RGB 300MHz HDR BT2020 SPDIF",
    "58 - 4K30-RGB 300MHz HDR BT2020 Stereo",
    "59 - 4K30-RGB 300MHz BT2020 ALL audio",
    "60 - 4K30-RGB 300MHz BT2020 SPDIF",
    "61 - 4K30-RGB 300MHz BT2020 Stereo",
    "62 - 4K30-RGB 300MHz ALL audio",
    "63 - 4K30-RGB 300MHz SPDIF",
    "64 - 4K30-RGB 300MHz Stereo",
    "65 - 4K24-422 12-bit HDR BT2020 All Sound",
    "66 - 4K24-422 12-bit HDR BT2020 SPDIF",
    "67 - 4K24-422 12-bit HDR BT2020 Stereo",
    "68 - 4K24-422 12-bit BT2020 All Sound",
    "69 - 4K24-422 12-bit BT2020 SPDIF",
    "70 - 4K24-422 12-bit BT2020 Stereo",
    "71 - 4K24-422 12-bit All Sound",
    "72 - 4K24-422 12-bit SPDIF",
    "73 - 4K24-422 12-bit Stereo",
    "74 - 1080p60-444 12-bit HDR BT2020 All Sound ",
    "75 - 1080p60-444 12-bit HDR BT2020 SPDIF",
    "76 - 1080p60-444 12-bit HDR BT2020 Stereo",
    "77 - 1080p60-444 12-bit BT2020 All Sound ",
    "78 - 1080p60-444 12-bit BT2020 SPDIF ",
    "79 - 1080p60-444 12-bit BT2020 Stereo",
    "80 - 1080p60-444 12-bit All Sound ",
    "81 - 1080p60-444 12-bit SPDIF ",
    "82 - 1080p60-444 12-bit Stereo",
    "83 - 1080p24-444 12-bit HDR BT2020 All Sound",
    "84 - 1080p24-444 12-bit HDR BT2020 SPDIF",
    "85 - 1080p24-444 12-bit HDR BT2020 Stereo",
    "86 - 1080p24-444 12-bit BT2020 All Sound",
    "87 - 1080p24-444 12-bit BT2020 SPDIF",
    "88 - 1080p24-444 12-bit BT2020 Stereo",
    "89 - 1080p24-444 8-bit All Sound",
    "90 - 1080p24-444 8-bit SPDIF",
    "91 - 1080p24-444 8-bit Stereo",
    "92 - 1080i60-444 8-bit All Sound",
    "93 - 1080i60-444 8-bit SPDIF",
    "94 - 1080i60-444 8-bit Stereo",
    "95 - 720p60-444 8-bit All Sound",
    "96 - 720p60-444 8-bit SPDIF",
    "97 - 720p60-444 8-bit Stereo",
    "98 - 480p60-444 8-bit All Sound",
    "99 - 480p60-444 8-bit SPDIF",
    "100 - 480p60-444 8-bit Stereo"
};

// One combo box in start-up fill order. A null `items` stands for the cmbEdidTop list built by
// EdidTopItems(); `initial` is the index selected after filling.
struct Box {
    const char* name;
    const QStringList* items;
    int initial;
};

// The boxes in the order start-up fills them.
const QList<Box> kBoxes = {
    {"cmbBaudRate", &kBaud, 0},          {"cmbOledMenuPage", &kOled, 0},
    {"cmb4k60Port0Cs", &kCs9, 0},        {"cmb4k60Port0Dc", &kDc, 0},
    {"cmb4k30Port0Cs", &kCs9, 0},        {"cmb4k30Port0Dc", &kDc, 0},
    {"cmb1080p60Port0Scale", &kSc60, 0}, {"cmb1080p60Port0Cs", &kCs9, 0},
    {"cmb1080p60Port0Dc", &kDc, 0},      {"cmb1080p30Port0Scale", &kSc30, 0},
    {"cmb1080p30Port0Cs", &kCs9, 0},     {"cmb1080p30Port0Dc", &kDc, 0},
    {"cmb4k60Port1Cs", &kCs9, 0},        {"cmb4k60Port1Dc", &kDc, 0},
    {"cmb4k30Port1Cs", &kCs9, 0},        {"cmb4k30Port1Dc", &kDc, 0},
    {"cmb4k60Port1Scale", &kSc60, 0},    {"cmb1080p60Port1Cs", &kCs7, 0},
    {"cmb1080p60Port1Dc", &kDc, 0},      {"cmb4k30Port1Scale", &kSc30, 0},
    {"cmb1080p30Port1Cs", &kCs7, 0},     {"cmb1080p30Port1Dc", &kDc, 0},
    {"cmbPreset4k30", &kP4k30, 0},       {"cmbPreset4k60", &kP4k60, 0},
    {"cmbPreset4k60Hdr", &kP4k60Hdr, 0}, {"cmbInputSel", &kIn, 0},
    {"cmBEdid", &kEdid, 0},              {"cmbEdidTop", nullptr, 0},
    {"cmbLa", &kLa, 0},                  {"cmbEdidAlgo", &kAlgo, 0},
    {"cmbHdrEotf", &kEotf, 2},           {"cmbHdrPrim", &kPrim, 2},
    {"cmbHdrWp", &kWp, 0},               {"cmbMacroHdr10Mode", &kHdr10, 0},
    {"cmbJvcPm0", &kPm, 0},              {"cmbJvcPm1", &kPm, 0},
    {"cmbJvcPm2", &kPm, 0},              {"cmbJvcPm3", &kPm, 0},
    {"cmbJvcPm4", &kPm, 0},              {"cmbJvcPm5", &kPm, 0},
    {"cmbJvcPm6", &kPm, 0},              {"cmbJvcPm7", &kPm, 0},
    {"cmbJvcPm8", &kPm, 0},              {"cmbJvcPm9", &kPm, 0},
    {"cmbMacro0A", &kMetric, 0},         {"cmbMacro1A", &kMetric, 0},
    {"cmbMacro2A", &kMetric, 0},         {"cmbMacro3A", &kMetric, 0},
    {"cmbMacro4A", &kMetric, 0},         {"cmbMacro5A", &kMetric, 0},
    {"cmbMacro0C", &kPm, 0},             {"cmbMacro1C", &kPm, 0},
    {"cmbMacro2C", &kPm, 0},             {"cmbMacro3C", &kPm, 0},
    {"cmbMacro4C", &kPm, 0},             {"cmbMacro5C", &kPm, 0},
    {"cmbMacro6C", &kPm, 0},
};

// cmbEdidTop has one extra leading item, so it holds 101 items and its item k is kEdid item k - 1.
QStringList EdidTopItems()
{
    return QStringList{"Follow PORT 0 EDID"} + kEdid;
}

}  // namespace

class TestVocabularies : public QObject {
    Q_OBJECT

private slots:
    void fillOrderListsAndInitialSelections()
    {
        // Equal counts first, so a missing or extra fill fails here instead of indexing past
        // kBoxes.
        QCOMPARE(vocab::kComboFills.size(), size_t(kBoxes.size()));
        for (int i = 0; i < kBoxes.size(); ++i) {
            const vocab::ComboFill& fill = vocab::kComboFills[size_t(i)];
            const QStringList expected = kBoxes[i].items ? *kBoxes[i].items : EdidTopItems();
            // Names are compared as strings, not as pointers.
            QCOMPARE(QString::fromLatin1(fill.box), QString::fromLatin1(kBoxes[i].name));
            QCOMPARE(*fill.items, expected);
            // A negative selectAfterFill passes where 0 is expected, so both "select nothing" and
            // "select 0" match an initial of 0. Only cmbHdrEotf and cmbHdrPrim expect 2.
            QCOMPARE(fill.selectAfterFill < 0 ? 0 : fill.selectAfterFill, kBoxes[i].initial);
        }
    }

    void edidNamesKeepTheirBlanks()
    {
        QCOMPARE(vocab::kEdidTables.size(), 100);
        QCOMPARE(vocab::kEdidTablesTop.size(), 101);
        QCOMPARE(vocab::kEdidTablesTop[1], QStringLiteral("1 - Custom Default [FULL no DV]"));
        // Index 13 of the top list equals index 12 of the plain list because of the extra leading
        // item; the trailing blank is kept in both.
        QCOMPARE(vocab::kEdidTablesTop[13], QStringLiteral("13 - 4K60-444 600MHz HDR BT2020 Stereo "));
        QCOMPARE(vocab::kEdidTables[12], QStringLiteral("13 - 4K60-444 600MHz HDR BT2020 Stereo "));
        int trailing = 0;
        for (int i = 0; i < vocab::kEdidTables.size(); ++i) {
            // Entry i must carry the number i + 1 followed by " - ".
            QVERIFY(vocab::kEdidTables[i].startsWith(QString::number(i + 1) + " - "));
            trailing += vocab::kEdidTables[i].endsWith(' ');
        }
        QCOMPARE(trailing, 7);
    }

    void versionTextsSitBetweenTheRightFills()
    {
        // With the order in kBoxes, kFillsBeforeVersionLabels must be 2 (the baud and OLED boxes),
        // and kFillsBeforeInitialTexts must be 29, ending with cmbLa at index 28.
        QCOMPARE(vocab::kComboFills[vocab::kFillsBeforeVersionLabels - 1].box, "cmbOledMenuPage");
        QCOMPARE(vocab::kComboFills[vocab::kFillsBeforeInitialTexts - 1].box, "cmbLa");
    }

    void colorSpaceCodeToIndex_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        // A code maps to its position in kColourSpaceCodes. 0x23 is the code at index 0, and
        // unknown codes such as 0x00, 0x01 and 0xFF also fall back to 0.
        const QList<QPair<int, int>> rows = {{0x02, 1}, {0x06, 2}, {0x12, 3}, {0x18, 4}, {0x09, 5}, {0x0F, 6},
                                             {0x1B, 7}, {0x21, 8}, {0x23, 0}, {0x00, 0}, {0xFF, 0}, {0x01, 0}};
        for (const auto& row : rows)
            QTest::addRow("0x%02x", row.first) << row.first << row.second;
    }
    void colorSpaceCodeToIndex()
    {
        QFETCH(int, code);
        QFETCH(int, index);
        QCOMPARE(ColorSpaceCodeToIndex(uint8_t(code)), index);
    }

    void deepColorCodeToIndex_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        // Codes 0, 1 and 2 all give index 1 ("8-bit"). Code 6 gives 0 because kDeepColourCodes[0]
        // is 0x06. Codes 7 and 0xFF are unknown and also give 0.
        const QList<QPair<int, int>> rows = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3},
                                             {5, 4}, {6, 0}, {7, 0}, {0xFF, 0}};
        for (const auto& row : rows)
            QTest::addRow("%d", row.first) << row.first << row.second;
    }
    void deepColorCodeToIndex()
    {
        QFETCH(int, code);
        QFETCH(int, index);
        QCOMPARE(DeepColorCodeToIndex(uint8_t(code)), index);
    }

    void scalerCodesComeBackAsTheirIndex()
    {
        // Each code list must round-trip, so an index's code maps back to that same index.
        const QList<int> csCodes = {0x23, 0x02, 0x06, 0x12, 0x18, 0x09, 0x0F, 0x1B, 0x21};
        const QList<int> dcCodes = {0x06, 0x01, 0x03, 0x04, 0x05};
        for (int i = 0; i < csCodes.size(); ++i) {
            QCOMPARE(int(vocab::kColourSpaceCodes[size_t(i)]), csCodes[i]);
            QCOMPARE(ColorSpaceCodeToIndex(vocab::kColourSpaceCodes[size_t(i)]), i);
        }
        for (int i = 0; i < dcCodes.size(); ++i) {
            QCOMPARE(int(vocab::kDeepColourCodes[size_t(i)]), dcCodes[i]);
            QCOMPARE(DeepColorCodeToIndex(vocab::kDeepColourCodes[size_t(i)]), i);
        }
    }

    void presetCodes()
    {
        // Copies any code container into a QList<int> so it can be compared with a QList literal.
        const auto asList = [](const auto& codes) { return QList<int>(codes.begin(), codes.end()); };
        // Each preset list starts with code 8 for AUTOSENSE; the HDR list adds code 5 between 4
        // and 6.
        QCOMPARE(asList(vocab::kPreset4k30Codes), (QList<int>{8, 0, 3, 2}));
        QCOMPARE(asList(vocab::kPreset4k60Codes), (QList<int>{8, 4, 6, 7}));
        QCOMPARE(asList(vocab::kPreset4k60HdrCodes), (QList<int>{8, 4, 5, 6, 7}));
    }
};

// GUI-less main: these checks read only data tables and conversion functions, so no widgets are
// built.
QTEST_GUILESS_MAIN(TestVocabularies)
#include "tst_vocabularies.moc"
