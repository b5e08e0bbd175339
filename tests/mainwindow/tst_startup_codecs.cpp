// Start-up's page decoders, driven by record bytes as the box sends them.
#include <QtTest>

#include <initializer_list>

#include "mainwindow/hex_byte_list_format.h"
#include "mainwindow/page_texts.h"
#include "mainwindow/record_decoders.h"

namespace {

// A reply area: E0, status 00, then `data` from byte 2, zeros after it.
PageReply Reply(std::initializer_list<int> data)
{
    // Value-initialised, so byte 1 (status) and every byte after the data are zero; data starts at
    // byte 2, and the caller keeps it inside the area.
    PageReply reply{};
    reply[0] = 0xE0;
    size_t i = 2;
    for (int byte : data)
        reply[i++] = uint8_t(byte);
    return reply;
}

// Stops at the end of the reply area, so an overlong text is cut instead of written past it.
PageReply ReplyWithText(size_t offset, const QByteArray& text)
{
    PageReply reply = Reply({});
    for (int i = 0; i < text.size() && offset + size_t(i) < reply.size(); ++i)
        reply[offset + size_t(i)] = uint8_t(text[i]);
    return reply;
}

}  // namespace

class TestStartupCodecs : public QObject {
    Q_OBJECT

private slots:
    // Bytes print as lower-case two-digit hex joined by colons; a count of 0 gives an empty
    // string.
    void hexByteList()
    {
        const uint8_t bytes[] = {0x87, 0x01, 0x1A, 0xC3, 0x00};
        QCOMPARE(FormatHexByteList(bytes, 0), QString());
        QCOMPARE(FormatHexByteList(bytes, 1), QStringLiteral("87"));
        QCOMPARE(FormatHexByteList(bytes, 5), QStringLiteral("87:01:1a:c3:00"));
    }

    // The page text goes in at reply byte 2. Only a capital "FW" start is shown, a zero byte ends
    // the text, and text with no zero is cut to 25 characters: the 29-byte case shows its first
    // 25.
    void firmwareText_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shown");
        QTest::newRow("FW text ends in zero") << QByteArray("FW 2.14 QX\0junk", 15) << "FW 2.14 QX";
        QTest::newRow("other start") << QByteArray("VER 2.14") << "";
        QTest::newRow("F without W") << QByteArray("Fw 2.14") << "";
        QTest::newRow("no terminator: 25 characters")
            << QByteArray("FW345678901234567890123456789") << "FW34567890123456789012345";
        QTest::newRow("Latin-1 byte") << QByteArray("FW \xe9") << QString::fromLatin1("FW \xe9");
    }
    void firmwareText()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, shown);
        QCOMPARE(FirmwareText(ReplyWithText(2, page)), shown);
    }

    void statusTexts()
    {
        // Status text starts at reply byte 6; 6 + 58 reaches the end of the 64-byte area.
        QCOMPARE(StatusText(ReplyWithText(6, QByteArray("4K60 YUV420 8b\0rest", 19))),
                 QStringLiteral("4K60 YUV420 8b"));
        // A text with no zero byte ends with the reply area: 58 characters.
        QCOMPARE(StatusText(ReplyWithText(6, QByteArray(70, 'x'))), QString(58, 'x'));
        // The labels only prefix the port name and number; an empty text leaves "TX1: ".
        QCOMPARE(RxLabel(0, "1080p60"), QStringLiteral("RX0: 1080p60"));
        QCOMPARE(TxLabel(1, QString()), QStringLiteral("TX1: "));
    }

    // The pair count is the length byte plus the 4 header bytes, capped by `limit` and by the end
    // of the area. A type or version mismatch gives no text. With limit 1000, bytes 2..63 give 62
    // pairs.
    void storedInfoframes_data()
    {
        QTest::addColumn<PageReply>("reply");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");

        PageReply hdr = Reply({0x87, 0x01, 0x1A, 0x55});
        for (int i = 0; i < 26; ++i)
            hdr[6 + size_t(i)] = uint8_t(0xA0 + i);
        QString hdrText = "87:01:1a:55";
        for (int i = 0; i < 26; ++i)
            hdrText += QString::asprintf(":%02x", 0xA0 + i);
        QTest::newRow("HDR length 26: 30 pairs") << hdr << 0x87 << 1 << 31 << true << hdrText;
        QTest::newRow("HDR with version 2") << Reply({0x87, 0x02, 0x1A, 0x55}) << 0x87 << 1 << 31 << false << "";
        QTest::newRow("wrong type") << Reply({0x82, 0x01, 0x1A, 0x55}) << 0x87 << 1 << 31 << false << "";
        // Length 13 plus 4 header bytes gives 17 pairs, so the 99 after them is left out.
        QTest::newRow("AVI length 13: 17 pairs")
            << Reply({0x82, 0x02, 0x0D, 0x3C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99}) << 0x82 << 2 << 17
            << true << "82:02:0d:3c:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d";
        QTest::newRow("length 0: header only") << Reply({0x81, 0x01, 0x00, 0xFE, 7}) << 0x81 << 1 << 31 << true
                                               << "81:01:00:fe";

        PageReply longVsi = Reply({0x81, 0x01, 0xFF, 0x00});
        for (size_t i = 6; i < longVsi.size(); ++i)
            longVsi[i] = 0x11;
        QString thirtyOne = "81:01:ff:00";
        for (int i = 0; i < 27; ++i)
            thirtyOne += ":11";
        QTest::newRow("length 0xFF, page 16: 31 pairs") << longVsi << 0x81 << 1 << 31 << true << thirtyOne;
        QTest::newRow("length 0xFF, page 15: 17 pairs")
            << Reply({0x82, 0x02, 0xFF, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) << 0x82 << 2 << 17
            << true << "82:02:ff:00:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d";
        QString wholeArea = "81:01:ff:00";
        for (int i = 0; i < 58; ++i)
            wholeArea += ":11";
        QTest::newRow("limit past the area stops at byte 63") << longVsi << 0x81 << 1 << 1000 << true << wholeArea;
    }
    void storedInfoframes()
    {
        QFETCH(PageReply, reply);
        QFETCH(int, type);
        QFETCH(int, version);
        QFETCH(int, limit);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        // nullopt means the window leaves the text empty; a value is compared only when one is
        // expected.
        const std::optional<QString> got = InfoframeText(reply, uint8_t(type), uint8_t(version), size_t(limit));
        QCOMPARE(got.has_value(), shown);
        if (shown)
            QCOMPARE(*got, text);
    }

    void osdParamRecord()
    {
        // Same layout as osdParameters in tst_startup.cpp; the 9s in bytes 10..15 reach no field,
        // and the ignore byte 0x03 still gives true.
        const OsdParams p = DecodeOsdParamRecord(
            Reply({1, 0, 5, 31, 2, 7, 0x81, 200, 15, 0x03, 9, 9, 9, 9, 9, 9, 0x01, 0x2C, 0x04, 0x38, 0x07, 0x80,
                   0x00, 0x01, 0x00, 0x00, 0x02, 0x1C}));
        QCOMPARE(p.enabled, true);
        QCOMPARE(p.maskEnabled, false);
        QCOMPARE(p.maskRate, 5);
        QCOMPARE(p.colorFg, 31);
        QCOMPARE(p.colorBg, 2);
        QCOMPARE(p.colorBgRate, 7);
        const std::array<bool, 8> capture = {true, false, false, false, false, false, false, true};
        QCOMPARE(p.capture, capture);
        QCOMPARE(p.fadeValue, 200);
        QCOMPARE(p.maskGrayScale, 15);
        QCOMPARE(p.ignoreMetadata, true);
        QCOMPARE(p.locX, 300);
        QCOMPARE(p.locY, 1080);
        QCOMPARE(p.maskX0, 1920);
        QCOMPARE(p.maskY0, 1);
        QCOMPARE(p.maskX1, 0);
        QCOMPARE(p.maskY1, 540);

        // Only bit 0 of the ignore byte counts; any non-zero byte enables.
        const OsdParams q = DecodeOsdParamRecord(Reply({0x40, 0x02, 0, 0, 0, 0, 0x7E, 0, 0, 0x02}));
        QCOMPARE(q.enabled, true);
        QCOMPARE(q.maskEnabled, true);
        QCOMPARE(q.ignoreMetadata, false);
        const std::array<bool, 8> middle = {false, true, true, true, true, true, true, false};
        QCOMPARE(q.capture, middle);
    }

    // Text starts at reply byte 8 after a count byte, a flag byte and four more. Zero bytes are
    // skipped without adding a character, and counts 0 and 1 both give one character. Show is
    // false only for flag 0 among these rows. A count of 0xFF stops at the area end: 64 - 8 = 56
    // characters.
    void osdTextRecord_data()
    {
        QTest::addColumn<PageReply>("reply");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("text");
        QTest::newRow("five letters") << Reply({5, 1, 0, 20, 0, 20, 'H', 'E', 'L', 'L', 'O', 'X'}) << true << "HELLO";
        QTest::newRow("a zero byte adds nothing") << Reply({5, 0, 0, 0, 0, 0, 'A', 'B', 0, 'C', 'D', 'E'}) << false
                                                  << "ABCD";
        QTest::newRow("n 0: first character alone") << Reply({0, 0, 0, 0, 0, 0, 'Q', 'R'}) << false << "Q";
        QTest::newRow("n 1") << Reply({1, 0, 0, 0, 0, 0, 'Q', 'R'}) << false << "Q";
        QTest::newRow("never-fade flag alone shows") << Reply({2, 0x02, 0, 0, 0, 0, 'O', 'K'}) << true << "OK";
        QTest::newRow("Latin-1") << Reply({1, 1, 0, 0, 0, 0, 0xE9}) << true << QString::fromLatin1("\xe9");
        QTest::newRow("n past the area: 56 characters")
            << ReplyWithText(2, QByteArray("\xff\x01\0\0\0\0", 6) + QByteArray(60, 'z')) << true << QString(56, 'z');
    }
    void osdTextRecord()
    {
        QFETCH(PageReply, reply);
        QFETCH(bool, show);
        QFETCH(QString, text);
        const OsdText t = DecodeOsdTextRecord(reply);
        QCOMPARE(t.show, show);
        QCOMPARE(t.text, text);
    }

    void macroRecord()
    {
        // Thresholds are little-endian: E8 03 is 1000 and 00 80 is 32768. Flags 0x02 set only
        // sendOnEverySync, while 0x03 also enables. Rules 0x45 enable rules 0, 2 and 6.
        const MacroSettings m = DecodeMacroRecord(Reply({
            0x02, 3, 0x45,                                   // flags, HDR10 mode, rules 0, 2, 6
            1, 0xF4, 0x01, 7,  0, 0xE8, 0x03, 8,             // rows 0 and 1
            2, 0xFF, 0xFF, 21, 0, 0, 0, 0,                   // rows 2 and 3
            1, 0x01, 0x00, 12, 0, 0x00, 0x80, 13,            // rows 4 and 5
            19, 30,                                          // else rule, delay
            1, 2, 3, 4, 5, 6, 7, 8, 9, 10,                   // content modes
        }));
        QCOMPARE(m.enabled, false);
        QCOMPARE(m.sendOnEverySync, true);
        QCOMPARE(m.hdr10Mode, 3);
        const std::array<bool, 7> rules = {true, false, true, false, false, false, true};
        QCOMPARE(m.ruleEnabled, rules);
        const std::array<int, 6> metric = {1, 0, 2, 0, 1, 0};
        QCOMPARE(m.metric, metric);
        const std::array<uint16_t, 6> threshold = {500, 1000, 65535, 0, 1, 32768};
        QCOMPARE(m.threshold, threshold);
        const std::array<int, 7> modes = {7, 8, 21, 0, 12, 13, 19};
        QCOMPARE(m.pictureMode, modes);
        QCOMPARE(m.syncDelay, 30);
        const std::array<int, 10> content = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QCOMPARE(m.contentPictureMode, content);
        QCOMPARE(DecodeMacroRecord(Reply({0x03})).enabled, true);
    }

    void macroThresholdShown()
    {
        // Only metric 1 divides by 10000 (500 gives 0.05, 65535 gives 6.5535); metrics 0, 2 and -1
        // keep the raw number.
        QCOMPARE(MacroThresholdShown(1, 500), 0.05);
        QCOMPARE(MacroThresholdShown(0, 500), 500.0);
        QCOMPARE(MacroThresholdShown(2, 65535), 65535.0);
        QCOMPARE(MacroThresholdShown(-1, 7), 7.0);
        QCOMPARE(MacroThresholdShown(1, 65535), 6.5535);
    }

    void scaleParamRecord()
    {
        // Any non-zero first byte enables a group (7 counts), and the second byte is the scale
        // choice. Colour-space and deep-colour codes the decoder does not know map to index 0.
        const auto groups = DecodeScaleParamRecord(Reply({
            1, 0, 0x23, 0x06,  // 4k60: FOLLOW, FOLLOW
            0, 1, 0x12, 0x03,  // 4k30: 444 - 709, 10-bit
            7, 1, 0x1B, 0x02,  // 1080p60: 420 - 709, 8-bit
            0, 0, 0x77, 0x09,  // 1080p30: unknown codes
        }));
        QCOMPARE(groups[0].enabled, true);
        QCOMPARE(groups[0].colourSpaceIndex, 0);
        QCOMPARE(groups[0].deepColourIndex, 0);
        QCOMPARE(groups[1].enabled, false);
        QCOMPARE(groups[1].scaleChoice, 1);
        QCOMPARE(groups[1].colourSpaceIndex, 3);
        QCOMPARE(groups[1].deepColourIndex, 2);
        QCOMPARE(groups[2].enabled, true);
        QCOMPARE(groups[2].colourSpaceIndex, 7);
        QCOMPARE(groups[2].deepColourIndex, 1);
        QCOMPARE(groups[3].colourSpaceIndex, 0);
        QCOMPARE(groups[3].deepColourIndex, 0);
    }
};

// The decoders need no widgets, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestStartupCodecs)
#include "tst_startup_codecs.moc"
