// The status readout's decoding, driven by page replies as the box sends
// them: input texts, source name, infoframe dumps, the Dolby Vision block and
// the HDR mastering metadata.
#include <QtTest>

#include <initializer_list>

#include "mainwindow/status_decoders.h"

namespace {

// E0, status, then `data` from reply byte 2.
PageReply Reply(std::initializer_list<int> data) {
    // Zero-initialized, so the status byte 1 and every byte not written read 0.
    PageReply reply{};
    reply[0] = 0xE0;
    // Data index i lands at reply byte i + 2, after E0 and the status byte.
    size_t at = 2;
    for (int byte : data)
        reply[at++] = uint8_t(byte);
    return reply;
}

// Copies raw bytes from `at` with no terminator, because the zero fill ends the text. Embedded
// NULs are copied as well, which sourceInfo uses to place the product name after the vendor name.
PageReply Text(size_t at, const QByteArray& text) {
    PageReply reply = Reply({});
    for (int i = 0; i < text.size(); ++i)
        reply[at + size_t(i)] = uint8_t(text[i]);
    return reply;
}

// The fields follow the order in which MasteringPage writes them after the EOTF: green, blue and
// red primaries, then white point, then the four luminance values.
struct Mastering {
    int eotf;
    int gx, gy, bx, by, rx, ry, wx, wy;
    int maxLum, minLum, maxCll, maxFall;
};

// A Dynamic Range and Mastering infoframe, 16-bit values low byte first.
PageReply MasteringPage(const Mastering& m, int type = 0x87, int version = 1) {
    // Type, version and length 26 go at reply bytes 2 to 4, then 0x00, the EOTF at byte 6, and 0
    // at byte 7. The twelve 16-bit values then fill bytes 8 to 31. The dump therefore has 26 + 4 =
    // 30 groups.
    PageReply reply = Reply({type, version, 26, 0x00, m.eotf, 0});
    size_t at = 8;
    for (int v : {m.gx, m.gy, m.bx, m.by, m.rx, m.ry, m.wx, m.wy, m.maxLum, m.minLum, m.maxCll, m.maxFall}) {
        // Example: 13250 = 0x33C2 is written as c2 then 33, as the hdrMastering dump expects.
        reply[at++] = uint8_t(v & 0xFF);
        reply[at++] = uint8_t(v >> 8);
    }
    return reply;
}

// These primaries and white point give the labels "Mastering Target: DCI-P3 " and "White Point:
// D65" in hdrMastering.
const Mastering kDciP3{2, 13250, 34500, 7500, 3000, 34000, 16000, 15635, 16450, 1000, 50, 1000, 400};

// Takes m by value, so the constant is never changed. The member pointer picks the field; for
// example, With(kDciP3, &Mastering::minLum, 1) changes only the minimum luminance.
Mastering With(Mastering m, int Mastering::*field, int value) {
    m.*field = value;
    return m;
}

// The same order as kDvLabels in the window test, so an expected list compares element by element.
QStringList Labels(const DolbyVisionLabels& l) {
    return {l.version, l.caps2160, l.caps422, l.capsDim, l.green, l.blue, l.red, l.white, l.maxLum, l.minLum};
}

// Ten empty strings: what every Dolby Vision label holds after a block that clears them.
const QStringList kClearedDv(10, QString());

}  // namespace

class TestStatusDecoders : public QObject {
    Q_OBJECT

private slots:
    void inputTexts_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("labels");
        // `index` is the input combo's item index. The PORT rows use only the first input reply
        // and the first audio reply.
        QTest::newRow("PORT 0 [BOT]") << 0 << QStringList{"RX0: first", "", "AUD0: pcm a", ""};
        QTest::newRow("PORT 1 [TOP]") << 1 << QStringList{"RX1: first", "", "AUD1: pcm a", ""};
        // MATRIX THRU puts the second input on the first label as RX1. SWAP exchanges which
        // replies feed RX1 and RX0.
        QTest::newRow("MATRIX THRU") << 2
                                     << QStringList{"RX1: second", "RX0: first", "RX1-AUD: pcm b", "RX0-AUD: pcm a"};
        QTest::newRow("MATRIX SWAP") << 3
                                     << QStringList{"RX1: first", "RX0: second", "RX1-AUD: pcm a", "RX0-AUD: pcm b"};
        // Indices outside the four items give no texts at all, so the caller leaves its labels as
        // they were.
        QTest::newRow("no current item") << -1 << QStringList{};
        QTest::newRow("past the items") << 4 << QStringList{};
    }
    void inputTexts() {
        QFETCH(int, index);
        QFETCH(QStringList, labels);
        const auto texts = InputStatusTexts(index, Text(6, "first"), Text(6, "second"), Text(2, "pcm a"),
                                            Text(2, "pcm b"));
        if (labels.isEmpty()) {
            QVERIFY(!texts);
            return;
        }
        QVERIFY(texts);
        QCOMPARE((QStringList{texts->rx0, texts->rx1, texts->audio0, texts->audio1}), labels);
    }

    void sourceInfo_data() {
        QTest::addColumn<QByteArray>("names");  // from reply byte 6
        QTest::addColumn<QString>("label");
        // The vendor name is read from reply byte 6 for up to 8 bytes, and the product name from
        // byte 14 for up to 16 bytes, joined by one blank.
        QTest::newRow("both") << QByteArray("QDEMO\0\0\0Media Player 4K", 23) << "Source Info: QDEMO Media Player 4K";
        QTest::newRow("none") << QByteArray(24, '\0') << "Source Info: No Info";
        // One name alone still keeps the joining blank: "QDEMO " here and " Player" below. With
        // neither name the label reads "No Info".
        QTest::newRow("vendor only") << QByteArray("QDEMO") << "Source Info: QDEMO ";
        QTest::newRow("product only") << QByteArray("\0\0\0\0\0\0\0\0Player", 14) << "Source Info:  Player";
        // 8 + 16 bytes fill both fields with no NUL, and "overflow", which starts at reply byte
        // 30, is never read.
        QTest::newRow("full-length names")
            << QByteArray("ABCDEFGHproduct-sixteen!overflow") << "Source Info: ABCDEFGH product-sixteen!";
    }
    void sourceInfo() {
        QFETCH(QByteArray, names);
        QFETCH(QString, label);
        QCOMPARE(SourceInfoText(Text(6, names)), label);
    }

    void infoframeDumps() {
        const PageReply avi = Reply({0x82, 0x02, 0x0D, 0x3C, 0x10, 0xE8, 0x68, 0x61, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Type and version must both match. The dump is 4 header bytes plus length 0x0D, so 17
        // groups.
        const auto text = InfoframeDump(avi, 0x82, 2);
        QVERIFY(text);
        QCOMPARE(*text, QStringLiteral("82:02:0d:3c:10:e8:68:61:00:00:00:00:00:00:00:00:00"));
        QVERIFY(!InfoframeDump(avi, 0x82, 1));
        QVERIFY(!InfoframeDump(avi, 0x81, 2));
        // An all-zero reply matches no type, so it gives no dump.
        QVERIFY(!InfoframeDump(Reply({}), 0x84, 1));

        // A length past the area: the dump ends with reply byte 63.
        PageReply longFrame = Reply({0x81, 0x01, 0xFF, 0x00});
        // Each byte from reply byte 6 on holds its own index, so the last group shows where the
        // dump stops.
        for (size_t i = 6; i < longFrame.size(); ++i)
            longFrame[i] = uint8_t(i);
        const auto cut = InfoframeDump(longFrame, 0x81, 1);
        QVERIFY(cut);
        const QStringList groups = cut->split(':');
        // 62 groups covers reply bytes 2 to 63; length 0xFF would ask for 259.
        QCOMPARE(groups.size(), 62);
        QCOMPARE(groups.mid(0, 5), (QStringList{"81", "01", "ff", "00", "06"}));
        QCOMPARE(groups.last(), QStringLiteral("3f"));
    }

    void dolbyVision_data() {
        QTest::addColumn<PageReply>("page");
        QTest::addColumn<QString>("dump");  // "keep": the box keeps its text
        QTest::addColumn<QStringList>("labels");  // empty list: the labels keep theirs
        // The row names give n as the low five bits of the first byte (0xEE gives 14), and the
        // dump has n + 1 groups.
        QTest::newRow("version 1, n 14")
            << Reply({0xEE, 0x01, 0x46, 0xD0, 0x00, 0x2B, 0x25, 0xFE, 0x00, 0xB5, 0x4C, 0x45, 0xAE, 0x26, 0x0F})
            << "ee:01:46:d0:00:2b:25:fe:00:b5:4c:45:ae:26:0f"
            << QStringList{"Dolby Vision Version: 1, DM Version: 2",
                           "Capabilities: [2160p60]: YES",
                           "Capabilities: [YUV422 12bit]: YES",
                           "Capabilities: [Global Dimming]: YES",
                           "Primary Chromaticity: GRN [0.270,0.680]",
                           "Primary Chromaticity: BLU [0.148,0.059]",
                           "Primary Chromaticity: RED [0.707,0.297]",
                           "",
                           "Target MAX Luminance: 1000 nits",
                           "Target MIN Luminance: 2.000 nits"};
        QTest::newRow("version 1, n 11")
            << Reply({0xEB, 0x01, 0x46, 0xD0, 0x00, 0x20, 0x00, 0x14, 0x00, 0xB5, 0x4C, 0x45})
            << "eb:01:46:d0:00:20:00:14:00:b5:4c:45"
            << QStringList{"Dolby Vision Version: 1, DM Version: 0",
                           "Capabilities: [2160p60]: NO",
                           "Capabilities: [YUV422 12bit]: NO",
                           "Capabilities: [Global Dimming]: NO",
                           "",
                           "",
                           "",
                           "",
                           "Target MAX Luminance: 100 nits",
                           "Target MIN Luminance: 0.157 nits"};
        // These rows differ from the version 1 rows in reply byte 7: 0x2B and 0x20 give version 1,
        // 0x40 gives version 2, and 0x1F gives version 0. Version 2 replaces the dump but keeps
        // the labels; version 0 clears them.
        QTest::newRow("version 2") << Reply({0x07, 0x01, 0x46, 0xD0, 0x00, 0x40, 0x25, 0xFE})
                                   << "07:01:46:d0:00:40:25:fe" << QStringList{};
        QTest::newRow("version 0") << Reply({0x07, 0x01, 0x46, 0xD0, 0x00, 0x1F, 0x25, 0xFE})
                                   << "07:01:46:d0:00:1f:25:fe" << kClearedDv;
        // An extended tag other than 1 gives no dump, so the box keeps its text, and all labels
        // are cleared.
        QTest::newRow("extended tag not 1") << Reply({0xEE, 0x02, 0x46, 0xD0, 0x00, 0x2B, 0x25, 0xFE}) << "keep"
                                            << kClearedDv;
        // 0xE0 has length 0, so it is treated like a wrong tag.
        QTest::newRow("length 0") << Reply({0xE0, 0x01, 0x46, 0xD0, 0x00, 0x2B, 0x25, 0xFE}) << "keep"
                                  << kClearedDv;
        // Length 31 gives 32 groups, read from zero-filled bytes past the data. Byte 0x40 is
        // version 2, so the labels are kept.
        QTest::newRow("length 31") << Reply({0xFF, 0x01, 0x46, 0xD0, 0x00, 0x40})
                                   << "ff:01:46:d0:00:40:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:"
                                      "00:00:00:00:00:00:00"
                                   << QStringList{};
    }
    void dolbyVision() {
        QFETCH(PageReply, page);
        QFETCH(QString, dump);
        QFETCH(QStringList, labels);
        const DolbyVisionView view = DecodeDolbyVision(page);
        // A missing dump maps to "keep", which matches how the table writes that case.
        QCOMPARE(view.dump.value_or(QStringLiteral("keep")), dump);
        QCOMPARE(view.labels.has_value(), !labels.isEmpty());
        if (view.labels)
            QCOMPARE(Labels(*view.labels), labels);
    }

    void hdrMastering() {
        // A matching type and version give a view whose dump has 30 groups, as MasteringPage laid
        // out.
        const auto view = DecodeHdrMastering(MasteringPage(kDciP3));
        QVERIFY(view);
        QCOMPARE(view->dump, QStringLiteral("87:01:1a:00:02:00:c2:33:c4:86:4c:1d:b8:0b:d0:84:80:3e:13:3d:42:40:"
                                            "e8:03:32:00:e8:03:90:01"));
        QCOMPARE(view->eotf, QStringLiteral("EOTF: SMPTE ST 2084"));
        // Coordinates are shown as value × 0.00002 to four places: 15635 gives 0.3127. Note the
        // double blank after "WP:".
        QCOMPARE(view->whitePoint, QStringLiteral("WP:  x 15635, y 16450 [0.3127, 0.3290]"));
        QCOMPARE(view->maxLum, QStringLiteral("Max Display Luminance: 1000 nits"));
        // The minimum luminance counts in units of 0.0001 nits: 50 gives 0.005.
        QCOMPARE(view->minLum, QStringLiteral("Min Display Luminance: 0.005 nits"));
        QCOMPARE(view->maxCll, QStringLiteral("MaxCLL: 1000 nits"));
        QCOMPARE(view->maxFall, QStringLiteral("MaxFALL: 400 nits"));
        QCOMPARE(view->primary0, QStringLiteral("GRN: x0 13250, y0 34500 [0.2650, 0.6900]"));
        QCOMPARE(view->primary1, QStringLiteral("BLU: x1 7500, y1 3000 [0.1500, 0.0600]"));
        QCOMPARE(view->primary2, QStringLiteral("RED: x2 34000, y2 16000 [0.6800, 0.3200]"));
        // The three primary pairs match DCI-P3 exactly, and 15635, 16450 matches D65.
        QCOMPARE(view->masterTarget, QStringLiteral("Mastering Target: DCI-P3 "));
        QCOMPARE(view->whitePointTarget, QStringLiteral("White Point: D65"));
    }

    void hdrMasteringAllZero() {
        // All zero: EOTF code 0, zero coordinates, and no known target or white point.
        const auto view = DecodeHdrMastering(MasteringPage(Mastering{}));
        QVERIFY(view);
        QCOMPARE(view->eotf, QStringLiteral("EOTF: SDR Luminance Range"));
        QCOMPARE(view->whitePoint, QStringLiteral("WP:  x 0, y 0 [0.0000, 0.0000]"));
        // A zero minimum prints as "0.0", not with four decimals.
        QCOMPARE(view->minLum, QStringLiteral("Min Display Luminance: 0.0 nits"));
        QCOMPARE(view->maxLum, QStringLiteral("Max Display Luminance: 0 nits"));
        QCOMPARE(view->primary0, QStringLiteral("GRN: x0 0, y0 0 [0.0000, 0.0000]"));
        QCOMPARE(view->masterTarget, QStringLiteral("Mastering Target: unknown "));
        QCOMPARE(view->whitePointTarget, QStringLiteral("White Point: unknown"));
    }

    void hdrMasteringNotPresent() {
        QVERIFY(!DecodeHdrMastering(MasteringPage(kDciP3, 0x81)));
        QVERIFY(!DecodeHdrMastering(MasteringPage(kDciP3, 0x87, 2)));
        QVERIFY(!DecodeHdrMastering(Reply({})));
    }

    void minimumLuminance_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        // The expected texts drop trailing zeros (10 gives 0.001) and keep at most three decimals
        // once the value reaches 1: 65535 is 6.5535, shown as 6.554.
        QTest::newRow("0") << 0 << "Min Display Luminance: 0.0 nits";
        QTest::newRow("1") << 1 << "Min Display Luminance: 0.0001 nits";
        QTest::newRow("9") << 9 << "Min Display Luminance: 0.0009 nits";
        QTest::newRow("10") << 10 << "Min Display Luminance: 0.001 nits";
        QTest::newRow("50") << 50 << "Min Display Luminance: 0.005 nits";
        QTest::newRow("65535") << 65535 << "Min Display Luminance: 6.554 nits";
    }
    void minimumLuminance() {
        QFETCH(int, value);
        QFETCH(QString, label);
        QCOMPARE(DecodeHdrMastering(MasteringPage(With(kDciP3, &Mastering::minLum, value)))->minLum, label);
    }

    void eotf_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "EOTF: SDR Luminance Range";
        QTest::newRow("1") << 1 << "EOTF: HDR Luminance Range";
        QTest::newRow("2") << 2 << "EOTF: SMPTE ST 2084";
        QTest::newRow("3") << 3 << "EOTF: HLG ITU-R BT.2100-0";
        // Codes past 3 show as reserved with the code in decimal.
        QTest::newRow("4") << 4 << "EOTF: reserved (4)";
        QTest::newRow("255") << 255 << "EOTF: reserved (255)";
    }
    void eotf() {
        QFETCH(int, code);
        QFETCH(QString, label);
        QCOMPARE(DecodeHdrMastering(MasteringPage(With(kDciP3, &Mastering::eotf, code)))->eotf, label);
    }

    void masteringTargets_data() {
        QTest::addColumn<QList<int>>("primaries");
        QTest::addColumn<QString>("label");
        // Each list is green x, y, blue x, y, red x, y, in the slot order of the fields array
        // below.
        QTest::newRow("DCI-P3") << QList<int>{13250, 34500, 7500, 3000, 34000, 16000} << "Mastering Target: DCI-P3 ";
        QTest::newRow("BT2020") << QList<int>{8500, 39850, 6550, 2300, 35400, 14600} << "Mastering Target: BT2020 ";
        QTest::newRow("REC-709") << QList<int>{15000, 30000, 7500, 3000, 32000, 16500}
                                 << "Mastering Target: REC-709 ";
        // Each "WO" row holds the same three pairs shifted one slot: red in the green slot, green
        // in blue, blue in red.
        QTest::newRow("DCI-P3 WO") << QList<int>{34000, 16000, 13250, 34500, 7500, 3000}
                                   << "Mastering Target: DCI-P3 [WO]";
        QTest::newRow("BT2020 WO") << QList<int>{35400, 14600, 8500, 39850, 6550, 2300}
                                   << "Mastering Target: BT2020 [WO]";
        QTest::newRow("REC-709 WO") << QList<int>{32000, 16500, 15000, 30000, 7500, 3000}
                                    << "Mastering Target: REC-709 [WO]";
        // A single coordinate off by one gives "unknown", so the target needs an exact match of
        // all six values.
        QTest::newRow("DCI-P3, one off by 1") << QList<int>{13250, 34500, 7500, 3000, 34000, 16001}
                                              << "Mastering Target: unknown ";
        QTest::newRow("DCI-P3, first off by 1") << QList<int>{13251, 34500, 7500, 3000, 34000, 16000}
                                                << "Mastering Target: unknown ";
    }
    void masteringTargets() {
        QFETCH(QList<int>, primaries);
        QFETCH(QString, label);
        Mastering m = kDciP3;
        // Member pointers in slot order let the i-th list value overwrite the i-th primary field.
        // The white point and luminances stay as in kDciP3.
        int Mastering::*fields[] = {&Mastering::gx, &Mastering::gy, &Mastering::bx,
                                    &Mastering::by, &Mastering::rx, &Mastering::ry};
        for (int i = 0; i < 6; ++i)
            m.*fields[i] = primaries[i];
        QCOMPARE(DecodeHdrMastering(MasteringPage(m))->masterTarget, label);
    }

    void whitePointTarget() {
        // One unit off in either white point coordinate gives "unknown".
        QCOMPARE(DecodeHdrMastering(MasteringPage(With(kDciP3, &Mastering::wx, 15634)))->whitePointTarget,
                 QStringLiteral("White Point: unknown"));
        QCOMPARE(DecodeHdrMastering(MasteringPage(With(kDciP3, &Mastering::wy, 16451)))->whitePointTarget,
                 QStringLiteral("White Point: unknown"));
        // The white point plays no part in the mastering target.
        QCOMPARE(DecodeHdrMastering(MasteringPage(With(kDciP3, &Mastering::wx, 0)))->masterTarget,
                 QStringLiteral("Mastering Target: DCI-P3 "));
    }
};

QTEST_MAIN(TestStatusDecoders)
#include "tst_status_decoders.moc"
