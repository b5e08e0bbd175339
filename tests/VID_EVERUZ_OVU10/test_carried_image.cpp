// The carried image: its Intel HEX parse, the build's check, the
// substitution, CRC-16/KERMIT and the checks of the image against the box.
#include <QtTest>

#include <memory>

#include "carried_image.h"
#include "crc16_kermit.h"
#include "hex_check.h"
#include "image_load.h"
#include "scramble.h"
#include "warning_recorder.h"

using namespace updater;

using Stored = QList<QPair<int, int>>;  // address, byte

namespace {

// Expected CheckLoadedImage warnings: the image's highest page does not match the box, the device
// code is not one of the known families, or the code differs from the box.
const char kNotSupported[] = "The device specified by this hex file is not supported by this bootloader!";
const char kNotRecognized[] =
    "The selected hex file has a device code that is not recognized by this bootloader software!";
const char kNoMatch[] = "The device code in the hex file does not match the selected device!";

// Returns an empty array when the file cannot be opened, so the isEmpty check catches a missing
// file.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class CarriedImageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<UpdateSession> session;

    bool parse(const QByteArray& text)
    {
        // Passes the length explicitly, so the parse never depends on a terminating zero byte.
        return ParseHexText(text.constData(), size_t(text.size()), *session);
    }

private slots:
    void init()
    {
        session = std::make_unique<UpdateSession>();
        // Erased flash reads 0xFF, so a byte the parse must leave alone is expected to still read
        // 0xFF.
        session->image.fill(0xFF);
        session->pageFlags.fill(0);
    }

    void crcCheckValue()
    {
        const char check[] = "123456789";
        // 0x2189 is the standard CRC-16/KERMIT check value for "123456789"; an empty input with a
        // null pointer gives 0.
        QCOMPARE(Crc16Kermit(reinterpret_cast<const uint8_t*>(check), 9), uint16_t(0x2189));
        QCOMPARE(Crc16Kermit(nullptr, 0), uint16_t(0));
    }

    void hexPairs_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("byte");
        QTest::newRow("00") << "00" << 0x00;
        QTest::newRow("9F") << "9F" << 0x9F;
        QTest::newRow("A5") << "A5" << 0xA5;
        // Only 0-9 and upper-case A-F decode; any other character counts as 0 for its own nibble,
        // so "Fa" gives 0xF0.
        QTest::newRow("lower case") << "af" << 0x00;
        QTest::newRow("G and blank") << "G " << 0x00;
        QTest::newRow("lower low nibble") << "Fa" << 0xF0;
    }
    void hexPairs()
    {
        QFETCH(QString, pair);
        QTEST(int(HexPairToByte(pair[0].toLatin1(), pair[1].toLatin1())), "byte");
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QList<int>>("pages");

        const QByteArray end = ":00000001FF\n";
        // 0x1400 is the lowest address accepted; 0x1400 / 512 is page 10.
        QTest::newRow("0x1400") << ":01140000AB40\n" + end << true << Stored{{0x1400, 0xAB}} << QList<int>{10};
        QTest::newRow("0x13FF") << ":0113FF00AB42\n" + end << false << Stored{{0x13FF, 0xFF}} << QList<int>{};
        // 0xFBFF is the highest address accepted: 64511 / 512 rounds down to page 125.
        QTest::newRow("0xFBFF") << ":01FBFF00CD38\n" + end << true << Stored{{0xFBFF, 0xCD}} << QList<int>{125};
        QTest::newRow("0xFC00") << ":01FC00001CE7\n" + end << false << Stored{} << QList<int>{};
        // Bytes are stored one at a time, so the byte before 0xFC00 is kept and its page flagged
        // before the record fails.
        QTest::newRow("across 0xFC00 keeps the first byte")
            << ":02FBFF001122D1\n" + end << false << Stored{{0xFBFF, 0x11}} << QList<int>{125};
        // The address does not wrap, and 0x0000 keeps its 0xFF.
        QTest::newRow("wrap past 0xFFFF") << ":02FFFF001122CD\n" + end << false << Stored{{0x0000, 0xFF}}
                                          << QList<int>{};
        // The checksum 0xEB already assumes a data byte of 0, so lower-case data passes as zero.
        QTest::newRow("lower-case data reads as 0") << ":011400000aEB\n" + end << true << Stored{{0x1400, 0x00}}
                                                    << QList<int>{10};
        // The checksum is checked only after the data has been stored and its page flagged, so a
        // failing record still leaves its byte behind.
        QTest::newRow("lower-case checksum") << ":0114000015d6\n" + end << false << Stored{{0x1400, 0x15}}
                                             << QList<int>{10};
        // A missing end record is accepted, and so is a last record with no line feed.
        QTest::newRow("no end record") << QByteArray(":021510000102D6\n:01152000FFCB") << true
                                       << Stored{{0x1510, 0x01}, {0x1511, 0x02}, {0x1520, 0xFF}}
                                       << QList<int>{10};
        QTest::newRow("bad checksum") << ":01140000AB41\n" + end << false << Stored{{0x1400, 0xAB}} << QList<int>{10};
        // A record with less data than its count stores nothing.
        QTest::newRow("truncated data") << QByteArray(":04140000AABB") << false << Stored{{0x1400, 0xFF}}
                                        << QList<int>{};
        QTest::newRow("checksum cut off") << QByteArray(":01140000AB4") << false << Stored{{0x1400, 0xFF}}
                                          << QList<int>{};
        // A bare header with nothing after it ends the parse successfully without storing
        // anything.
        QTest::newRow("header only at the end") << QByteArray(":01140000") << true << Stored{} << QList<int>{};
        // An end record, even without a checksum, stops the parse, so later records are ignored.
        QTest::newRow("end record stops the parse")
            << QByteArray(":00000001\n:01140000AB40\n") << true << Stored{{0x1400, 0xFF}} << QList<int>{};
        QTest::newRow("type 02 refused") << QByteArray(":020000021000EC\n") << false << Stored{} << QList<int>{};
        // The first record is stored, then the CR fails the parse.
        QTest::newRow("CR LF breaks the parse") << ":01140000AB40\r\n" + end << false << Stored{{0x1400, 0xAB}}
                                                << QList<int>{10};
        QTest::newRow("empty text") << QByteArray() << false << Stored{} << QList<int>{};
        QTest::newRow("no colon") << QByteArray("01140000AB40\n") << false << Stored{} << QList<int>{};
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(Stored, stored);
        QFETCH(QList<int>, pages);
        QTEST(parse(text), "result");
        for (const auto& [address, byte] : stored) QCOMPARE(int(session->image[size_t(address)]), byte);
        QList<int> flagged;
        // Collects the flagged pages in ascending order; the row lists the whole set, so an extra
        // flag fails the check.
        for (int page = 0; page < int(kPageCount); ++page)
            if (session->pageFlags[size_t(page)]) flagged << page;
        QCOMPARE(flagged, pages);
    }

    void buildCheck_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("good");
        const QByteArray end = ":00000001FF\n";
        QTest::newRow("good") << ":01140000AB40\n" + end << true;
        // The build's check is stricter than the parse: lower case, CR LF, no end record or no
        // final LF are all refused.
        QTest::newRow("lower case") << ":01140000ab40\n" + end << false;
        QTest::newRow("CR LF") << ":01140000AB40\r\n" + end << false;
        QTest::newRow("no end record") << QByteArray(":01140000AB40\n") << false;
        QTest::newRow("no final LF") << QByteArray(":01140000AB40\n:00000001FF") << false;
        QTest::newRow("bad checksum") << ":01140000AB41\n" + end << false;
        // A count of 02 with only one data byte is refused.
        QTest::newRow("count too big") << ":02140000AB3F\n" + end << false;
        QTest::newRow("type 04") << ":020000040000FA\n" + end << false;
        QTest::newRow("below 0x1400") << ":0113FF00AB42\n" + end << false;
        QTest::newRow("past 0xFBFF") << ":02FBFF001122D1\n" + end << false;
        // Anything after the end record is refused.
        QTest::newRow("text after the end") << end + ":01140000AB40\n" << false;
    }
    void buildCheck()
    {
        QFETCH(QByteArray, text);
        std::string error;
        QTEST(CheckHexText(text.toStdString(), &error), "good");
        QFETCH(bool, good);
        // An error text is given exactly when the check fails.
        QCOMPARE(error.empty(), good);
    }

    void scrambleRoundTrip()
    {
        const std::string plain = ":10140000021440320000000000000032000000002\n:00000001FF\n";
        std::string stored;
        QVERIFY(ScrambleText(plain, &stored));
        // Scrambling keeps the length and maps every character into the codes 10 to 70.
        QCOMPARE(stored.size(), plain.size());
        QVERIFY(stored != plain);
        for (char c : stored) QVERIFY(c >= 10 && c <= 70);
        UnscrambleText(stored.data(), stored.size());
        QCOMPARE(stored, plain);
        // A CR cannot be scrambled.
        QVERIFY(!ScrambleText("\r", &stored));
        // Codes outside 10 to 70 become zero bytes.
        char outside[] = {9, 71, char(0x80), 10};
        UnscrambleText(outside, sizeof outside);
        QCOMPARE(QByteArray(outside, 3), QByteArray(3, '\0'));
        // Code 10 lies inside the range, so it unscrambles to a nonzero byte.
        QVERIFY(outside[3] != '\0');
    }

    // The program carries exactly the repository's HEX file, and a second
    // parse in the same process finds the same text.
    void carriedImageIsTheRepositoryFile()
    {
        const QByteArray hex = ReadFile(QStringLiteral(QUELTA_CARRIED_HEX));
        QVERIFY(!hex.isEmpty());
        auto fromFile = std::make_unique<UpdateSession>();
        fromFile->image.fill(0xFF);
        QVERIFY(ParseHexText(hex.constData(), size_t(hex.size()), *fromFile));
        // The carried text is the same size as the file.
        QCOMPARE(CarriedImageLength, size_t(hex.size()));
        for (int run = 0; run < 2; ++run) {
            // A fresh session each run, so the second parse starts from erased flash just like the
            // first.
            init();
            QVERIFY(ParseEmbeddedImage(*session));
            QVERIFY(session->image == fromFile->image);
            QVERIFY(session->pageFlags == fromFile->pageFlags);
        }
        QCOMPARE(QByteArray(CarriedImageText, int(CarriedImageLength)), hex);
    }

    void carriedImageFitsTheSimulatedBox()
    {
        WarningRecorder warnings;
        // Box family 0x81 with last page 29, as CheckBootloader sets it for that family.
        session->info.familyCode = 0x81;
        session->lastAppPage = 29;
        UpdateOk = 1;
        LoadFirmwareImage(*session);
        QCOMPARE(warnings.texts(), QStringList{});
        QCOMPARE(int(UpdateOk), 1);
        QCOMPARE(int(session->imageDeviceCode), 0x81);
        QCOMPARE(int(session->imageVersionMajor), 3);
        QCOMPARE(int(session->imageVersionMinor), 42);
        // The last two bytes of page 29 are expected to stay 0xFF after the load.
        QCOMPARE(int(session->image[29 * 512 + 0x1FE]), 0xFF);
        QCOMPARE(int(session->image[29 * 512 + 0x1FF]), 0xFF);
    }

    void loadChecks_data()
    {
        // The image's code and version are read at offset 0x1FB of its highest flagged page: code
        // first, then major, then minor.
        QTest::addColumn<int>("highestPage");  // -1: nothing flagged
        QTest::addColumn<int>("imageCode");
        QTest::addColumn<int>("boxFamily");
        QTest::addColumn<int>("boxLastPage");
        QTest::addColumn<QString>("message");
        QTest::newRow("page 29") << 29 << 0x81 << 0x81 << 29 << "";
        QTest::newRow("page 62") << 62 << 0x83 << 0x83 << 62 << "";
        QTest::newRow("page 124") << 124 << 0x86 << 0x86 << 124 << "";
        // Ending on page 61 for a box whose last page is 62 is refused: the image's highest page
        // must match the box's last page exactly.
        QTest::newRow("page 61") << 61 << 0x83 << 0x83 << 62 << kNotSupported;
        QTest::newRow("page 125") << 125 << 0x84 << 0x84 << 124 << kNotSupported;
        // With no page flagged the code reads as 0xFF from erased flash, which is not recognized.
        QTest::newRow("no page: code FF") << -1 << 0xFF << 0x81 << 29 << kNotRecognized;
        QTest::newRow("code 0x80") << 29 << 0x80 << 0x81 << 29 << kNotRecognized;
        QTest::newRow("code 0x87") << 29 << 0x87 << 0x81 << 29 << kNotRecognized;
        // A known code that differs from the box's family is refused with its own warning.
        QTest::newRow("code mismatch") << 29 << 0x82 << 0x81 << 29 << kNoMatch;
        QTest::newRow("ends short of the box's last page") << 62 << 0x84 << 0x84 << 124 << kNotSupported;
    }
    void loadChecks()
    {
        QFETCH(int, highestPage);
        QFETCH(int, imageCode);
        QFETCH(QString, message);
        QFETCH(int, boxFamily);
        QFETCH(int, boxLastPage);
        WarningRecorder warnings;
        session->info.familyCode = uint8_t(boxFamily);
        session->lastAppPage = uint8_t(boxLastPage);
        // Page 10 is flagged in most rows, so the image fields must come from the highest flagged
        // page and not from any lower one.
        session->pageFlags[10] = 1;
        if (highestPage >= 0) {
            session->pageFlags[size_t(highestPage)] = 1;
            // For page 29 this is 29 * 512 + 0x1FB = 15355.
            const size_t at = size_t(highestPage) * 512 + 0x1FB;
            session->image[at] = uint8_t(imageCode);
            session->image[at + 1] = 1;
            session->image[at + 2] = 7;
        } else {
            session->pageFlags[10] = 0;
        }
        UpdateOk = 1;
        // The second argument reports the parse result; failedParse passes false.
        CheckLoadedImage(*session, true);
        QCOMPARE(warnings.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(int(UpdateOk), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            QCOMPARE(int(session->imageDeviceCode), imageCode);
            QCOMPARE(int(session->imageVersionMajor), 1);
            QCOMPARE(int(session->imageVersionMinor), 7);
        }
    }

    void failedParse()
    {
        WarningRecorder warnings;
        UpdateOk = 1;
        CheckLoadedImage(*session, false);
        // A failed parse is reported as a missing input file and clears UpdateOk.
        QCOMPARE(warnings.texts(), QStringList{"Input file not found"});
        QCOMPARE(int(UpdateOk), 0);
    }
};

// Builds a main function that runs the test slots without creating a GUI application object.
QTEST_GUILESS_MAIN(CarriedImageTest)
#include "test_carried_image.moc"
