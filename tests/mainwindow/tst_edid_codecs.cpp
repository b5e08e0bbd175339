// The EDID text codecs as tables: the block checksum, the hex text, the
// parse of the view's text and the decoding of EDID files.
#include <QtTest>

#include <vector>

#include "mainwindow/edid_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The hex text of `bytes` as the view shows it, written out independently.
QByteArray Hex(const Bytes& bytes) {
    // Each byte becomes two upper-case hex digits followed by a blank, but every sixteenth byte (i
    // % 16 == 15) ends its line with a newline instead. So 256 bytes give 16 lines of 47
    // characters plus a newline each, 768 characters in all, and the last line also ends with a
    // newline.
    QByteArray text;
    for (size_t i = 0; i < bytes.size(); ++i)
        text += QString::asprintf(i % 16 == 15 ? "%02X\n" : "%02X ", bytes[i]).toLatin1();
    return text;
}

// Byte i holds the value i, so any byte that lands at the wrong offset shows up as a wrong value.
Bytes Counting() {
    Bytes bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(uint8_t(i));
    return bytes;
}

// Copies the image into a Bytes vector so that QCOMPARE can set it against a table row of the same
// type.
Bytes ImageBytes(const EdidImage& image) { return Bytes(image.begin(), image.end()); }

// Zero-fills a short byte list to the 256 bytes of a whole image; a list longer than 256 would be
// cut to 256.
Bytes Padded(Bytes bytes) {
    bytes.resize(256, 0);
    return bytes;
}

}  // namespace

// Lets std::vector<uint8_t> travel through QTest::addColumn and QFETCH inside a QVariant.
Q_DECLARE_METATYPE(Bytes)

class TestEdidCodecs : public QObject {
    Q_OBJECT

private slots:
    // Each expected value is the byte that brings the sum of bytes 0 to 126 up to a multiple of
    // 256. For the header row, 0x00 plus six 0xFF is 0x5FA, whose low byte 0xFA needs 0x06 to
    // reach 0x600. A lone 0x7F likewise needs 0x81.
    void blockChecksum_data() {
        QTest::addColumn<Bytes>("block");
        QTest::addColumn<int>("checksum");
        // Bytes 0 to 126; byte 127 must never count.
        QTest::newRow("all zero") << Bytes(127, 0) << 0x00;
        QTest::newRow("sum 0x101") << Padded({0xFF, 0x02}) << 0xFF;
        QTest::newRow("sum 0x100") << Padded({0x80, 0x80}) << 0x00;
        QTest::newRow("sum 1") << Padded({0x01}) << 0xFF;
        QTest::newRow("sum 0x7F") << Padded({0x7F}) << 0x81;
        Bytes withChecksumByte = Padded({0x10});
        withChecksumByte[127] = 0x55;
        // 0x10 alone needs 0xF0, so the 0x55 put in the checksum position must leave the result
        // unchanged.
        QTest::newRow("byte 127 ignored") << withChecksumByte << 0xF0;
        QTest::newRow("header of an EDID") << Padded({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}) << 0x06;
    }
    // The function receives only a pointer, so every row is brought to exactly one 128-byte block.
    // The 127-byte row gains a zero byte 127, and the 256-byte padded rows lose their second half.
    void blockChecksum() {
        QFETCH(Bytes, block);
        QFETCH(int, checksum);
        block.resize(128, 0);
        QCOMPARE(int(EdidBlockChecksum(block.data())), checksum);
    }

    void hexText() {
        EdidImage image{};
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(255 - i);
        const QByteArray text = EdidHexText(image);
        // 16 lines of 47 characters plus a newline each make 16 × 48 = 768 characters.
        QCOMPARE(text.size(), 768);
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.size(), 17);  // the last newline leaves an empty tail
        QCOMPARE(lines[0], QByteArray("FF FE FD FC FB FA F9 F8 F7 F6 F5 F4 F3 F2 F1 F0"));
        QCOMPARE(lines[10], QByteArray("5F 5E 5D 5C 5B 5A 59 58 57 56 55 54 53 52 51 50"));
        QCOMPARE(lines[15], QByteArray("0F 0E 0D 0C 0B 0A 09 08 07 06 05 04 03 02 01 00"));
        for (int i = 0; i < 16; ++i)
            QCOMPARE(lines[i].size(), 47);
        QVERIFY(lines[16].isEmpty());
        QCOMPARE(EdidHexLine(image.data() + 0xA0), lines[10] + '\n');
    }

    // A group succeeds (0, byte stored) only when two hex digits of either case are followed by a
    // blank, a newline or the end of the given length. Any other third character, a character that
    // is not a hex digit, or fewer than two characters gives 1. Whatever follows the separator,
    // such as the "7" in "00 7", is not looked at.
    void hexPair_data() {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("byte");
        QTest::newRow("blank after") << QByteArray("A5 ") << 0 << 0xA5;
        QTest::newRow("newline after") << QByteArray("3C\n") << 0 << 0x3C;
        QTest::newRow("end after") << QByteArray("FF") << 0 << 0xFF;
        QTest::newRow("zero") << QByteArray("00 7") << 0 << 0x00;
        QTest::newRow("lower case") << QByteArray("5a\n") << 0 << 0x5A;
        QTest::newRow("G") << QByteArray("0G") << 1 << -1;
        QTest::newRow("letter O for a zero") << QByteArray("O0 ") << 1 << -1;
        QTest::newRow("colon above nine") << QByteArray("9:") << 1 << -1;
        QTest::newRow("Z high") << QByteArray("Z0 ") << 1 << -1;
        QTest::newRow("blank first") << QByteArray(" 1 ") << 1 << -1;
        QTest::newRow("Latin-1 letter") << QByteArray("\xc9" "0 ") << 1 << -1;
        QTest::newRow("letter third") << QByteArray("12X") << 1 << -1;
        QTest::newRow("comma third") << QByteArray("12,") << 1 << -1;
        QTest::newRow("carriage return third") << QByteArray("12\r") << 1 << -1;
        QTest::newRow("one character") << QByteArray("A") << 1 << -1;
        QTest::newRow("nothing") << QByteArray() << 1 << -1;
    }
    void hexPair() {
        QFETCH(QByteArray, group);
        QFETCH(int, result);
        QFETCH(int, byte);
        // 0xEE serves as a marker: a failing parse must leave the output untouched, and a success
        // must overwrite it.
        uint8_t out = 0xEE;
        QCOMPARE(ParseEdidHexPair(group.constData(), size_t(group.size()), &out), result);
        QCOMPARE(int(out), result == 0 ? byte : 0xEE);
    }

    // The result is the number of groups, or -1 on any bad group. Groups past the 256th still
    // count and are still checked but are not stored, and any byte that no group reaches comes
    // back as zero.
    void parseText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("groups");
        QTest::addColumn<Bytes>("image");
        const QString whole = QString::fromLatin1(Hex(Counting()));
        QTest::newRow("empty") << QString() << 0 << Bytes(256, 0);
        QTest::newRow("00 FF") << QStringLiteral("00 FF") << 2 << Padded({0x00, 0xFF});
        QTest::newRow("trailing newline") << QStringLiteral("12 34\n") << 2 << Padded({0x12, 0x34});
        QTest::newRow("lower case") << QStringLiteral("ab cd ef") << 3 << Padded({0xAB, 0xCD, 0xEF});
        QTest::newRow("0G") << QStringLiteral("0G 01") << -1 << Bytes(256, 0);
        QTest::newRow("lower-case g") << QStringLiteral("01 0g") << -1 << Bytes(256, 0);
        // Upper-cased, the ligature would read as "FF".
        QTest::newRow("ff ligature") << QString::fromUtf8("01 \uFB00") << -1 << Bytes(256, 0);
        QTest::newRow("whole EDID") << whole << 256 << Counting();
        QTest::newRow("257 groups, 256 stored") << whole + QStringLiteral("77") << 257 << Counting();
        QTest::newRow("bad group past 256 still fails") << whole + QStringLiteral("77X") << -1 << Bytes(256, 0);
        QTest::newRow("letter as third character") << QStringLiteral("00 0A1") << -1 << Bytes(256, 0);
        QTest::newRow("lone last digit") << QStringLiteral("00 F") << -1 << Bytes(256, 0);
        QTest::newRow("two blanks") << QStringLiteral("00  11") << -1 << Bytes(256, 0);
        QTest::newRow("CR LF line end") << QStringLiteral("00 11\r\n") << -1 << Bytes(256, 0);
        // 341 groups of "01 " are more than the 256 stored bytes, so every byte reads 1.
        QTest::newRow("1023 characters") << QStringLiteral("01 ").repeated(341) << 341 << Bytes(256, 1);
        QTest::newRow("1024 characters") << QStringLiteral("01 ").repeated(341) + QStringLiteral("0") << -1
                                         << Bytes(256, 0);
        // Not Latin-1: becomes '?' and so a failing third character.
        QTest::newRow("euro sign") << QString::fromUtf8("00\u20ac11") << -1 << Bytes(256, 0);
    }
    void parseText() {
        QFETCH(QString, text);
        QFETCH(int, groups);
        QFETCH(Bytes, image);
        EdidImage parsed;
        // Pre-filling with 0xEE shows that a successful parse zeroes every byte it has no group
        // for, as the "empty" row expects all zeros.
        parsed.fill(0xEE);
        const int result = ParseEdidText(text, parsed);
        QCOMPARE(result, groups);
        // On failure the image is not compared, so its contents after a -1 are left open.
        if (result >= 0)
            QCOMPARE(ImageBytes(parsed), image);
    }

    // A file decodes either as binary, giving the image, or as text for the view. These rows show
    // that hex lines whose last group is followed by a blank and then LF or CR LF come back in the
    // view's own form.
    void decodeFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<QString>("text");
        Bytes edid = Counting();
        const QByteArray asBinary(reinterpret_cast<const char*>(edid.data()), 256);
        const QByteArray hex = Hex(edid);
        QByteArray crlf = hex;
        // Each line now ends with a blank and CR LF, 47 + 3 = 50 characters, so line k starts at
        // offset 50 × k.
        crlf.replace("\n", " \r\n");
        QByteArray lf = hex;
        lf.replace("\n", " \n");

        QTest::newRow("binary 256 bytes") << asBinary << true << edid << QString();
        // A 20-byte file fills the first 20 bytes, and the remaining bytes stay zero.
        QTest::newRow("binary short") << asBinary.left(20) << true << Padded(Bytes(edid.begin(), edid.begin() + 20))
                                      << QString();
        // A 512-byte file gives only its first 256 bytes.
        QTest::newRow("binary longer") << asBinary + asBinary << true << edid << QString();
        QTest::newRow("hex lines, blank CR LF") << crlf << false << Bytes(256, 0) << QString::fromLatin1(hex);
        QTest::newRow("hex lines, blank LF") << lf << false << Bytes(256, 0) << QString::fromLatin1(hex);
        QTest::newRow("hex text as shown") << hex << false << Bytes(256, 0) << QString::fromLatin1(hex);

        // The second line has 15 groups: from there on nothing is converted.
        QByteArray broken = crlf;
        // Removes the three characters from offset 50, which are the first group of the second
        // line.
        broken.remove(50, 3);
        // The first line is converted to its 48-character view form, while everything from the
        // broken line onward stays as read, blanks and CR LF included.
        const QByteArray brokenShown = hex.left(48) + broken.mid(50);
        QTest::newRow("broken second line") << broken << false << Bytes(256, 0) << QString::fromLatin1(brokenShown);

        // The last line's blank at the very end has no line end after it.
        QByteArray open = crlf;
        open.chop(2);
        QTest::newRow("no last line end") << open << false << Bytes(256, 0)
                                          << QString::fromLatin1(hex.left(15 * 48) + crlf.mid(15 * 50, 48));

        QByteArray big;
        while (big.size() < 2000)
            big += "0123456789";
        big.truncate(2000);
        // A text file longer than 1024 characters keeps only its first 1024 characters.
        QTest::newRow("2000 bytes: 1024 used") << big << false << Bytes(256, 0) << QString::fromLatin1(big.left(1024));
        QTest::newRow("ends at a zero byte") << QByteArray("AB CD\0EF", 8) << false << Bytes(256, 0)
                                             << QStringLiteral("AB CD");
        QTest::newRow("Latin-1 and markup kept as text") << QByteArray("<b>\xe9</b>") << false << Bytes(256, 0)
                                                         << QString::fromLatin1("<b>\xe9</b>");
    }
    void decodeFile() {
        QFETCH(QByteArray, file);
        QFETCH(bool, binary);
        QFETCH(Bytes, image);
        QFETCH(QString, text);
        const EdidFileContent content = DecodeEdidFile(file);
        // The image is checked only for binary results, and the text only for text results.
        QCOMPARE(content.binary, binary);
        if (binary)
            QCOMPARE(ImageBytes(content.image), image);
        else
            QCOMPARE(content.text, text);
    }
};

QTEST_MAIN(TestEdidCodecs)
#include "tst_edid_codecs.moc"
