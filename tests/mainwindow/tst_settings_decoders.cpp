// The settings refresh's decoding of the settings block: the enable tables,
// the switch-forced choices, the preset code tables and the level labels.
#include <QtTest>

#include "mainwindow/settings_decoders.h"
#include "mainwindow/vocabularies.h"

namespace {

// Enabled columns in the order noScale, autoScale, customScale, presets,
// port controls, no-upscale.
QString Flags(const ScalerEnables& e) {
    QString s;
    // Writes one character per column, E when enabled and - when not, giving a six-character
    // string such as "-E-E-E".
    for (bool on : {e.noScale, e.autoScale, e.customScale, e.presets, e.portControls, e.noUpscale})
        s += on ? QLatin1Char('E') : QLatin1Char('-');
    return s;
}

// "mode:automix fixed customAndCopies tables algorithm features", E enabled.
QString Show(const std::optional<EdidGroupView>& v) {
    // An empty optional, meaning the decoder leaves the group as it is, prints as "unchanged" in
    // all three Show overloads.
    if (!v)
        return QStringLiteral("unchanged");
    // The checked mode comes first, then a colon and the six enable flags, for example "1:E---EE".
    QString s = QString::number(v->checkedMode) + QLatin1Char(':');
    for (bool on : {v->automix, v->fixed, v->customAndCopies, v->tables, v->algorithm, v->features})
        s += on ? QLatin1Char('E') : QLatin1Char('-');
    return s;
}

// "enabled/hidden/14" style.
QString Show(const std::optional<HdcpView>& v) {
    if (!v)
        return QStringLiteral("unchanged");
    // Prints three words in the order enabled state, warning visibility and checked version.
    return QStringLiteral("%1 %2 %3")
        .arg(v->choiceEnabled ? "enabled" : "disabled", v->slideWarningVisible ? "shown" : "hidden",
             v->hdcp14Checked ? "hdcp14" : "hdcp22");
}

QString Show(const std::optional<int>& v) {
    return v ? QString::number(*v) : QStringLiteral("unchanged");
}

}  // namespace

// These cases cover the decoding half: each one feeds raw settings bytes to a decoder and compares
// a text form of the view it returns.
class TestSettingsDecoders : public QObject {
    Q_OBJECT

private slots:
    void scalerCapability_data() {
        QTest::addColumn<int>("capability");
        QTest::addColumn<QString>("enabled");
        // Capability 1 enables every column and 2 enables autoScale, presets and noUpscale. Any
        // other byte, as 0, 3 and 255 show, leaves only noScale enabled.
        QTest::newRow("1 full scaler") << 1 << "EEEEEE";
        QTest::newRow("2 auto and presets") << 2 << "-E-E-E";
        QTest::newRow("0 no scaler") << 0 << "E-----";
        QTest::newRow("3 no scaler") << 3 << "E-----";
        QTest::newRow("255 no scaler") << 255 << "E-----";
    }
    void scalerCapability() {
        QFETCH(int, capability);
        QFETCH(QString, enabled);
        QCOMPARE(Flags(ScalerCapabilityEnables(uint8_t(capability))), enabled);
    }

    void scalerSelection_data() {
        QTest::addColumn<int>("slide");
        QTest::addColumn<int>("custom");
        QTest::addColumn<QString>("checked");
        // A slide byte of 0 or 1 is the checked choice by itself, and the custom byte is ignored.
        // Slide 2 defers to the custom byte, which must be 0 to 2. A value out of range on either
        // side gives "unchanged".
        QTest::newRow("slide none") << 0 << 2 << "0";
        QTest::newRow("slide auto") << 1 << 2 << "1";
        QTest::newRow("custom: none") << 2 << 0 << "0";
        QTest::newRow("custom: auto") << 2 << 1 << "1";
        QTest::newRow("custom: custom") << 2 << 2 << "2";
        QTest::newRow("custom: 3") << 2 << 3 << "unchanged";
        QTest::newRow("slide 3") << 3 << 1 << "unchanged";
    }
    void scalerSelection() {
        QFETCH(int, slide);
        QFETCH(int, custom);
        QFETCH(QString, checked);
        QCOMPARE(Show(ScalerSelection(uint8_t(slide), uint8_t(custom))), checked);
    }

    void edidGroup_data() {
        QTest::addColumn<int>("slide");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("view");
        // Slide 1 forces mode 1 and enables automix, algorithm and features whatever the mode byte
        // is (3 here). Slide 2 forces mode 2 with only fixed enabled. Slide 3 checks the mode byte
        // itself, which is valid only from 1 to 5, and enables everything.
        QTest::newRow("automix switch") << 1 << 3 << "1:E---EE";
        QTest::newRow("fixed switch") << 2 << 1 << "2:-E----";
        QTest::newRow("custom switch, automix") << 3 << 1 << "1:EEEEEE";
        QTest::newRow("custom switch, fixed") << 3 << 2 << "2:EEEEEE";
        QTest::newRow("custom switch, custom") << 3 << 3 << "3:EEEEEE";
        QTest::newRow("custom switch, copy TOP") << 3 << 4 << "4:EEEEEE";
        QTest::newRow("custom switch, copy BOT") << 3 << 5 << "5:EEEEEE";
        QTest::newRow("custom switch, mode 0") << 3 << 0 << "unchanged";
        QTest::newRow("custom switch, mode 6") << 3 << 6 << "unchanged";
        QTest::newRow("switch 0") << 0 << 1 << "unchanged";
        QTest::newRow("switch 4") << 4 << 1 << "unchanged";
    }
    void edidGroup() {
        QFETCH(int, slide);
        QFETCH(int, mode);
        QFETCH(QString, view);
        QCOMPARE(Show(EdidGroupFromSwitch(uint8_t(slide), uint8_t(mode))), view);
    }

    void hdcp_data() {
        QTest::addColumn<int>("slide");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("view");
        // In the middle position the choice stays editable, the warning is hidden, and only
        // version byte 2 checks 1.4; any other byte, 0 included, checks 2.2. Slides 2 and 3 force
        // 1.4 and 2.2, ignoring the version byte.
        QTest::newRow("middle, 1.4 chosen") << 1 << 2 << "enabled hidden hdcp14";
        QTest::newRow("middle, 2.2 chosen") << 1 << 3 << "enabled hidden hdcp22";
        QTest::newRow("middle, 0 chosen") << 1 << 0 << "enabled hidden hdcp22";
        QTest::newRow("forced 1.4") << 2 << 3 << "disabled shown hdcp14";
        QTest::newRow("forced 2.2") << 3 << 2 << "disabled shown hdcp22";
        QTest::newRow("switch 0") << 0 << 2 << "unchanged";
        QTest::newRow("switch 4") << 4 << 2 << "unchanged";
    }
    void hdcp() {
        QFETCH(int, slide);
        QFETCH(int, version);
        QFETCH(QString, view);
        QCOMPARE(Show(HdcpFromSwitch(uint8_t(slide), uint8_t(version))), view);
    }

    void switchesAndAudio() {
        // AutoSwitchOn maps 0 and 1 to false and true and leaves any other byte empty.
        // EdidAudioBox maps bytes 1 to 5 to indexes 0 to 4, that is, the byte minus one, with 0
        // and 6 giving empty. SettingOn is true for 1 only.
        QCOMPARE(AutoSwitchOn(0), std::optional<bool>(false));
        QCOMPARE(AutoSwitchOn(1), std::optional<bool>(true));
        QCOMPARE(AutoSwitchOn(2), std::optional<bool>());
        const QStringList audio = {"unchanged", "0", "1", "2", "3", "4", "unchanged"};
        for (int byte = 0; byte <= 6; ++byte)
            QCOMPARE(Show(EdidAudioBox(uint8_t(byte))), audio[byte]);
        QVERIFY(SettingOn(1));
        QVERIFY(!SettingOn(0));
        QVERIFY(!SettingOn(2));
    }

    // Code -> index per box; "unchanged" for the codes outside its table.
    void presetTables_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("index");
        const QStringList boxes = {"4k30", "4k60", "4k60 HDR"};
        // Each pair gives a code and the combo index PresetIndex must find for it. This is the
        // inverse of PresetCode in the other test, so code 8 sits at index 0 in all three boxes,
        // and codes absent from a box's table give empty.
        const QList<QList<QPair<int, QString>>> table = {
            {{8, "0"}, {0, "1"}, {3, "2"}, {2, "3"}, {4, "unchanged"}, {1, "unchanged"}, {9, "unchanged"}},
            {{8, "0"}, {4, "1"}, {6, "2"}, {7, "3"}, {0, "unchanged"}, {5, "unchanged"}},
            {{8, "0"}, {4, "1"}, {5, "2"}, {6, "3"}, {7, "4"}, {0, "unchanged"}, {3, "unchanged"}},
        };
        for (int b = 0; b < 3; ++b)
            for (const auto& [code, index] : table[b])
                QTest::addRow("%s code %d", qPrintable(boxes[b]), code) << b << code << index;
    }
    void presetTables() {
        QFETCH(int, box);
        QFETCH(int, code);
        QFETCH(QString, index);
        const uint8_t c = uint8_t(code);
        const std::optional<int> found = box == 0   ? PresetIndex(vocab::kPreset4k30Codes, c)
                                         : box == 1 ? PresetIndex(vocab::kPreset4k60Codes, c)
                                                    : PresetIndex(vocab::kPreset4k60HdrCodes, c);
        QCOMPARE(Show(found), index);
    }

    void levelTexts_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("decibels");
        QTest::addColumn<QString>("seconds");
        // The same byte is read two ways: DecibelText treats it as signed two's complement and
        // SecondsText as unsigned, so 0xF6 shows as -10dB but 246 secs.
        QTest::newRow("0") << 0x00 << "0dB" << "0 secs";
        QTest::newRow("12") << 0x0C << "12dB" << "12 secs";
        QTest::newRow("-10") << 0xF6 << "-10dB" << "246 secs";
        QTest::newRow("-102") << 0x9A << "-102dB" << "154 secs";
        QTest::newRow("255") << 0xFF << "-1dB" << "255 secs";
    }
    void levelTexts() {
        QFETCH(int, byte);
        QFETCH(QString, decibels);
        QFETCH(QString, seconds);
        QCOMPARE(DecibelText(uint8_t(byte)), decibels);
        QCOMPARE(SecondsText(uint8_t(byte)), seconds);
    }
};

// QTEST_MAIN, unlike the guiless main in the other test, creates a full application object before
// the cases run.
QTEST_MAIN(TestSettingsDecoders)
#include "tst_settings_decoders.moc"
