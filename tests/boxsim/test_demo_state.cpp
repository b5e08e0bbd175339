// The built-in demo box must be plausible and self-consistent: whatever the
// programs decode from it must decode.
#include <QtTest>

#include <set>

#include "boxsim/demo_state.h"

using boxsim::BoxState;
using boxsim::Edid;

namespace {

// Sums the bytes modulo 256. A block whose bytes, checksum included, come to 0 passes.
unsigned Sum(const uint8_t* bytes, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += bytes[i];
    return sum % 256;
}

// The zero-terminated text at a page's data position (reply byte - 2).
QByteArray TextAt(const BoxState& s, unsigned page, size_t at) {
    const char* text = reinterpret_cast<const char*>(s.pages[page].data() + at);
    // qstrnlen stops at the end of the page data, so text without a terminator ends there. `at`
    // must lie below kPageDataSize.
    return QByteArray(text, static_cast<int>(qstrnlen(text, boxsim::kPageDataSize - at)));
}

QByteArray MonitorName(const Edid& edid) {
    // Walks the four 18-byte descriptors of the base EDID block, at 54, 72, 90 and 108. A
    // descriptor with zeros in bytes 0 and 1 and tag 0xFC holds the monitor name.
    for (size_t d = 54; d < 126; d += 18) {
        if (edid[d] == 0 && edid[d + 1] == 0 && edid[d + 3] == 0xFC) {
            QByteArray name(reinterpret_cast<const char*>(edid.data() + d + 5), 13);
            // The 13 name bytes end at the first newline. If there is none, left(-1) keeps all 13.
            return name.left(name.indexOf('\n'));
        }
    }
    return {};
}

void VerifyEdid(const Edid& edid) {
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    QVERIFY(std::equal(header, header + 8, edid.begin()));
    // Byte 126 says one extension follows. Byte 128 is that block's tag, 0x02 for a CTA extension.
    QCOMPARE(edid[126], uint8_t(1));
    QCOMPARE(edid[128], uint8_t(0x02));
    // Each of the two 128-byte blocks must sum to zero.
    QCOMPARE(Sum(edid.data(), 128), 0u);
    QCOMPARE(Sum(edid.data() + 128, 128), 0u);
}

}  // namespace

class TestDemoState : public QObject {
    Q_OBJECT

private slots:
    void firmwareAndStatusTexts();
    void infoframesHaveTheirHeadersAndChecksums_data();
    void infoframesHaveTheirHeadersAndChecksums();
    void masteringMetadataIsRealLooking_data();
    void masteringMetadataIsRealLooking();
    void edidsAreValid();
    void dolbyVisionBlockIsTheSinks();
    void recordsHoldKnownCodes();
    void settingsHoldKnownValues();
};

void TestDemoState::firmwareAndStatusTexts() {
    const BoxState s = boxsim::DemoState();
    const QByteArray firmware = TextAt(s, 0, 0);
    QVERIFY(firmware.startsWith("FW"));
    // At most 25 bytes of text fit, because the firmware page's 27-byte reply begins with echo and
    // status.
    QVERIFY(firmware.size() <= 25);
    // Inputs and outputs from reply byte 6, audio from 2, sinks from 10.
    for (unsigned page : {1u, 2u, 5u, 6u}) QVERIFY(!TextAt(s, page, 4).isEmpty());
    for (unsigned page : {3u, 4u}) QVERIFY(!TextAt(s, page, 0).isEmpty());
    // The sink names on pages 7 and 8 must match the names in the two sink EDIDs.
    QCOMPARE(TextAt(s, 7, 8), MonitorName(s.sinkEdid[0]));
    QCOMPARE(TextAt(s, 8, 8), MonitorName(s.sinkEdid[1]));
    QVERIFY(s.pcbRevision != 0);
}

// Page, type, version, and the most bytes its read shows.
void TestDemoState::infoframesHaveTheirHeadersAndChecksums_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("room");
    QTest::newRow("14 custom HDR") << 14 << 0x87 << 1 << 31;
    QTest::newRow("15 custom AVI") << 15 << 0x82 << 2 << 17;
    QTest::newRow("16 custom VSI") << 16 << 0x81 << 1 << 31;
    QTest::newRow("17 SPD") << 17 << 0x83 << 1 << 31;
    QTest::newRow("18 AVI") << 18 << 0x82 << 2 << 17;
    QTest::newRow("19 audio") << 19 << 0x84 << 1 << 31;
    QTest::newRow("20 HDR") << 20 << 0x87 << 1 << 31;
    QTest::newRow("21 HVS") << 21 << 0x81 << 1 << 31;
    QTest::newRow("23 HFV") << 23 << 0x81 << 1 << 31;
}

void TestDemoState::infoframesHaveTheirHeadersAndChecksums() {
    QFETCH(int, page);
    QFETCH(int, type);
    QFETCH(int, version);
    QFETCH(int, room);
    const BoxState s = boxsim::DemoState();
    const uint8_t* frame = s.pages[static_cast<size_t>(page)].data();
    QCOMPARE(int(frame[0]), type);
    QCOMPARE(int(frame[1]), version);
    QVERIFY(frame[2] + 4 <= room);
    // The checksum covers the type, version and length bytes, the checksum byte itself and the
    // payload, so frame[2] + 4 bytes in all. An AVI frame of length 13 fills 17 bytes, exactly the
    // room its read shows.
    QCOMPARE(Sum(frame, frame[2] + 4u), 0u);
}

// The primaries must match a mastering target row (green, blue, red), the
// white point D65.
void TestDemoState::masteringMetadataIsRealLooking_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("20 received") << 20;
    QTest::newRow("14 custom") << 14;
}

void TestDemoState::masteringMetadataIsRealLooking() {
    QFETCH(int, page);
    const std::set<std::vector<unsigned>> targets = {
        {13250, 34500, 7500, 3000, 34000, 16000},
        {8500, 39850, 6550, 2300, 35400, 14600},
        {15000, 30000, 7500, 3000, 32000, 16500},
    };
    const BoxState s = boxsim::DemoState();
    const uint8_t* f = s.pages[static_cast<size_t>(page)].data();
    // Values are 16-bit, low byte first.
    auto value = [&](int at) { return unsigned(f[at] | f[at + 1] << 8); };
    // The length is 26. Payload byte 1 sits at offset 4, after the checksum at 3, and must be 0 to
    // 3.
    QCOMPARE(int(f[2]), 26);
    QVERIFY(f[4] <= 3);
    std::vector<unsigned> primaries;
    // Six values from offset 6 hold three x,y pairs in units of 0.00002. 13250 is 0.265.
    for (int at = 6; at < 18; at += 2) primaries.push_back(value(at));
    QVERIFY(targets.count(primaries) == 1);
    // 0.3127 / 0.00002 = 15635 and 0.3290 / 0.00002 = 16450, the D65 white point.
    QCOMPARE(value(18), 15635u);
    QCOMPARE(value(20), 16450u);
    const unsigned maxLum = value(22), minLum = value(24), maxCll = value(26), maxFall = value(28);
    // The minimum luminance counts in units of 0.0001 and the maximum in whole units, so they are
    // compared after scaling.
    QVERIFY(maxLum >= 100 && minLum > 0 && minLum * 0.0001 < maxLum);
    QVERIFY(maxFall <= maxCll && maxCll <= maxLum);
}

void TestDemoState::edidsAreValid() {
    const BoxState s = boxsim::DemoState();
    for (const Edid& e : s.sinkEdid) VerifyEdid(e);
    for (const Edid& e : s.presentedEdid) VerifyEdid(e);
    for (const Edid& e : s.tables) VerifyEdid(e);
}

// Page 13 from reply byte 2: header (tag 7, length 14), extended tag 1,
// version 1 in bits 7-5 of reply byte 7; and the sink behind TX0 declares it.
void TestDemoState::dolbyVisionBlockIsTheSinks() {
    const BoxState s = boxsim::DemoState();
    const uint8_t* block = s.pages[13].data();
    QCOMPARE(block[0] >> 5, 7);
    QCOMPARE(block[0] & 0x1F, 14);
    QCOMPARE(block[1], uint8_t(1));
    QCOMPARE(block[5] >> 5, 1);
    const Edid& sink = s.sinkEdid[0];
    // The whole 15-byte block, header plus 14, must appear in the sink's extension block at 128
    // and up.
    const auto found = std::search(sink.begin() + 128, sink.end(), block, block + 15);
    QVERIFY(found != sink.end());
}

void TestDemoState::recordsHoldKnownCodes() {
    const BoxState s = boxsim::DemoState();
    const std::set<int> colourSpaces = {0x23, 0x02, 0x06, 0x12, 0x18, 0x09, 0x0F, 0x1B, 0x21};
    const std::set<int> deepColours = {6, 1, 3, 4, 5};
    for (unsigned page : {9u, 10u}) {
        // Pages 9 and 10 each hold four 4-byte groups: two flags of 0 or 1, then a colour-space
        // code and a deep-colour code from the sets above.
        for (int g = 0; g < 4; ++g) {
            const uint8_t* group = s.pages[page].data() + 4 * g;
            QVERIFY(group[0] <= 1 && group[1] <= 1);
            QVERIFY(colourSpaces.count(group[2]) == 1);
            QVERIFY(deepColours.count(group[3]) == 1);
        }
    }
    // Port 1's 1080p groups have no 4:2:0 items.
    for (int g : {2, 3}) {
        const uint8_t cs = s.pages[10][static_cast<size_t>(4 * g + 2)];
        QVERIFY(cs != 0x1B && cs != 0x21);
    }
    const uint8_t* text = s.pages[12].data();
    QVERIFY(text[0] >= 1 && text[0] <= 40);
    // Page 12's first byte gives the length of the text that starts at offset 6, from 1 to 40.
    QCOMPARE(TextAt(s, 12, 6).size(), int(text[0]));
    const uint8_t* macro = s.pages[boxsim::kMacroPage].data();
    QVERIFY(macro[1] <= 3);
    // Six 4-byte records start at offset 3. Their bytes 0 and 3 are bounded by 2 and by 22.
    for (int r = 0; r < 6; ++r) QVERIFY(macro[3 + 4 * r] <= 2 && macro[6 + 4 * r] < 22);
    QVERIFY(macro[27] < 22);
    QVERIFY(macro[28] >= 1 && macro[28] <= 60);
    for (int i = 29; i <= 38; ++i) QVERIFY(macro[i] < 22);
}

void TestDemoState::settingsHoldKnownValues() {
    // Each check bounds one byte of the demo settings block to the values allowed for it.
    const auto b = boxsim::DemoState().block;
    QVERIFY(b[0] >= 1 && b[0] <= 4);
    QVERIFY(b[3] >= 1 && b[3] <= 3);
    QVERIFY(b[6] >= 1 && b[6] <= 3);
    QVERIFY(b[7] >= 1 && b[7] <= 2);
    QVERIFY(b[44] <= 2);
    QVERIFY(b[10] >= 1 && b[10] <= 5);
    QVERIFY(b[13] >= 1 && b[13] <= 100);
    QVERIFY(b[12] <= 100);
    QVERIFY(b[14] >= 1 && b[14] <= 5);
    QVERIFY(std::set<int>({8, 0, 3, 2}).count(b[26]) == 1);
    QVERIFY(std::set<int>({8, 4, 6, 7}).count(b[27]) == 1);
    QVERIFY(std::set<int>({8, 4, 5, 6, 7}).count(b[28]) == 1);
    QVERIFY(b[42] <= 3);
}

QTEST_GUILESS_MAIN(TestDemoState)
#include "test_demo_state.moc"
