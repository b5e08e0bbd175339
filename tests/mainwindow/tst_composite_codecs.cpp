// The codecs of the composite senders: the hex byte list parse, the named
// requests, the HDR infoframe builder and the records, as tables of bytes.
#include <QtTest>

#include <cstring>
#include <vector>

#include "mainwindow/hdr_infoframe.h"
#include "mainwindow/hex_byte_list.h"
#include "mainwindow/record_encoders.h"

using Bytes = std::vector<uint8_t>;
// Registering Bytes and HexTextLimits lets QTest data columns carry them; QFETCH needs each column
// type known to the meta-type system.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(HexTextLimits)

namespace {

// The windows of the senders: L + 1 from 6, and their largest lists.
constexpr HexTextLimits k31Bytes = {6, 93, 31, '\r'};
// Each second field is three times the third, one "xx:" per byte: 31 × 3 = 93, 17 × 3 = 51, 16 × 3
// = 48. The first field is the least text length plus one: "ef:36" gives 5 + 1 = 6 and passes
// k16Values, while "40" gives 3 and is refused.
constexpr HexTextLimits k17Bytes = {6, 51, 17, '\r'};
constexpr HexTextLimits k16Values = {6, 48, 16, '\r'};
// kRs232 has no lower bound, so a lone "21" passes, and its end marker is '\0' where the others
// use '\r'.
constexpr HexTextLimits kRs232 = {0, 48, 16, '\0'};

// A list of `n` bytes that runs through every digit.
Bytes Pattern(size_t n) {
    // i = 0, 1, 2 give 0x3D, 0x84, 0xCB; at i = 3 the uint8_t cast wraps 0x112 to 0x12, so sums
    // past 0xFF stay bytes.
    Bytes bytes;
    for (size_t i = 0; i < n; ++i)
        bytes.push_back(uint8_t(0x3D + 0x47 * i));
    return bytes;
}

// Writes the bytes as colon-joined pairs of hex digits; or-ing 0x100 forces three digits so that
// mid(1) keeps two with any leading zero, 0x05 becoming "105" and then "05".
QByteArray ListText(const Bytes& bytes, bool upper) {
    QByteArray text;
    for (size_t i = 0; i < bytes.size(); ++i)
        text += (i ? ":" : "") + QByteArray::number(bytes[i] | 0x100, 16).mid(1);
    return upper ? text.toUpper() : text;
}

// Narrows each int to a byte so that byte lists can be written as plain literals.
Bytes Of(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes)
        out.push_back(uint8_t(b));
    return out;
}

}  // namespace

class TestCompositeCodecs : public QObject {
    Q_OBJECT

private slots:
    void senderText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<HexTextLimits>("limits");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<int>("notHexAt");  // the pair a refusal names, or -1

        // Every length from 2 to 31, in both letter cases, must parse back to the same bytes under
        // the 31-byte window, 60 rows in all.
        for (size_t n = 2; n <= 31; ++n)
            for (bool upper : {false, true})
                QTest::addRow("%zu bytes, %s", n, upper ? "upper case" : "lower case")
                    << ListText(Pattern(n), upper) << k31Bytes << false << Pattern(n) << -1;

        QTest::newRow("CEC start-up text") << QByteArray("ef:36") << k16Values << false << Of({0xEF, 0x36}) << -1;
        // "40" is refused on length alone, while the same kind of lone pair passes under kRs232 in
        // "RS232 single value".
        QTest::newRow("one value: count 3") << QByteArray("40") << k16Values << true << Bytes() << -1;
        QTest::newRow("two bytes short: count 5") << QByteArray("ab:c") << k16Values << true << Bytes() << -1;
        QTest::newRow("16 values") << ListText(Pattern(16), false) << k16Values << false << Pattern(16) << -1;
        // 17 values exceed the 16 that k16Values allows; under k17Bytes 17 pass and 18 do not.
        QTest::newRow("17 values") << ListText(Pattern(17), false) << k16Values << true << Bytes() << -1;
        QTest::newRow("17 bytes") << ListText(Pattern(17), true) << k17Bytes << false << Pattern(17) << -1;
        QTest::newRow("18 bytes") << ListText(Pattern(18), true) << k17Bytes << true << Bytes() << -1;
        QTest::newRow("32 bytes") << ListText(Pattern(32), false) << k31Bytes << true << Bytes() << -1;
        QTest::newRow("empty") << QByteArray() << k31Bytes << true << Bytes() << -1;
        // The 250 characters hold no bad pair and the refusal names none (-1), so the text is
        // turned down for its length before any digit is judged.
        QTest::newRow("cut at 199 characters") << QByteArray(250, 'a') << k31Bytes << true << Bytes() << -1;

        // The walk stops at the first ":" without another three places on;
        // what follows is not read, whatever it holds.
        QTest::newRow("three digits") << QByteArray("aa:bbb:cc:dd") << k31Bytes << false << Of({0xAA, 0xBB}) << -1;
        // No colon follows the first pair, so the walk ends after one byte and "cde" is never
        // looked at.
        QTest::newRow("no colon") << QByteArray("abcde") << k31Bytes << false << Of({0xAB}) << -1;
        QTest::newRow("not read: zz") << QByteArray("aa:bbb:zz") << k31Bytes << false << Of({0xAA, 0xBB}) << -1;
        // The first byte is the pair just in front of the first colon, here "ab" at 2, so the "zz"
        // ahead of it is skipped.
        QTest::newRow("not read: in front of the first byte") << QByteArray("zzab:cd") << k31Bytes << false
                                                              << Of({0xAB, 0xCD}) << -1;

        // A byte read from a character that is no hex digit: the refusal
        // names where; a ":" read as a digit is a fault of form.
        QTest::newRow("zz and qq") << QByteArray("5f:36:zz:qq") << k16Values << true << Bytes() << 6;
        // The position given is where the bad pair starts, and only the first such pair is named:
        // "5f:36:zz:qq" names 6, not the "qq" at 9.
        QTest::newRow("G, first byte") << QByteArray("gg:00") << k31Bytes << true << Bytes() << 0;
        QTest::newRow("G upper case, last byte") << QByteArray("00:01:0G") << k31Bytes << true << Bytes() << 6;
        QTest::newRow("letter O for a zero") << QByteArray("87:O1:1a") << k31Bytes << true << Bytes() << 3;
        QTest::newRow("blank") << QByteArray(" 1:00") << k31Bytes << true << Bytes() << 0;
        QTest::newRow("Latin-1 letter") << QByteArray("aa:\xe9" "b") << k31Bytes << true << Bytes() << 3;
        // The pair in front of the colon at 4 starts at 2, so "xc" is judged and refused there,
        // unlike "zzab:cd", whose skipped "zz" never counts.
        QTest::newRow("in front of the first colon") << QByteArray("abxc:de") << k31Bytes << true << Bytes() << 2;
        QTest::newRow("colons read as digits") << QByteArray("ab:::cd") << k31Bytes << true << Bytes() << -1;
        // After the colon at 5 the last pair would be "c" plus the end marker, so the text is
        // refused with no position named.
        QTest::newRow("last digit and the carriage return") << QByteArray("aa:bb:c") << k31Bytes << true
                                                            << Bytes() << -1;
        QTest::newRow("last digit and the zero") << QByteArray("aa:b") << kRs232 << true << Bytes() << -1;
        QTest::newRow("RS232 z") << QByteArray("2z") << kRs232 << true << Bytes() << 0;

        // Texts whose parse would reach outside them.
        QTest::newRow("first colon at 0") << QByteArray(":aa:bb") << k31Bytes << true << Bytes() << -1;
        // With the first colon at 1, the pair in front of it would start at -1, before the text,
        // so the parse refuses instead of reading it.
        QTest::newRow("first colon at 1") << QByteArray("a:bb:cc") << k31Bytes << true << Bytes() << -1;
        QTest::newRow("trailing colon") << QByteArray("aa:bb:") << k31Bytes << true << Bytes() << -1;
        QTest::newRow("trailing colons") << QByteArray("ab:::") << k31Bytes << true << Bytes() << -1;
        QTest::newRow("RS232 empty") << QByteArray() << kRs232 << true << Bytes() << -1;
        QTest::newRow("RS232 one character") << QByteArray("2") << kRs232 << true << Bytes() << -1;
        QTest::newRow("RS232 colon") << QByteArray(":") << kRs232 << true << Bytes() << -1;

        // A run of colons reads bytes from colons.
        QTest::newRow("16 bytes from colons") << QByteArray("ab" + QByteArray(17, ':') + "cd") << k16Values << true
                                              << Bytes() << -1;
        // Ten bytes in 29 characters, well inside kRs232's limits.
        QTest::newRow("RS232 start-up text") << QByteArray("21:89:01:50:4d:50:4d:30:43:0a") << kRs232 << false
                                             << Of({0x21, 0x89, 0x01, 0x50, 0x4D, 0x50, 0x4D, 0x30, 0x43, 0x0A}) << -1;
        QTest::newRow("RS232 single value") << QByteArray("21") << kRs232 << false << Of({0x21}) << -1;
        // kRs232 allows at most 16 values, like k16Values.
        QTest::newRow("RS232 17 values") << ListText(Pattern(17), false) << kRs232 << true << Bytes() << -1;
    }
    // at starts at 99 so that the comparison shows ParseSenderText writes it on every path,
    // success included, where every row expects -1.
    void senderText() {
        QFETCH(QByteArray, text);
        QFETCH(HexTextLimits, limits);
        QFETCH(bool, refused);
        QFETCH(Bytes, bytes);
        QFETCH(int, notHexAt);
        qsizetype at = 99;
        const auto parsed = ParseSenderText(text, limits, &at);
        // parsed converts to false on a refusal, so !parsed must match the refused column.
        QCOMPARE(!parsed, refused);
        QCOMPARE(int(at), notHexAt);
        if (parsed)
            QCOMPARE(*parsed, bytes);
    }

    // A refusal quotes the pair as typed, on one line, never half a character.
    void typedPair_data() {
        // at is the index where the named pair starts; the quote covers that pair as the user
        // typed it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("letters") << QString("5f:36:zz:qq") << 6 << QString("zz");
        // Characters outside Latin-1 are kept as typed, not escaped.
        QTest::newRow("not Latin-1") << QString("aa:\u20acb") << 3 << QString("\u20acb");
        // Control characters become \x escapes with two lower-case hex digits, so the quote stays
        // on one line: the newline becomes "\x0a".
        QTest::newRow("line break") << QString("aa:b\n") << 3 << QString("b\\x0a");
        QTest::newRow("tab and C1 control") << QString("\t\u0085") << 0 << QString("\\x09\\x85");
        // A quote mark and a backslash each get a backslash in front, so the quoted text reads
        // back without ambiguity.
        QTest::newRow("quote and backslash") << QString("\"\\:00") << 0 << QString("\\\"\\\\");
        const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");
        // The smiley is a surrogate pair, two UTF-16 units, so a pair starting at 0 takes "a" and
        // both halves rather than cutting the smiley in two.
        QTest::newRow("first half of a pair") << "a" + smile << 0 << "a" + smile;
        // Index 1 lands on the smiley's second half; the quote backs up to take its first half
        // too.
        QTest::newRow("second half of a pair") << smile + "b:00" << 1 << smile + "b";
        // Only one character remains from index 1, so the quote is just "b".
        QTest::newRow("at the end") << QString("ab") << 1 << QString("b");
    }
    void typedPair() {
        QFETCH(QString, text);
        QFETCH(int, at);
        QFETCH(QString, quoted);
        QCOMPARE(TypedPair(text, at), quoted);
    }

    // The parse reads nothing past the end marker: the text lies at the very
    // end of its allocation, so a read beyond it is an overflow.
    void parseStaysInsideItsText_data() {
        // bytes is the count ParseHexByteList returns; every refused text gives 0.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("two bytes") << QByteArray("aa:bb\r") << 2;
        // Unlike the texts given to ParseSenderText, these carry the '\r' marker themselves.
        QTest::newRow("digit then marker") << QByteArray("aa:b\r") << 0;
        QTest::newRow("colon three before the end") << QByteArray("aa:bb:c\r") << 0;
        QTest::newRow("colon three before the end, whole byte") << QByteArray("aa:bb:cc\r") << 3;
        QTest::newRow("short") << QByteArray("a\r") << 0;
        QTest::newRow("trailing colon") << QByteArray("aa:\r") << 0;
        QTest::newRow("colon at 1") << QByteArray("a:bb\r") << 0;
        QTest::newRow("colons only") << QByteArray(150, ':') + "\r" << 0;
        // 99 "ab:" groups plus "cd" make 100 bytes, which pass; one group more makes 101, and the
        // count falls to 0.
        QTest::newRow("100 bytes") << QByteArray("ab:").repeated(99) + "cd\r" << 100;
        QTest::newRow("101 bytes") << QByteArray("ab:").repeated(100) + "cd\r" << 0;
    }
    void parseStaysInsideItsText() {
        QFETCH(QByteArray, text);
        QFETCH(int, bytes);
        // Copying into a vector sized to the text drops the spare terminating byte a QByteArray
        // keeps after its data, so nothing readable lies past the marker.
        std::vector<char> exact(text.begin(), text.end());
        // The output is prefilled with 0xEE over the whole kHexByteListArea the parse may write.
        std::vector<uint8_t> out(kHexByteListArea, 0xEE);
        QCOMPARE(int(ParseHexByteList(exact.data(), out.data(), exact.size())), bytes);
    }

    void copyInputText() {
        char destination[kInputTextSize];
        // Filling with 'x' first shows that CopyInputText writes its own terminator, since
        // QByteArray(destination) stops at the first zero byte.
        std::memset(destination, 'x', sizeof destination);
        CopyInputText(destination, QByteArray(250, 'a').constData());
        QCOMPARE(QByteArray(destination), QByteArray(199, 'a'));
        // The second copy, over the same buffer, must end after five characters, so the terminator
        // is written again and the older 'a's are cut off.
        CopyInputText(destination, "ef:36");
        QCOMPARE(QByteArray(destination), QByteArray("ef:36"));
    }

    void requests() {
        // The second byte counts what follows the code byte: 5 name letters + the count 0x02 + 2
        // list bytes = 8. The name goes out as its ASCII letters.
        QCOMPARE(ByteListRequest(0xEA, "cecif", Of({0xEF, 0x36})),
                 Of({0x10, 0x08, 0xEA, 0x63, 0x65, 0x63, 0x69, 0x66, 0x02, 0xEF, 0x36}));
        // The same count rule gives 0x02 for the 0x21 and the trailing 0x00 after the code 0xF0.
        QCOMPARE(Rs232Request(Of({0x21})), Of({0x10, 0x02, 0xF0, 0x21, 0x00}));
        const uint8_t record[] = {0x02, 0x03, 0x00, 0x14, 0x00, 0x14, 0x41, 0x42};
        // Here 8 name letters, the blank included, and 8 record bytes give 0x10; the record is the
        // one osdTextRecord builds for "AB".
        QCOMPARE(NamedRequest(0xEC, "osdtext ", record, sizeof record),
                 Of({0x10, 0x10, 0xEC, 0x6F, 0x73, 0x64, 0x74, 0x65, 0x78, 0x74, 0x20, 0x02, 0x03, 0x00, 0x14,
                     0x00, 0x14, 0x41, 0x42}));
    }

    void hdrInfoframe_data() {
        QTest::addColumn<HdrGenerator>("generator");
        QTest::addColumn<Bytes>("frame");
        // The last four fields appear little-endian at the end of the frame: 4000 as A0 0F, 0.005
        // scaled to 50 as 32 00, 1000 as E8 03 and 400 as 90 01.
        const HdrGenerator defaults{0, 0, 4000, 0.005, 1000, 400};
        QTest::newRow("form defaults")
            << defaults
            << Of({0x87, 0x01, 0x1A, 0x5B, 0x00, 0x00, 0x98, 0x3A, 0x30, 0x75, 0x4C, 0x1D, 0xB8, 0x0B, 0x00,
                   0x7D, 0x74, 0x40, 0x13, 0x3D, 0x42, 0x40, 0xA0, 0x0F, 0x32, 0x00, 0xE8, 0x03, 0x90, 0x01});
        QTest::newRow("BT 2020, ST 2084, extremes")
            << HdrGenerator{2, 1, 65535, 6.5535, 0, 65535}
            << Of({0x87, 0x01, 0x1A, 0x30, 0x02, 0x00, 0x34, 0x21, 0xAA, 0x9B, 0x96, 0x19, 0xFC, 0x08, 0x48,
                   0x8A, 0x08, 0x39, 0x13, 0x3D, 0x42, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF});
        QTest::newRow("DCI P3, HLG, 0.0003")
            << HdrGenerator{3, 2, 0, 0.0003, 1, 0}
            << Of({0x87, 0x01, 0x1A, 0x08, 0x03, 0x00, 0xC2, 0x33, 0xC4, 0x86, 0x4C, 0x1D, 0xB8, 0x0B, 0xD0,
                   0x84, 0x80, 0x3E, 0x13, 0x3D, 0x42, 0x40, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00});
        // With every value zero and -1 in the second field, the payload is all zero, so the check
        // byte alone balances the header: 0x87 + 0x01 + 0x1A = 0xA2, and 0x100 - 0xA2 = 0x5E.
        QTest::newRow("no primaries chosen")
            << HdrGenerator{0, -1, 0, 0, 0, 0}
            << Of({0x87, 0x01, 0x1A, 0x5E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    void hdrInfoframe() {
        QFETCH(HdrGenerator, generator);
        QFETCH(Bytes, frame);
        const auto built = CreateHdrInfoframe(generator);
        QCOMPARE(Bytes(built.begin(), built.end()), frame);
        // Summing all 30 bytes, the check byte included, must give a multiple of 256 in every row.
        unsigned sum = 0;
        for (uint8_t b : built)
            sum += b;
        QCOMPARE(sum % 256, 0u);
    }

    void scaleParamRecord() {
        // Colour-space and deep-colour codes per combo index.
        const int colourSpace[] = {0x23, 0x02, 0x06, 0x12, 0x18, 0x09, 0x0F, 0x1B, 0x21};
        // Index 0 of each table is the default that a value-initialised group encodes: 0x23 and 6.
        const int deepColour[] = {6, 1, 3, 4, 5};
        for (int cs = 0; cs < 9; ++cs) {
            for (int dc = 0; dc < 5; ++dc) {
                // Value-initialised groups encode as 00 00 23 06, so only group 2, bytes 8 to 11,
                // changes with cs and dc.
                std::array<ScaleGroup, 4> groups{};
                groups[2] = {true, 1, cs, dc};
                const auto record = EncodeScaleParamRecord(groups, std::nullopt);
                QVERIFY(record);
                const Bytes expected = Of({0x00, 0x00, 0x23, 0x06, 0x00, 0x00, 0x23, 0x06, 0x01, 0x01,
                                           colourSpace[cs], deepColour[dc], 0x00, 0x00, 0x23, 0x06});
                QCOMPARE(Bytes(record->begin(), record->end()), expected);
            }
        }
        std::array<ScaleGroup, 4> groups{};
        // Group 0 with indexes 3 and 2 encodes 0x12 and 0x03 from the tables above; it stays set
        // for the checks below.
        groups[0] = {true, 0, 3, 2};
        const auto record = EncodeScaleParamRecord(groups, std::nullopt);
        QCOMPARE(Bytes(record->begin(), record->begin() + 4), Of({0x01, 0x00, 0x12, 0x03}));

        // A combo showing no item sends the code the box holds in its field;
        // with no record known, nothing goes out.
        const ScaleParamBytes known = {0x00, 0x00, 0x12, 0x03, 0x01, 0x00, 0x02, 0x01,
                                       0x00, 0x01, 0x1B, 0x04, 0x01, 0x05, 0x44, 0x09};
        // field is the byte of group 3 (bytes 12 to 15) that the item-less combo would fill, and
        // code is the byte known holds there.
        const struct {
            ScaleGroup group;
            size_t field;
            uint8_t code;
        } noItem[] = {{{false, 0, -1, 0}, 14, 0x44}, {{false, 0, 0, -1}, 15, 0x09},
                      {{false, -1, 0, 0}, 13, 0x05}, {{false, 0, 9, 0}, 14, 0x44}};
        // An index of -1, or 9, one past the nine colour spaces, counts as no item. With no known
        // record the encoder gives nothing; with one, it copies that single byte and builds the
        // rest from the groups, so the other bytes of known never appear.
        for (const auto& c : noItem) {
            groups[3] = c.group;
            QVERIFY(!EncodeScaleParamRecord(groups, std::nullopt));
            const auto sent = EncodeScaleParamRecord(groups, known);
            QVERIFY(sent);
            Bytes expected = Of({0x01, 0x00, 0x12, 0x03, 0x00, 0x00, 0x23, 0x06,
                                 0x00, 0x00, 0x23, 0x06, 0x00, 0x00, 0x23, 0x06});
            expected[c.field] = c.code;
            QCOMPARE(Bytes(sent->begin(), sent->end()), expected);
        }
    }

    void osdParamRecord() {
        OsdParams p;
        p.enabled = true;
        p.maskEnabled = false;
        p.maskRate = 7;
        p.colorFg = 31;
        p.colorBg = 2;
        p.colorBgRate = 1;
        // The eight capture flags pack into the single byte 0xA5.
        p.capture = {true, false, true, false, false, true, false, true};
        p.fadeValue = 255;
        p.maskGrayScale = 15;
        p.ignoreMetadata = true;
        p.locX = 1920;
        p.locY = 1080;
        p.maskX0 = 1;
        p.maskY0 = 300;
        p.maskX1 = 0;
        p.maskY1 = 256;
        const auto r = EncodeOsdParamRecord(p);
        // Coordinates go out big-endian, 1920 as 07 80 and 300 as 01 2C, unlike the HDR frame's
        // little-endian fields; six zeros after ignoreMetadata's 0x01 fill the record out to 28
        // bytes.
        QCOMPARE(Bytes(r.begin(), r.end()),
                 Of({0x01, 0x00, 0x07, 0x1F, 0x02, 0x01, 0xA5, 0xFF, 0x0F, 0x01, 0, 0, 0, 0, 0, 0,
                     0x07, 0x80, 0x04, 0x38, 0x00, 0x01, 0x01, 0x2C, 0x00, 0x00, 0x01, 0x00}));
    }

    void osdTextRecord() {
        // Byte 0 is the text length and byte 1 holds the two flags, the first as bit 0 and the
        // second as bit 1: true, true gives 3, false, true gives 2 and true, false gives 1. Then
        // come x and y big-endian and the text's ASCII bytes, with no terminator.
        QCOMPARE(EncodeOsdTextRecord(true, true, 20, 20, "AB"), Of({0x02, 0x03, 0x00, 0x14, 0x00, 0x14, 0x41, 0x42}));
        QCOMPARE(EncodeOsdTextRecord(false, true, 1920, 1, " x"), Of({0x02, 0x02, 0x07, 0x80, 0x00, 0x01, 0x20, 0x78}));
        QCOMPARE(EncodeOsdTextRecord(true, false, 0, 1080, "z"), Of({0x01, 0x01, 0x00, 0x00, 0x04, 0x38, 0x7A}));
    }

    void macroRecord() {
        MacroSettings zero;
        // With everything zero except syncDelay 1, the only non-zero byte is 28, which places
        // syncDelay in the 39-byte record.
        zero.syncDelay = 1;
        auto r = EncodeMacroRecord(zero, std::nullopt);
        Bytes expected(39, 0);
        expected[28] = 0x01;
        QCOMPARE(Bytes(r->begin(), r->end()), expected);

        MacroSettings m;
        m.enabled = false;
        m.sendOnEverySync = true;
        m.hdr10Mode = 3;
        m.ruleEnabled = {true, false, false, true, false, false, true};
        m.metric = {1, 0, 2, 0, 1, 2};
        m.threshold = {50, 1000, 0xFFFF, 0, 3, 0x1234};
        m.pictureMode = {1, 2, 3, 4, 5, 6, 21};
        m.syncDelay = 60;
        m.contentPictureMode = {0, 1, 2, 3, 4, 5, 6, 7, 8, 21};
        // Byte 0 packs the two flags (false, true gives 0x02) and byte 1 is hdr10Mode. Byte 2
        // holds the rule flags with rule 0 as bit 0, so bits 0, 3 and 6 give 0x49. Six rows of
        // four follow (metric, threshold little-endian, picture mode), so 50 becomes 32 00. Then
        // come the else rule's 21 (0x15), syncDelay 60 (0x3C) and the ten content modes.
        r = EncodeMacroRecord(m, std::nullopt);
        QCOMPARE(Bytes(r->begin(), r->end()),
                 Of({0x02, 0x03, 0x49,
                     0x01, 0x32, 0x00, 0x01,  0x00, 0xE8, 0x03, 0x02,  0x02, 0xFF, 0xFF, 0x03,
                     0x00, 0x00, 0x00, 0x04,  0x01, 0x03, 0x00, 0x05,  0x02, 0x34, 0x12, 0x06,
                     0x15, 0x3C, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x15}));

        // Combos showing no item: the HDR10 mode, row 1's metric, row 4's
        // picture mode, the else rule and HDR10-Rec709 send the box's codes.
        MacroBytes known{};
        // 0x5A marks bytes the encoder must not take; only the five item-less fields read known,
        // at 1, 7, 22, 27 and 38. Row 1 starts at 3 + 4 = 7, and row 4's picture mode sits at 3 +
        // 4 × 4 + 3 = 22.
        known.fill(0x5A);
        known[1] = 0x04;
        known[7] = 0x03;
        known[22] = 0x16;
        known[27] = 0x40;
        known[38] = 0x30;
        m.hdr10Mode = -1;
        m.metric[1] = -1;
        m.pictureMode[4] = -1;
        m.pictureMode[6] = -1;
        m.contentPictureMode[9] = -1;
        // A single item-less combo is enough to refuse the record when no known record exists.
        QVERIFY(!EncodeMacroRecord(m, std::nullopt));
        r = EncodeMacroRecord(m, known);
        QVERIFY(r);
        QCOMPARE(Bytes(r->begin(), r->end()),
                 Of({0x02, 0x04, 0x49,
                     0x01, 0x32, 0x00, 0x01,  0x03, 0xE8, 0x03, 0x02,  0x02, 0xFF, 0xFF, 0x03,
                     0x00, 0x00, 0x00, 0x04,  0x01, 0x03, 0x00, 0x16,  0x02, 0x34, 0x12, 0x06,
                     0x40, 0x3C, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x30}));
    }

    void macroThreshold_data() {
        QTest::addColumn<int>("metric");
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("sent");
        // Metric 1 is sent in steps of 0.0001, so 0.005 becomes 50 and 6.5535 becomes 65535;
        // metrics 0 and 2 go out as shown.
        QTest::newRow("Min Brightness 0.005") << 1 << 0.005 << 50;
        QTest::newRow("Min Brightness 0.0003") << 1 << 0.0003 << 3;
        QTest::newRow("Min Brightness 6.5535") << 1 << 6.5535 << 65535;
        QTest::newRow("Min Brightness 0") << 1 << 0.0 << 0;
        QTest::newRow("Max Brightness 1000") << 0 << 1000.0 << 1000;
        QTest::newRow("MaxCLL 65535") << 2 << 65535.0 << 65535;
    }
    void macroThreshold() {
        QFETCH(int, metric);
        QFETCH(double, shown);
        QFETCH(int, sent);
        QCOMPARE(int(MacroThresholdSent(metric, shown)), sent);
    }
};

// Runs the tests without a GUI application; none of these codecs needs a window.
QTEST_GUILESS_MAIN(TestCompositeCodecs)
#include "tst_composite_codecs.moc"
