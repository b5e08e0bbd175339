// The application firmware's answers, request by request.
#include <QtTest>

#include "boxsim/app_firmware.h"
#include "hex.h"

using namespace boxtest;
using boxsim::AppFirmware;
using boxsim::BoxState;
using boxsim::Outcome;

// Registering Bytes as a metatype is what lets the data-driven tests below carry it through
// QTest::addColumn, newRow and QFETCH.
Q_DECLARE_METATYPE(boxtest::Bytes)

namespace {

// A state whose every byte tells where it is: block byte i holds 0x40 + i,
// page p's data byte j holds p + j.
BoxState PatternState() {
    // Each value is derived from its position, so a reply that reads the wrong byte or page shows
    // as a wrong number. For example, block byte 10 is 0x4A and page 13's byte 2 is 0x0F.
    BoxState s;
    for (size_t i = 0; i < s.block.size(); ++i) s.block[i] = static_cast<uint8_t>(0x40 + i);
    for (unsigned p = 0; p < s.pages.size(); ++p)
        for (size_t j = 0; j < s.pages[p].size(); ++j) s.pages[p][j] = static_cast<uint8_t>(p + j);
    // The two sink images count up and down and the two presented images use different XOR masks,
    // so all four differ at almost every offset. A prepare that picks the wrong image then fails
    // the byte compare.
    for (size_t i = 0; i < boxsim::kEdidSize; ++i) {
        s.sinkEdid[0][i] = static_cast<uint8_t>(i);
        s.sinkEdid[1][i] = static_cast<uint8_t>(255 - i);
        s.presentedEdid[0][i] = static_cast<uint8_t>(i ^ 0x55);
        s.presentedEdid[1][i] = static_cast<uint8_t>(i ^ 0xAA);
    }
    // The "PCB revision" row expects this value back as B9 03.
    s.pcbRevision = 3;
    return s;
}

// Gives the first n data bytes of page `page` as PatternState fills them. For example, page 13
// with n 3 gives 0D 0E 0F.
Bytes PagePattern(unsigned page, size_t n) {
    Bytes b;
    for (size_t j = 0; j < n; ++j) b.push_back(static_cast<uint8_t>(page + j));
    return b;
}

// Gives the first n settings-block bytes as PatternState fills them. For example, n 3 gives 40 41
// 42.
Bytes BlockPattern(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(0x40 + i));
    return b;
}

// Members are built in declaration order, so `state` exists before `firmware` is given its
// address. `last` keeps the outcome of the latest send() for the checks that follow it.
struct Firmware {
    BoxState state = PatternState();
    AppFirmware firmware{&state};
    Outcome last;

    Bytes send(const Bytes& request) {
        Bytes reply;
        // handle() fills `reply` and returns the outcome separately. Malformed requests leave the
        // reply empty, and only `last` tells them apart from an ack.
        last = firmware.handle(request.data(), request.size(), &reply);
        return reply;
    }
};

// The named request of the hex-text senders: 10, n+6, opcode, name, n, bytes.
Bytes NamedList(uint8_t opcode, const char* name, const Bytes& data) {
    // The length byte counts the name, the count byte and the data, but not the opcode. The +6
    // therefore fits only a five-character name, which is what every caller passes. For example,
    // "hdrif" with 87 01 gives 10 08 E5, the name, 02 87 01.
    return Cat({{0x10, static_cast<uint8_t>(data.size() + 6), opcode}, Ascii(name),
                {static_cast<uint8_t>(data.size())}, data});
}

}  // namespace

class TestAppFirmware : public QObject {
    Q_OBJECT

private slots:
    void answersEachRequest_data();
    void answersEachRequest();
    void settingIdLandsOnItsBlockByte_data();
    void settingIdLandsOnItsBlockByte();
    void blockWriteKeepsSwitchBytes();
    void recordIsReadBackOnItsPage_data();
    void recordIsReadBackOnItsPage();
    void edidPrepareAndBlockReads_data();
    void edidPrepareAndBlockReads();
    void busyBitAfterCurrentEdidPrepare();
    void customModePresentsTheChosenTables_data();
    void customModePresentsTheChosenTables();
    void edidUploadCommitsIntoTable();
    void hotPlugAndFactoryReset();
    void malformedGetsNoReplyAndChangesNothing_data();
    void malformedGetsNoReplyAndChangesNothing();
    void bootModeRequest();
};

void TestAppFirmware::answersEachRequest_data() {
    QTest::addColumn<Bytes>("request");
    QTest::addColumn<Bytes>("reply");
    const Bytes ack = {};
    // For reads, the second request byte is the whole reply length, including the echoed opcode
    // and the 00 status. So 0x40 = 64 leaves 62 pattern bytes, and 0x2A = 42 leaves 40.
    QTest::newRow("settings read, 64") << Hex("11 40 E1") << Cat({Hex("E1 00"), BlockPattern(62)});
    QTest::newRow("settings read, 42") << Hex("11 2A E1") << Cat({Hex("E1 00"), BlockPattern(40)});
    // Page reads add the page number after the opcode. Page 13 read with 0x1C = 28 returns 26
    // bytes starting at 0D.
    QTest::newRow("page 0, 27") << Hex("11 1B E0 00") << Cat({Hex("E0 00"), PagePattern(0, 25)});
    QTest::newRow("page 1, 64") << Hex("11 40 E0 01") << Cat({Hex("E0 00"), PagePattern(1, 62)});
    QTest::newRow("page 13, 28") << Hex("11 1C E0 0D") << Cat({Hex("E0 00"), PagePattern(13, 26)});
    QTest::newRow("page 23, 33") << Hex("11 21 E0 17") << Cat({Hex("E0 00"), PagePattern(23, 31)});
    QTest::newRow("page 65, 41") << Hex("11 29 E0 41") << Cat({Hex("E0 00"), PagePattern(65, 39)});
    QTest::newRow("PCB revision") << Hex("11 02 B9 00") << Hex("B9 03");
    QTest::newRow("setting") << Hex("10 04 E0 19 02") << Hex("E0 00");
    QTest::newRow("block") << Cat({Hex("10 28 E2"), Zeros(40)}) << Hex("E2 00");
    QTest::newRow("HDR infoframe") << NamedList(0xE5, "hdrif", Hex("87 01")) << Hex("E5 00");
    QTest::newRow("AVI infoframe") << NamedList(0xE6, "aviif", Hex("82 02 0D")) << Hex("E6 00");
    QTest::newRow("VSI infoframe") << NamedList(0xE8, "vsiif", Hex("81 01")) << Hex("E8 00");
    // This is the same shape as NamedList, written out in hex: count 08 covers five name bytes,
    // the data count 02 and two data bytes.
    QTest::newRow("CEC") << Hex("10 08 EA 63 65 63 69 66 02 EF 36") << Hex("EA 00");
    QTest::newRow("DV block") << NamedList(0xED, "dviif", Hex("EE 01 46")) << Hex("ED 00");
    QTest::newRow("scaler port 0") << Cat({Hex("10 17 E7"), Ascii("param 0"), Zeros(16)}) << Hex("E7 00");
    QTest::newRow("scaler port 1") << Cat({Hex("10 17 E7"), Ascii("param 1"), Zeros(16)}) << Hex("E7 00");
    QTest::newRow("OSD param") << Cat({Hex("10 25 EB"), Ascii("osdparam "), Zeros(28)}) << Hex("EB 00");
    QTest::newRow("OSD text") << Hex("10 10 EC 6F 73 64 74 65 78 74 20 02 03 00 14 00 14 41 42")
                              << Hex("EC 00");
    QTest::newRow("macro") << Cat({Hex("10 2D EF 6D 61 63 72 6F 20"), Zeros(28), Hex("01"), Zeros(10)})
                           << Hex("EF 00");
    QTest::newRow("RS232") << Hex("10 0B F0 21 89 01 50 4D 50 4D 30 43 0A 00") << Hex("F0 00");
    // The single payload byte is followed by a 00. The malformed set shows that a nonzero last
    // byte is rejected.
    QTest::newRow("RS232, one byte") << Hex("10 02 F0 21 00") << Hex("F0 00");
    QTest::newRow("prepare current") << Hex("10 01 B4") << Hex("B4 00");
    QTest::newRow("prepare TX0") << Hex("10 01 B5") << Hex("B5 00");
    QTest::newRow("prepare TX1") << Hex("10 01 B6") << Hex("B6 00");
    QTest::newRow("prepare RX0") << Hex("10 01 B7") << Hex("B7 00");
    QTest::newRow("prepare RX1") << Hex("10 01 B8") << Hex("B8 00");
    // An EDID write names the table (1-based), then the offset, then eight image bytes.
    QTest::newRow("EDID write") << Hex("10 08 B0 01 00 00 FF FF FF FF FF FF 00") << Hex("B0 00");
    QTest::newRow("EDID commit") << Hex("10 08 B1 0A") << Hex("B1 00");
    // Unlike the other reads, a raw EDID read answers with just the 16 data bytes and no opcode or
    // status header. In this fixture, before any prepare, those bytes are zeros.
    QTest::newRow("EDID read, raw") << Hex("11 10 B0 00") << Zeros(16);
}

void TestAppFirmware::answersEachRequest() {
    QFETCH(Bytes, request);
    QFETCH(Bytes, reply);
    Firmware f;
    // Comparing Show() strings makes a failure print both byte runs as hex. The kind check then
    // separates a real reply from an empty malformed result.
    QCOMPARE(Show(f.send(request)), Show(reply));
    QVERIFY(f.last.kind == Outcome::Kind::Reply);
}

// Id and settings-block byte, as the setting table names them; then the
// same pairs as the settings mirror's table names them from the byte side.
void TestAppFirmware::settingIdLandsOnItsBlockByte_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("byte");
    // Ids 49 and 60 to 65 have no row here, and bytes 1, 3, 5 to 7, 29, 40, 41, 44 and 45 have no
    // id. The malformed rows confirm ids 49 and 60 are rejected.
    const int bySetting[][2] = {
        {25, 0},  {26, 8},  {27, 9},  {28, 2},  {29, 10}, {30, 4},  {31, 11}, {32, 13},
        {33, 12}, {34, 14}, {35, 15}, {36, 16}, {37, 17}, {38, 18}, {39, 19}, {40, 20},
        {41, 21}, {42, 22}, {43, 23}, {44, 24}, {45, 25}, {46, 26}, {47, 27}, {48, 28},
        {50, 30}, {51, 31}, {52, 32}, {53, 33}, {54, 34}, {55, 35}, {56, 36}, {57, 37},
        {58, 38}, {59, 39}, {66, 42}, {67, 43}, {68, 46}, {69, 47}, {70, 48}, {71, 49},
        {72, 50},
    };
    const int byByte[][2] = {
        {0, 25},  {2, 28},  {4, 30},  {8, 26},  {9, 27},  {10, 29}, {11, 31}, {12, 33},
        {13, 32}, {14, 34}, {15, 35}, {16, 36}, {17, 37}, {18, 38}, {19, 39}, {20, 40},
        {21, 41}, {22, 42}, {23, 43}, {24, 44}, {25, 45}, {26, 46}, {27, 47}, {28, 48},
        {30, 50}, {31, 51}, {32, 52}, {33, 53}, {34, 54}, {35, 55}, {36, 56}, {37, 57},
        {38, 58}, {39, 59}, {42, 66}, {43, 67}, {46, 68}, {47, 69}, {48, 70}, {49, 71},
        {50, 72},
    };
    for (const auto& row : bySetting)
        QTest::addRow("id %d (setting table)", row[0]) << row[0] << row[1];
    // The row names differ from the first loop so both sets can coexist. The columns are swapped
    // back so each row still feeds id, then byte.
    for (const auto& row : byByte)
        QTest::addRow("byte %d (mirror table)", row[0]) << row[1] << row[0];
}

void TestAppFirmware::settingIdLandsOnItsBlockByte() {
    QFETCH(int, id);
    QFETCH(int, byte);
    Firmware f;
    // This copy lets the loop below prove that only the one named byte changed.
    const auto before = f.state.block;
    QCOMPARE(Show(f.send({0x10, 0x04, 0xE0, static_cast<uint8_t>(id), 0xA7})), QString("E0 00"));
    for (size_t i = 0; i < before.size(); ++i) {
        // Every other byte must keep its pattern value, so an id that also writes a neighbouring
        // byte fails here.
        const uint8_t expected = static_cast<int>(i) == byte ? 0xA7 : before[i];
        QCOMPARE(f.state.block[i], expected);
    }
    // And the settings read reports it at reply byte + 2.
    const Bytes reply = f.send(Hex("11 40 E1"));
    // A 0x40 read returns block bytes 0 to 61 after the two header bytes. So block byte 50 appears
    // at reply index 52.
    QCOMPARE(reply.at(static_cast<size_t>(byte) + 2), uint8_t(0xA7));
}

// Bytes 3, 6 and 7 are switch positions and the scaler capability.
void TestAppFirmware::blockWriteKeepsSwitchBytes() {
    Firmware f;
    Bytes request = Hex("10 28 E2");
    for (int i = 0; i < 40; ++i) request.push_back(static_cast<uint8_t>(0x90 + i));
    QCOMPARE(Show(f.send(request)), QString("E2 00"));
    // The request carries 40 bytes, so bytes 40 to 61 keep the pattern. For example, byte 3 stays
    // 0x43 while byte 4 becomes 0x94.
    for (size_t i = 0; i < 62; ++i) {
        uint8_t expected = static_cast<uint8_t>(0x40 + i);
        if (i < 40 && i != 3 && i != 6 && i != 7) expected = static_cast<uint8_t>(0x90 + i);
        QCOMPARE(f.state.block[i], expected);
    }
}

void TestAppFirmware::recordIsReadBackOnItsPage_data() {
    QTest::addColumn<Bytes>("request");
    QTest::addColumn<Bytes>("pageRead");
    QTest::addColumn<Bytes>("reply");
    // This record is 16 bytes long. The request count 0x17 = 23 is the seven name bytes plus these
    // 16, and the page read with 0x12 = 18 returns exactly 16.
    const Bytes scale = Hex("01 00 12 03 00 01 23 06 01 01 1B 04 00 00 02 01");
    QTest::newRow("scaler port 0 -> page 9")
        << Cat({Hex("10 17 E7"), Ascii("param 0"), scale}) << Hex("11 12 E0 09")
        << Cat({Hex("E0 00"), scale});
    QTest::newRow("scaler port 1 -> page 10")
        << Cat({Hex("10 17 E7"), Ascii("param 1"), scale}) << Hex("11 12 E0 0A")
        << Cat({Hex("E0 00"), scale});
    Bytes osd = Hex("01 01 04 1F 00 04 81 0A 08 01 00 00 00 00 00 00 07 80 00 64 00 01 00 01 07 80 04 38");
    QTest::newRow("OSD param -> page 11")
        << Cat({Hex("10 25 EB"), Ascii("osdparam "), osd}) << Hex("11 1E E0 0B")
        << Cat({Hex("E0 00"), osd});
    // The request carries the OSD text name in hex, and the page keeps only what follows it. The
    // 54 trailing zeros fill the rest of a 62-byte read, proving the pattern bytes of page 12 were
    // wiped.
    QTest::newRow("OSD text -> page 12, rest cleared")
        << Hex("10 10 EC 6F 73 64 74 65 78 74 20 02 03 00 14 00 14 41 42") << Hex("11 40 E0 0C")
        << Cat({Hex("E0 00 02 03 00 14 00 14 41 42"), Zeros(54)});
    Bytes macro;
    // The 39 bytes plus the six-character name give the request count 0x2D = 45. The page read
    // with 0x29 = 41 returns exactly 39.
    for (int i = 0; i < 39; ++i) macro.push_back(static_cast<uint8_t>(i * 3));
    QTest::newRow("macro -> page 65")
        << Cat({Hex("10 2D EF"), Ascii("macro "), macro}) << Hex("11 29 E0 41")
        << Cat({Hex("E0 00"), macro});
    // These 30 bytes are read back with count 0x21 = 33, which returns 31 bytes. The one trailing
    // zero shows the byte after the record was cleared too.
    const Bytes hdr = Hex("87 01 1A 84 02 00 C2 33 C4 86 4C 1D B8 0B D0 84 80 3E 13 3D 42 40 "
                          "A0 0F 32 00 E8 03 90 01");
    QTest::newRow("custom HDR -> page 14")
        << NamedList(0xE5, "hdrif", hdr) << Hex("11 21 E0 0E") << Cat({Hex("E0 00"), hdr, Zeros(1)});
    const Bytes avi = Hex("82 02 0D 6B 10 E8 68 61 00 00 00 00 00 00 00 00 00");
    QTest::newRow("custom AVI -> page 15")
        << NamedList(0xE6, "aviif", avi) << Hex("11 13 E0 0F") << Cat({Hex("E0 00"), avi});
    // These nine bytes come back followed by 22 zeros within the 31-byte read.
    const Bytes vsi = Hex("81 01 05 50 03 0C 00 20 01");
    QTest::newRow("custom VSI -> page 16")
        << NamedList(0xE8, "vsiif", vsi) << Hex("11 21 E0 10") << Cat({Hex("E0 00"), vsi, Zeros(22)});
}

void TestAppFirmware::recordIsReadBackOnItsPage() {
    QFETCH(Bytes, request);
    QFETCH(Bytes, pageRead);
    QFETCH(Bytes, reply);
    Firmware f;
    // Only the status byte is checked here. The stored contents are judged by the page read that
    // follows.
    QCOMPARE(f.send(request).at(1), uint8_t(0x00));
    QCOMPARE(Show(f.send(pageRead)), Show(reply));
}

void TestAppFirmware::edidPrepareAndBlockReads_data() {
    QTest::addColumn<Bytes>("prepare");
    QTest::addColumn<int>("which");  // 0, 1 sink; 2, 3 presented
    QTest::newRow("B5 TX0") << Hex("10 01 B5") << 0;
    QTest::newRow("B6 TX1") << Hex("10 01 B6") << 1;
    QTest::newRow("B7 RX0") << Hex("10 01 B7") << 2;
    QTest::newRow("B8 RX1") << Hex("10 01 B8") << 3;
    QTest::newRow("B4, PORT 0 active: RX0") << Hex("10 01 B4") << 2;
}

void TestAppFirmware::edidPrepareAndBlockReads() {
    QFETCH(Bytes, prepare);
    QFETCH(int, which);
    Firmware f;
    // Block byte 0 = 1 makes the B4 row prepare what RX0 presents. The other prepares name their
    // image directly.
    f.state.block[0] = 1;
    const boxsim::Edid& expected =
        which < 2 ? f.state.sinkEdid[which] : f.state.presentedEdid[which - 2];
    f.send(prepare);
    Bytes all;
    // Sixteen reads at offsets 0x00 to 0xF0 stitch together the full 256-byte image. Each read
    // must return exactly 16 bytes.
    for (int offset = 0; offset < 256; offset += 16) {
        const Bytes block = f.send({0x11, 0x10, 0xB0, static_cast<uint8_t>(offset)});
        QCOMPARE(block.size(), size_t(16));
        all.insert(all.end(), block.begin(), block.end());
    }
    QCOMPARE(Show(all), Show(Bytes(expected.begin(), expected.end())));
}

void TestAppFirmware::busyBitAfterCurrentEdidPrepare() {
    Firmware f;
    // After a B4, the next two settings reads report status 01 whatever their length (42, then
    // 64). The third read is back to 00.
    f.firmware.setBusyReadsAfterPrepare(2);
    QCOMPARE(f.send(Hex("11 2A E1")).at(1), uint8_t(0x00));
    f.send(Hex("10 01 B4"));
    QCOMPARE(f.send(Hex("11 2A E1")).at(1), uint8_t(0x01));
    QCOMPARE(f.send(Hex("11 40 E1")).at(1), uint8_t(0x01));
    QCOMPARE(f.send(Hex("11 2A E1")).at(1), uint8_t(0x00));
    // Only B4 makes the box busy.
    f.send(Hex("10 01 B7"));
    QCOMPARE(f.send(Hex("11 2A E1")).at(1), uint8_t(0x00));
    // PORT 1 [TOP] active: B4 prepares what RX1 presents.
    f.state.block[0] = 2;
    f.send(Hex("10 01 B4"));
    // Offset F0 returns the last 16 bytes, 240 to 255, of RX1's presented image.
    QCOMPARE(Show(f.send(Hex("11 10 B0 F0"))),
             Show(Bytes(f.state.presentedEdid[1].begin() + 240, f.state.presentedEdid[1].end())));
}

void TestAppFirmware::customModePresentsTheChosenTables_data() {
    QTest::addColumn<int>("mode");    // settings byte 10
    QTest::addColumn<int>("top");     // byte 12: 0 follows PORT 0
    QTest::addColumn<int>("bottom");  // byte 13
    QTest::addColumn<int>("rx0");     // table presented, or -1, -2: presentedEdid[0], [1]
    QTest::addColumn<int>("rx1");
    // In these rows, RX0 shows the table named by the bottom byte and RX1 the table named by the
    // top byte. A top of 0 makes RX1 copy RX0, and 0 or 101 in a port's own byte leaves its
    // presented image. Automix ignores both bytes.
    QTest::newRow("custom, own tables") << 3 << 9 << 4 << 4 << 9;
    QTest::newRow("custom, RX1 follows") << 3 << 0 << 5 << 5 << 5;
    QTest::newRow("custom, no such table") << 3 << 101 << 0 << -1 << -2;
    QTest::newRow("automix") << 1 << 9 << 4 << -1 << -2;
}

void TestAppFirmware::customModePresentsTheChosenTables() {
    QFETCH(int, mode);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, rx0);
    QFETCH(int, rx1);
    Firmware f;
    // Table t+1 is filled entirely with t+1, so any 16-byte slice of it identifies which table was
    // presented.
    for (size_t t = 0; t < f.state.tables.size(); ++t) f.state.tables[t].fill(static_cast<uint8_t>(t + 1));
    f.state.block[10] = static_cast<uint8_t>(mode);
    f.state.block[12] = static_cast<uint8_t>(top);
    f.state.block[13] = static_cast<uint8_t>(bottom);
    // A positive `which` is a 1-based table number, and a negative one picks
    // presentedEdid[-which-1], so -2 gives presentedEdid[1]. Bytes 32 to 47 match the reads at
    // offset 0x20.
    const auto expected = [&](int which) {
        const boxsim::Edid& e = which > 0 ? f.state.tables[static_cast<size_t>(which - 1)]
                                          : f.state.presentedEdid[static_cast<size_t>(-which - 1)];
        return Show(Bytes(e.begin() + 32, e.begin() + 48));
    };
    f.send(Hex("10 01 B7"));
    QCOMPARE(Show(f.send(Hex("11 10 B0 20"))), expected(rx0));
    f.send(Hex("10 01 B8"));
    QCOMPARE(Show(f.send(Hex("11 10 B0 20"))), expected(rx1));
    f.state.block[0] = 2;  // B4 follows the active input
    f.send(Hex("10 01 B4"));
    QCOMPARE(Show(f.send(Hex("11 10 B0 20"))), expected(rx1));
}

void TestAppFirmware::edidUploadCommitsIntoTable() {
    Firmware f;
    // tables[6] is the table that requests call 7, because request table numbers are 1-based.
    const boxsim::Edid before = f.state.tables[6];
    Bytes image;
    for (int i = 0; i < 256; ++i) image.push_back(static_cast<uint8_t>(i * 7 + 1));
    // Thirty-two writes at offsets 0, 8 up to 248 cover all 256 bytes, and the largest offset
    // still fits in one byte.
    for (int i = 0; i < 32; ++i) {
        Bytes write = {0x10, 0x08, 0xB0, 0x07, static_cast<uint8_t>(8 * i)};
        write.insert(write.end(), image.begin() + 8 * i, image.begin() + 8 * i + 8);
        QCOMPARE(Show(f.send(write)), QString("B0 00"));
    }
    // Nothing lands before the commit, and a commit of another table leaves both.
    QVERIFY(f.state.tables[6] == before);
    QCOMPARE(Show(f.send(Hex("10 08 B1 08"))), QString("B1 00"));
    QVERIFY(f.state.tables[6] == before);
    QCOMPARE(Show(f.send(Hex("10 08 B1 07"))), QString("B1 00"));
    QCOMPARE(Show(Bytes(f.state.tables[6].begin(), f.state.tables[6].end())), Show(image));
    // Table 100 is the last one.
    QCOMPARE(Show(f.send(Hex("10 08 B0 64 F8 01 02 03 04 05 06 07 08"))), QString("B0 00"));
    QCOMPARE(Show(f.send(Hex("10 08 B1 64"))), QString("B1 00"));
    QCOMPARE(f.state.tables[99][255], uint8_t(0x08));
}

void TestAppFirmware::hotPlugAndFactoryReset() {
    Firmware f;
    const auto factoryBlock = f.state.block;
    const auto factoryTable = f.state.tables[0];
    // Setting id 0x3E with value 1 counts one hot-plug and leaves every settings byte as it was.
    QCOMPARE(Show(f.send(Hex("10 04 E0 3E 01"))), QString("E0 00"));
    QCOMPARE(f.firmware.hotPlugCount(), 1);
    QVERIFY(f.state.block == factoryBlock);

    f.send(Hex("10 04 E0 19 04"));
    f.state.block[3] = 0x01;  // the slide switch moved meanwhile
    f.send(Hex("10 08 B0 01 00 01 02 03 04 05 06 07 08"));
    f.send(Hex("10 08 B1 01"));

    // The reset values act as bits: 02 resets settings, 01 resets tables, and 03 resets both. A
    // settings reset keeps the switch byte 3 and leaves the uploaded table 1 untouched.
    QCOMPARE(Show(f.send(Hex("10 04 E0 3F 02"))), QString("E0 00"));  // settings only
    QCOMPARE(f.state.block[0], factoryBlock[0]);
    QCOMPARE(f.state.block[3], uint8_t(0x01));
    QVERIFY(f.state.tables[0] != factoryTable);
    QCOMPARE(Show(f.send(Hex("10 04 E0 3F 01"))), QString("E0 00"));  // EDID tables
    QVERIFY(f.state.tables[0] == factoryTable);

    f.send(Hex("10 04 E0 19 04"));
    f.send(Hex("10 08 B0 01 00 01 02 03 04 05 06 07 08"));
    f.send(Hex("10 08 B1 01"));
    QCOMPARE(Show(f.send(Hex("10 04 E0 3F 03"))), QString("E0 00"));  // both
    QCOMPARE(f.state.block[0], factoryBlock[0]);
    QVERIFY(f.state.tables[0] == factoryTable);
}

void TestAppFirmware::malformedGetsNoReplyAndChangesNothing_data() {
    QTest::addColumn<Bytes>("request");
    QTest::newRow("empty") << Bytes{};
    QTest::newRow("two bytes") << Hex("11 40");
    QTest::newRow("unknown direction") << Hex("12 40 E0 00");
    QTest::newRow("unknown read opcode") << Hex("11 02 C3 00");
    QTest::newRow("unknown write opcode") << Hex("10 01 C3");
    // Pages 24 and 64 are rejected, though pages 23 and 65 answer in answersEachRequest.
    QTest::newRow("page 24") << Hex("11 40 E0 18");
    QTest::newRow("page 64") << Hex("11 40 E0 40");
    QTest::newRow("page 66") << Hex("11 40 E0 42");
    // Read counts outside 1 to 64 are rejected, because the count includes the two header bytes of
    // the reply.
    QTest::newRow("page count 65") << Hex("11 41 E0 00");
    QTest::newRow("page count 0") << Hex("11 00 E0 00");
    QTest::newRow("page read, 5 bytes") << Hex("11 40 E0 00 00");
    QTest::newRow("settings read, 4 bytes") << Hex("11 40 E1 00");
    QTest::newRow("settings count 65") << Hex("11 41 E1");
    QTest::newRow("setting, 4 bytes") << Hex("10 04 E0 19");
    QTest::newRow("setting id 49") << Hex("10 04 E0 31 01");
    QTest::newRow("setting id 60") << Hex("10 04 E0 3C 01");
    QTest::newRow("setting id 0") << Hex("10 04 E0 00 01");
    QTest::newRow("block, 39 bytes") << Cat({Hex("10 28 E2"), Zeros(39)});
    QTest::newRow("byte list, wrong name") << NamedList(0xE5, "aviif", Hex("87 01"));
    // The count byte says 03, but only two data bytes follow.
    QTest::newRow("byte list, n too large") << Hex("10 08 E5 68 64 72 69 66 03 87 01");
    QTest::newRow("scaler, wrong name") << Cat({Hex("10 17 E7"), Ascii("param 2"), Zeros(16)});
    QTest::newRow("scaler, short") << Cat({Hex("10 16 E7"), Ascii("param 0"), Zeros(15)});
    QTest::newRow("OSD text, 41 characters") << Cat({Hex("10 37 EC"), Ascii("osdtext "), Hex("29 01 00 00 00 00"), Zeros(41)});
    // The character count says 03, but only two characters follow.
    QTest::newRow("OSD text, count mismatch") << Hex("10 10 EC 6F 73 64 74 65 78 74 20 03 03 00 14 00 14 41 42");
    QTest::newRow("RS232, no trailing zero") << Hex("10 02 F0 21 01");
    QTest::newRow("prepare, 4 bytes") << Hex("10 01 B5 00");
    // Offset F1 plus 16 would read byte 256, past the end of the image.
    QTest::newRow("EDID read past the end") << Hex("11 10 B0 F1");
    // An EDID read must ask for 16 bytes, so a count of 8 is rejected.
    QTest::newRow("EDID read, count 8") << Hex("11 08 B0 00");
    QTest::newRow("EDID write, table 0") << Hex("10 08 B0 00 00 01 02 03 04 05 06 07 08");
    QTest::newRow("EDID write, table 101") << Hex("10 08 B0 65 00 01 02 03 04 05 06 07 08");
    // Offset 3 is rejected, while the upload test's offsets are all multiples of eight.
    QTest::newRow("EDID write, offset 3") << Hex("10 08 B0 01 03 01 02 03 04 05 06 07 08");
    QTest::newRow("EDID commit, table 0") << Hex("10 08 B1 00");
    QTest::newRow("PCB query, operand 1") << Hex("11 02 B9 01");
    // Sixty-two data bytes plus three header bytes make a 65-byte request, which is rejected
    // whatever its contents.
    QTest::newRow("65 bytes") << Cat({Hex("10 3E E5 68 64 72 69 66 38"), Zeros(56)});
    // This request differs from the one in bootModeRequest only in the final character of the
    // phrase.
    Bytes boot = Cat({Hex("00 16 A8 00 00 15"), Ascii("QUELTA-BOOT-REQ?"), Zeros(10)});
    QTest::newRow("boot-mode request, wrong phrase") << boot;
}

void TestAppFirmware::malformedGetsNoReplyAndChangesNothing() {
    QFETCH(Bytes, request);
    Firmware f;
    const BoxState before = f.state;
    QVERIFY(f.send(request).empty());
    QVERIFY(f.last.kind == Outcome::Kind::Malformed);
    // A malformed outcome must also carry a non-empty note explaining the rejection.
    QVERIFY(!f.last.note.empty());
    QVERIFY(f.state.block == before.block);
    QVERIFY(f.state.pages == before.pages);
    QVERIFY(f.state.tables == before.tables);
}

void TestAppFirmware::bootModeRequest() {
    Firmware f;
    const Bytes request = Cat({Hex("00 16 A8 00 00 15"), Ascii("QUELTA-BOOT-REQ!"), Zeros(10)});
    // The six header bytes, the 16-byte phrase and ten zeros must add up to exactly 32.
    QCOMPARE(request.size(), size_t(32));
    QCOMPARE(Show(f.send(request)), QString("A8 00"));
    QVERIFY(f.last.kind == Outcome::Kind::EnterBootloader);
}

// This supplies main() without a GUI application. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAppFirmware)
#include "test_app_firmware.moc"
