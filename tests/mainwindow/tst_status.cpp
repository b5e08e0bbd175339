// The status readout of the real window against the in-process simulated
// box: the status box by the active input, the infoframe dumps, the Dolby
// Vision and HDR pages, the page-13 gate, and box texts shown as plain text.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

#include <initializer_list>

#include "poll_tick.h"

namespace {

// Page data as the box keeps it: reply byte i + 2 is data byte i.
void PutPage(WindowOnBox& f, unsigned page, std::initializer_list<int> data) {
    // Writes into the simulated box's own page store, so the next Tick reads it back as a reply.
    // The page is zeroed first: bytes past `data` read as 0, and nothing left by an earlier write
    // shows through.
    boxsim::PageData& p = f.box().state().pages[page];
    p.fill(0);
    size_t at = 0;
    for (int byte : data)
        p[at++] = uint8_t(byte);
}

// A text at reply byte `replyAt`.
void PutText(WindowOnBox& f, unsigned page, size_t replyAt, const QByteArray& text) {
    boxsim::PageData& p = f.box().state().pages[page];
    p.fill(0);
    // Page data index is the reply byte minus 2, so a text at reply byte 6 starts at data index 4.
    // No terminator is written, because the zero fill ends the text. replyAt must be at least 2.
    std::memcpy(p.data() + replyAt - 2, text.constData(), size_t(text.size()));
}

QString Label(WindowOnBox& f, const char* name) {
    return f.find<QLabel>(name)->text();
}

QString Box(WindowOnBox& f, const char* name) {
    return f.find<QTextEdit>(name)->toPlainText();
}

// The ten Dolby Vision labels, in the order the decoder test's Labels() lists them; a block that
// clears them is checked against each name.
const char* const kDvLabels[] = {"lblDvVersion", "lblDvCaps2160", "lblDvCaps422", "lblDvCapsDim", "lblDvGreen",
                                 "lblDvBlue",    "lblDvRed",      "lblDvWhite",   "lblDvMaxLum",  "lblDvMinLum"};
// The eleven HDR page labels that a missing mastering infoframe must leave empty, the two target
// labels included.
const char* const kHdrLabels[] = {"lblHdrEotf",  "lblWhitePoint", "lblMaxLum",   "lblMinLum",
                                  "lblMaxCll",   "lblMaxFall",    "lblPrimary0", "lblPrimary1",
                                  "lblPrimary2", "lblHdrMasterTarget", "lblHdrWpTarget"};

QStringList Texts(WindowOnBox& f, std::initializer_list<const char*> labels) {
    QStringList texts;
    for (const char* name : labels)
        texts << Label(f, name);
    return texts;
}

}  // namespace

class TestStatus : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function. Any warning matching a failed signal connection or
    // meta-object call fails the test instead of only being logged.
    void init() { QTest::failOnWarning(QRegularExpression("QObject::connect|QMetaObject")); }

    // What start-up shows of the demo box.
    void demoBoxShown() {
        // Every expected text comes from the simulated box's demo state as start-up read it; no
        // Tick runs first.
        WindowOnBox f(1);
        QCOMPARE(Texts(f, {"lblRx0Info", "lblRx1Info", "lblAudInfo", "lblAudInfo1"}),
                 (QStringList{"RX0: 3840x2160p24 YUV422 12b HDR10", "", "AUD0: PCM 2ch 48kHz 24bit", ""}));
        QCOMPARE(Label(f, "lblTx0Info"), QStringLiteral("TX0: 3840x2160p24 YUV422 12b HDCP2.3"));
        QCOMPARE(Label(f, "lblTx1Info"), QStringLiteral("TX1: 1920x1080p24 RGB 8b SDR HDCP1.4"));
        QCOMPARE(Label(f, "lblTx0Sink"), QStringLiteral("DEMO TV 65"));
        QCOMPARE(Label(f, "lblTx1Sink"), QStringLiteral("DEMO PROJ"));
        QCOMPARE(Label(f, "lblSpdIf"), QStringLiteral("Source Info: QDEMO Media Player 4K"));
        QCOMPARE(Label(f, "lblHdrEotf"), QStringLiteral("EOTF: SMPTE ST 2084"));
        QCOMPARE(Label(f, "lblPrimary0"), QStringLiteral("GRN: x0 13250, y0 34500 [0.2650, 0.6900]"));
        QCOMPARE(Label(f, "lblMinLum"), QStringLiteral("Min Display Luminance: 0.005 nits"));
        // The trailing blank belongs to the label. The decoder test shows the same place holding
        // "[WO]" for shifted primaries.
        QCOMPARE(Label(f, "lblHdrMasterTarget"), QStringLiteral("Mastering Target: DCI-P3 "));
        QCOMPARE(Label(f, "lblHdrWpTarget"), QStringLiteral("White Point: D65"));
        // The dumps begin with type, version and length bytes; 0x1a = 26 is the HDR length that
        // MasteringPage also writes.
        QVERIFY(Box(f, "txtHdrIf").startsWith("87:01:1a:"));
        QVERIFY(Box(f, "txtAviIf").startsWith("82:02:0d:"));
        QVERIFY(Box(f, "txtVsiIf").startsWith("81:01:1b:"));
        QVERIFY(Label(f, "lblDvVersion").startsWith("Dolby Vision Version: 1, DM Version: "));
        QVERIFY(!Box(f, "txtDvBlock").isEmpty());
    }

    void inputsByActiveInput_data() {
        QTest::addColumn<int>("activeInput");  // settings byte 0
        QTest::addColumn<QStringList>("labels");
        // The settings value is one more than the input combo's item index: 1 selects item 0 "PORT
        // 0 [BOT]", and 0 leaves the combo with no current item.
        QTest::newRow("PORT 0 [BOT]") << 1 << QStringList{"RX0: first in", "", "AUD0: first audio", ""};
        QTest::newRow("PORT 1 [TOP]") << 2 << QStringList{"RX1: first in", "", "AUD1: first audio", ""};
        QTest::newRow("MATRIX THRU") << 3
                                     << QStringList{"RX1: second in", "RX0: first in", "RX1-AUD: second audio",
                                                    "RX0-AUD: first audio"};
        QTest::newRow("MATRIX SWAP") << 4
                                     << QStringList{"RX1: first in", "RX0: second in", "RX1-AUD: first audio",
                                                    "RX0-AUD: second audio"};
        // With no current item, the four labels must still show the placeholders set below, which
        // proves the tick wrote none of them.
        QTest::newRow("no current item: unchanged") << 0 << QStringList{"a", "b", "c", "d"};
    }
    void inputsByActiveInput() {
        QFETCH(int, activeInput);
        QFETCH(QStringList, labels);
        WindowOnBox f(1);
        const char* const names[] = {"lblRx0Info", "lblRx1Info", "lblAudInfo", "lblAudInfo1"};
        // Seeds the four labels with known placeholders so that an untouched label can be told
        // apart from a cleared one.
        for (int i = 0; i < 4; ++i)
            f.find<QLabel>(names[i])->setText(QStringList{"a", "b", "c", "d"}[i]);
        f.box().state().block[0] = uint8_t(activeInput);
        // Pages 1 and 2 hold the input texts at reply byte 6, and pages 3 and 4 hold the audio
        // texts at byte 2. The PORT rows read only pages 1 and 3, while the MATRIX rows read all
        // four. Page 5 feeds TX0.
        PutText(f, 1, 6, "first in");
        PutText(f, 2, 6, "second in");
        PutText(f, 3, 2, "first audio");
        PutText(f, 4, 2, "second audio");
        PutText(f, 5, 6, "out zero");

        Tick(f);

        QCOMPARE(Texts(f, {"lblRx0Info", "lblRx1Info", "lblAudInfo", "lblAudInfo1"}), labels);
        // TX0 comes from page 5 whatever input is active, so this label is the same in every row.
        QCOMPARE(Label(f, "lblTx0Info"), QStringLiteral("TX0: out zero"));
    }

    void infoframeDumps() {
        WindowOnBox f(1);
        // Length 0x0D = 13, so the dump is 4 header bytes plus 13 data bytes, 17 groups; the zero
        // fill supplies the trailing 00s.
        PutPage(f, 18, {0x82, 0x02, 0x0D, 0x3C, 0x10, 0xE8, 0x68, 0x61});
        // Type 0x84 with version 2. The window dumps this page only for version 1, so AUDtext is
        // left empty.
        PutPage(f, 19, {0x84, 0x02, 0x0A, 0x00, 0x01});  // version differs
        // Length 0xFF asks for more than the reply holds, so the dump stops at the reply's end:
        // reply bytes 2 to 63, 62 groups.
        PutPage(f, 21, {0x81, 0x01, 0xFF, 0x00});        // longer than the reply area
        PutPage(f, 22, {0x81, 0x01, 0x05, 0x50, 0x03, 0x0C, 0x00, 0x00, 0x00});
        // Type 0x82 on the page that expects 0x81, so txtHfvIf stays empty.
        PutPage(f, 23, {0x82, 0x01, 0x05, 0x00});        // type differs
        // Length 0x19 = 25 gives 29 groups. 'Q' sits at reply byte 6, where the vendor name
        // starts, and 'P' at byte 14, where the product starts, so the label reads "Q P".
        PutPage(f, 17, {0x83, 0x01, 0x19, 0x00, 'Q', 0, 0, 0, 0, 0, 0, 0, 'P'});

        Tick(f);

        QCOMPARE(Box(f, "txtAviIf"), QStringLiteral("82:02:0d:3c:10:e8:68:61:00:00:00:00:00:00:00:00:00"));
        QCOMPARE(Box(f, "AUDtext"), QString());
        QCOMPARE(Box(f, "txtHvsIf").split(':').size(), 62);
        QVERIFY(Box(f, "txtHvsIf").startsWith("81:01:ff:00:00:"));
        QCOMPARE(Box(f, "txtVsiIf"), QStringLiteral("81:01:05:50:03:0c:00:00:00"));
        QCOMPARE(Box(f, "txtHfvIf"), QString());
        QCOMPARE(Box(f, "txtSpdIf"), QStringLiteral("83:01:19:00:51:00:00:00:00:00:00:00:50:00:00:00:00:00:00:00:"
                                                    "00:00:00:00:00:00:00:00:00"));
        QCOMPARE(Label(f, "lblSpdIf"), QStringLiteral("Source Info: Q P"));
    }

    // Versions 2 to 7 leave the labels as the last version 1 block set
    // them; a block whose extended tag is not 1 clears them and keeps the dump.
    void dolbyVisionAcrossTicks() {
        WindowOnBox f(1);
        PutPage(f, 13, {0xEB, 0x01, 0x46, 0xD0, 0x00, 0x2B, 0x25, 0xFE, 0x00, 0xB5, 0x4C, 0x45});
        Tick(f);
        QCOMPARE(Label(f, "lblDvVersion"), QStringLiteral("Dolby Vision Version: 1, DM Version: 2"));
        QCOMPARE(Label(f, "lblDvMaxLum"), QStringLiteral("Target MAX Luminance: 1000 nits"));
        QCOMPARE(Label(f, "lblDvGreen"), QString());
        QCOMPARE(Box(f, "txtDvBlock"), QStringLiteral("eb:01:46:d0:00:2b:25:fe:00:b5:4c:45"));

        // The low five bits of 0xE7 give length 7, so the dump has 8 groups. Byte 0x40 makes this
        // a version 2 block: the dump is replaced, but the labels keep the first tick's version 1
        // texts.
        PutPage(f, 13, {0xE7, 0x01, 0x46, 0xD0, 0x00, 0x40, 0x00, 0x00});
        Tick(f);
        QCOMPARE(Box(f, "txtDvBlock"), QStringLiteral("e7:01:46:d0:00:40:00:00"));
        QCOMPARE(Label(f, "lblDvVersion"), QStringLiteral("Dolby Vision Version: 1, DM Version: 2"));
        QCOMPARE(Label(f, "lblDvMaxLum"), QStringLiteral("Target MAX Luminance: 1000 nits"));

        PutPage(f, 13, {0xEB, 0x02, 0x46, 0xD0, 0x00, 0x2B, 0x25, 0xFE});
        Tick(f);
        // Extended tag 2: the dump still shows the previous block, and every label is cleared.
        QCOMPARE(Box(f, "txtDvBlock"), QStringLiteral("e7:01:46:d0:00:40:00:00"));
        for (const char* name : kDvLabels)
            QVERIFY2(Label(f, name).isEmpty(), name);
    }

    void noMasteringInfoframeClearsTheHdrPage() {
        WindowOnBox f(1);
        // The demo box shows mastering data at start-up, so the empty checks below prove that the
        // tick cleared it.
        QVERIFY(!Label(f, "lblMaxLum").isEmpty());
        // Version 2 where version 1 is needed, so DecodeHdrMastering gives nothing, and the dump
        // and all eleven labels are cleared.
        PutPage(f, 20, {0x87, 0x02, 0x1A, 0x00, 0x02});
        Tick(f);
        QCOMPARE(Box(f, "txtHdrIf"), QString());
        for (const char* name : kHdrLabels)
            QVERIFY2(Label(f, name).isEmpty(), name);
    }

    // The last read gates the readout; any other failed page shows its empty area.
    void failedPageReads_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("tx0");
        QTest::addColumn<QString>("avi");
        // A failure on page 13 leaves TX0 at "old out" and the AVI dump at the first tick's value,
        // even though pages 5 and 18 now hold new data.
        QTest::newRow("page 13: nothing changes") << 13 << "TX0: old out" << "82:02:00:00";
        // A failed page 5 reads as an empty text, so TX0 shows only its prefix, while page 18
        // still decodes to the new dump.
        QTest::newRow("page 5: empty text") << 5 << "TX0: " << "82:02:01:00:07";
        // A failed page 18 clears the AVI dump instead of keeping the old one.
        QTest::newRow("page 18: dump cleared") << 18 << "TX0: new out" << "";
    }
    void failedPageReads() {
        QFETCH(int, page);
        QFETCH(QString, tx0);
        QFETCH(QString, avi);
        WindowOnBox f(1);
        // The first tick sets the old values; only the page-13 row expects them to survive.
        PutText(f, 5, 6, "old out");
        PutPage(f, 18, {0x82, 0x02, 0x00, 0x00});
        Tick(f);
        f.forget();
        PutText(f, 5, 6, "new out");
        PutPage(f, 18, {0x82, 0x02, 0x01, 0x00, 0x07});
        // The box gives no answer to the read of `page` alone. The window must report kPageError
        // exactly once, as checked below.
        f.box().faults().add(ReadFault(0xE0, page, boxsim::FaultKind::NoAnswer));

        Tick(f);

        QCOMPARE(f.window->messages, (QList<Message>{kPageError}));
        QCOMPARE(Label(f, "lblTx0Info"), tx0);
        QCOMPARE(Box(f, "txtAviIf"), avi);
    }

    // Texts from the box never become markup.
    void boxTextsArePlainText() {
        WindowOnBox f(1);
        const char* const labels[] = {"lblFwVer",   "lblRx0Info", "lblRx1Info", "lblAudInfo", "lblAudInfo1",
                                      "lblTx0Info", "lblTx1Info", "lblTx0Sink", "lblTx1Sink", "lblSpdIf"};
        // Every label fed from box text must already be plain text before markup is written to the
        // pages.
        for (const char* name : labels)
            QVERIFY2(f.find<QLabel>(name)->textFormat() == Qt::PlainText, name);
        PutText(f, 5, 6, "<b>4K</b><img src=x>");
        PutText(f, 7, 10, "<h1>TV</h1>");
        Tick(f);
        // The tags appear literally, so the markup was not rendered.
        QCOMPARE(Label(f, "lblTx0Info"), QStringLiteral("TX0: <b>4K</b><img src=x>"));
        QCOMPARE(Label(f, "lblTx0Sink"), QStringLiteral("<h1>TV</h1>"));
    }

    // A box text with line breaks or tabs stays on its label's one line: its
    // control characters show as ".", as the export writes them.
    void boxTextsStayOnOneLine() {
        WindowOnBox f(1);
        // One label per row: where its text lies in the box (page and reply byte), the raw bytes,
        // and what the label must show.
        struct Row {
            const char* label;
            unsigned page;
            size_t replyAt;
            QByteArray text;
            QString shown;
        };
        // Every control byte becomes ".", including CR, LF, tab and 0x7f. Under MATRIX THRU,
        // lblRx0Info shows page 2 as RX1 and lblAudInfo shows page 4, which is why those rows name
        // the second pages.
        const Row rows[] = {
            {"lblFwVer", 0, 2, "FW\n1.2\r\t3", "FW.1.2..3"},
            {"lblRx0Info", 2, 6, "rx1\rback", "RX1: rx1.back"},
            {"lblRx1Info", 1, 6, "rx0\nline2", "RX0: rx0.line2"},
            {"lblAudInfo", 4, 2, "aud1\tpcm", "RX1-AUD: aud1.pcm"},
            {"lblAudInfo1", 3, 2, "aud0\n\n", "RX0-AUD: aud0.."},
            {"lblTx0Info", 5, 6, "tx0\r\n", "TX0: tx0.."},
            {"lblTx1Info", 6, 6, "tx1\t\x7f", "TX1: tx1.."},
            {"lblTx0Sink", 7, 10, "sink\n0", "sink.0"},
            {"lblTx1Sink", 8, 10, "sink\t1", "sink.1"},
            // Vendor name at reply byte 6, product description at 14.
            {"lblSpdIf", 17, 6, QByteArray("ven\nd\0\0\0pro\rd", 13), "Source Info: ven.d pro.d"},
        };
        for (const Row& row : rows)
            PutText(f, row.page, row.replyAt, row.text);
        f.box().state().block[0] = 3;  // MATRIX THRU fills all four input labels
        // The firmware text is read at start-up only.
        f.window.reset();
        DeviceReady = 0;
        // Building a new window reruns the start-up reads, so every row, the firmware text
        // included, is checked without a Tick.
        f.window = std::make_unique<RecordingWindow>();
        for (const Row& row : rows)
            QCOMPARE(Label(f, row.label), row.shown);
    }
};

// QTEST_MAIN creates a QApplication here, which the tested widgets need.
QTEST_MAIN(TestStatus)
#include "tst_status.moc"
