// The window frame and the EDID MANAGER and CONFIG pages of the form, checked
// against the tables of the form's description typed in below.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <QFile>
#include <QImageReader>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "form_differences.h"
#include "form_fixture.h"
#include "mainwindow/vocabularies.h"

namespace {

// A pointSize of kDefaultFont means the widget must carry the point size of form::DefaultFont().
// kFontNotFixed skips the size check, and any other value is the exact point size expected.
constexpr int kDefaultFont = 0;
constexpr int kFontNotFixed = -1;
// NotCheckable passes for widgets that are not buttons and for buttons that are not checkable.
// Unchecked and Checked require a checkable button in that state.
enum Check { NotCheckable, Unchecked, Checked };

// One expected widget: its object name, the exact class name its meta-object reports, its parent's
// object name and, unless text is null, its caption.
struct WidgetRow {
    const char* name;
    const char* className;
    const char* parent;
    const char* text;  // null: the widget has no caption
    int pointSize;     // kDefaultFont, kFontNotFixed or points
    Check check;
};

// Each entry becomes one test row. For each row, widgetsOfFrameAndPages lets form::AbsentInForm,
// form::MovedInForm, form::ParentInForm, form::CaptionInForm and form::PointsInForm replace the
// parent, caption and size written here, so one table serves every form variant.
const WidgetRow kWidgets[] = {
    // The top strip and the status box.
    {"textEdit", "QTextEdit", "centralwidget", nullptr, kFontNotFixed, NotCheckable},
    {"label_3", "QLabel", "centralwidget", "ACTIVE INPUT:", 10, NotCheckable},
    {"cmbInputSel", "QComboBox", "centralwidget", nullptr, kDefaultFont, NotCheckable},
    {"frame_2", "QFrame", "centralwidget", nullptr, kDefaultFont, NotCheckable},
    {"lblSpdIf", "QLabel", "frame_2", "Source Name:", kDefaultFont, NotCheckable},
    {"lblFwVer", "QLabel", "frame_2", "FW Version:", kDefaultFont, NotCheckable},
    {"lblGuiVer", "QLabel", "frame_2", "GUI Version:", kDefaultFont, NotCheckable},
    {"lblRx0Info", "QLabel", "frame_2", "RX:", kDefaultFont, NotCheckable},
    {"lblAudInfo", "QLabel", "frame_2", "AUD0:", kDefaultFont, NotCheckable},
    {"lblRx1Info", "QLabel", "frame_2", "RX:", kDefaultFont, NotCheckable},
    {"lblAudInfo1", "QLabel", "frame_2", "AUD1:", kDefaultFont, NotCheckable},
    {"lblTx1Info", "QLabel", "frame_2", "TX1:", kDefaultFont, NotCheckable},
    {"lblTx1Sink", "QLabel", "frame_2", "SINK1", kDefaultFont, NotCheckable},
    {"lblTx0Info", "QLabel", "frame_2", "TX0:", kDefaultFont, NotCheckable},
    {"lblTx0Sink", "QLabel", "frame_2", "SINK0", kDefaultFont, NotCheckable},
    // EDID MANAGER
    {"automixEDID", "QRadioButton", "tab", "AUTOMIX", kDefaultFont, Checked},
    {"cmbEdidAlgo", "QComboBox", "tab", nullptr, kDefaultFont, NotCheckable},
    {"EDIDtext", "QTextEdit", "tab", nullptr, kFontNotFixed, NotCheckable},
    {"cb2cForce", "QCheckBox", "tab", "2.0 Stereo", kDefaultFont, Unchecked},
    {"cb51", "QCheckBox", "tab", "5.1 Multi", kDefaultFont, Unchecked},
    {"cbFull", "QCheckBox", "tab", "7.1 Full", kDefaultFont, Unchecked},
    {"cbAudioNative", "QCheckBox", "tab", "Native", kDefaultFont, Unchecked},
    {"cbAudioTop", "QCheckBox", "tab", "TOP Max", kDefaultFont, Unchecked},
    {"cbHdr", "QCheckBox", "tab", "HDR10+", kDefaultFont, Checked},
    {"cbHlg", "QCheckBox", "tab", "HLG", kDefaultFont, Checked},
    {"cbDv", "QCheckBox", "tab", "DV Force Metadata", kDefaultFont, Checked},
    {"cbBt2020", "QCheckBox", "tab", "2020/xvYcc", kDefaultFont, Unchecked},
    {"cbYUV", "QCheckBox", "tab", "no YCbCr", kDefaultFont, Checked},
    {"cbDvRemove", "QCheckBox", "tab", "DV Remove", kDefaultFont, Checked},
    {"cb3D", "QCheckBox", "tab", "No 3D", kDefaultFont, Unchecked},
    {"cbDvLimit", "QCheckBox", "tab", "DV Limit 300MHz", kDefaultFont, Checked},
    {"customEDID", "QRadioButton", "tab", "CUSTOM Select:", kDefaultFont, Unchecked},
    {"lblEdid0", "QLabel", "tab", "PORT 0:", 8, NotCheckable},
    {"cmBEdid", "QComboBox", "tab", nullptr, kDefaultFont, NotCheckable},
    {"lblEdid1", "QLabel", "tab", "PORT 1:", 8, NotCheckable},
    {"cmbEdidTop", "QComboBox", "tab", nullptr, kDefaultFont, NotCheckable},
    {"rbCopyTopEDID", "QRadioButton", "tab", "COPY TOP SINK", kDefaultFont, Unchecked},
    {"rbCopyBotEDID", "QRadioButton", "tab", "COPY BOT SINK", kDefaultFont, Unchecked},
    {"pbReadTvEdidB", "QPushButton", "tab", "Read TV [TOP] EDID", kDefaultFont, NotCheckable},
    {"fixedEDID", "QRadioButton", "tab", "FIXED EDID [4K60 420 300MHz 8bit 2ch audio]", kDefaultFont, Unchecked},
    {"pbReadRxBotEdid", "QPushButton", "tab", "Read RX  EDID", kDefaultFont, NotCheckable},
    {"pbReadTvEdidA", "QPushButton", "tab", "Read TV [BOT] EDID", kDefaultFont, NotCheckable},
    {"ButLoadEDID", "QPushButton", "tab", "Load from File", kDefaultFont, NotCheckable},
    {"ButSaveEDID", "QPushButton", "tab", "Save to File", kDefaultFont, NotCheckable},
    {"ButWriteEDID", "QPushButton", "tab", "Upload EDID", kDefaultFont, NotCheckable},
    // CONFIG, left half
    {"line_6", "QFrame", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    {"label_10", "QLabel", "tab_4", "AUTO SWITCH:", 10, NotCheckable},
    {"autoSwEn", "QRadioButton", "tab_4", "ON", 10, Checked},
    {"autoSwDis", "QRadioButton", "tab_4", "OFF", 10, Unchecked},
    {"label_12", "QLabel", "tab_4", " PRIORITY:", 10, NotCheckable},
    {"bPrioNorm", "QRadioButton", "tab_4", "NORMAL", 8, Checked},
    {"pPrioForce", "QRadioButton", "tab_4", "FORCED", 8, Unchecked},
    {"label_6", "QLabel", "tab_4", "HDCP VERSION:", 10, NotCheckable},
    {"hdcp14", "QRadioButton", "tab_4", "1.4", 10, Checked},
    {"hdcp22", "QRadioButton", "tab_4", "2.2 [if supported]", 10, Unchecked},
    {"lblHdcpSlideWarning", "QLabel", "tab_4", "Move HDCP slide switch to middle to change", 8, NotCheckable},
    {"label_27", "QLabel", "tab_4", "LOGO LED:", 10, NotCheckable},
    {"enableLed", "QRadioButton", "tab_4", "ON", 10, Unchecked},
    {"disableLed", "QRadioButton", "tab_4", "OFF", 10, Unchecked},
    {"label_29", "QLabel", "tab_4", "OLED DISPLAY:", 10, NotCheckable},
    {"enableOled", "QRadioButton", "tab_4", "ON", 10, Unchecked},
    {"disableOled", "QRadioButton", "tab_4", "OFF", 10, Unchecked},
    {"label_37", "QLabel", "tab_4", "ROTATE 180 DEG:", 10, NotCheckable},
    {"cbOledRotateOn", "QRadioButton", "tab_4", "ON", 10, Unchecked},
    {"cbOledRotateOff", "QRadioButton", "tab_4", "OFF", 10, Unchecked},
    {"label_36", "QLabel", "tab_4", "REVERSE COLORS:", 10, NotCheckable},
    {"cbOledReverseOn", "QRadioButton", "tab_4", "ON", 10, Unchecked},
    {"cbOledReverseOff", "QRadioButton", "tab_4", "OFF", 10, Unchecked},
    {"label_46", "QLabel", "tab_4", "OLED FADE:", 10, NotCheckable},
    {"lblOledFade", "QLabel", "tab_4", "value", kFontNotFixed, NotCheckable},
    {"sbOledFadeValue", "QSpinBox", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    {"pbOLedFade", "QPushButton", "tab_4", "Send", kFontNotFixed, NotCheckable},
    {"lblHdcpSlideWarning_2", "QLabel", "tab_4", "Turn off OLED after x seconds [0 = never]", 8, NotCheckable},
    {"label_47", "QLabel", "tab_4", "ISSUE HOTPLUG:", 10, NotCheckable},
    {"pbHotPlug", "QPushButton", "tab_4", "Send", kFontNotFixed, NotCheckable},
    {"label_48", "QLabel", "tab_4", "HTPC MODE:", 10, NotCheckable},
    {"cbHtpcEnable", "QRadioButton", "tab_4", "ON", 10, Unchecked},
    {"cbHtpcDisable", "QRadioButton", "tab_4", "OFF", 10, Unchecked},
    {"label_11", "QLabel", "tab_4", "STARTUP MENU PAGE:", 10, NotCheckable},
    {"cmbOledMenuPage", "QComboBox", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    // CONFIG, right half
    {"label_52", "QLabel", "tab_4", "L/R AUDIO CONTROL:", 10, NotCheckable},
    {"label_13", "QLabel", "tab_4", "VOLUME:", 10, NotCheckable},
    {"lblAudioVol", "QLabel", "tab_4", "value", kFontNotFixed, NotCheckable},
    {"sbAudioVolume", "QSpinBox", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    {"label_16", "QLabel", "tab_4", "-102dB to +12dB", kFontNotFixed, NotCheckable},
    {"label_14", "QLabel", "tab_4", "BASS:", 10, NotCheckable},
    {"lblAudioBass", "QLabel", "tab_4", "value", kFontNotFixed, NotCheckable},
    {"sbAudioBass", "QSpinBox", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    {"label_18", "QLabel", "tab_4", "-10dB to +10dB", kFontNotFixed, NotCheckable},
    {"label_15", "QLabel", "tab_4", "TREBLE:", 10, NotCheckable},
    {"lblAudioTreb", "QLabel", "tab_4", "value", kFontNotFixed, NotCheckable},
    {"sbAudioTreble", "QSpinBox", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    {"label_51", "QLabel", "tab_4", "-10dB to +10dB", kFontNotFixed, NotCheckable},
    {"pbAudioVolume", "QPushButton", "tab_4", "Send", kFontNotFixed, NotCheckable},
    {"label_55", "QLabel", "tab_4", "MUTE BOT TX AUDIO:", 10, NotCheckable},
    {"cbMuteBotAudioOn", "QRadioButton", "tab_4", "ON", 10, Unchecked},
    {"cbMuteBotAudioOff", "QRadioButton", "tab_4", "OFF", 10, Unchecked},
    {"line", "QFrame", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    {"label_24", "QLabel", "tab_4", "RESET TO FACTORY DEFAULTS:", 12, NotCheckable},
    {"cbClearSettings", "QCheckBox", "tab_4", "CLEAR ALL SETTINGS TO FACTORY DEFAULTS", kDefaultFont, Unchecked},
    {"cbClearEdid", "QCheckBox", "tab_4", "EDID FACTORY SETTINGS", kDefaultFont, Unchecked},
    {"label_17", "QLabel", "tab_4", "Type RESET, click OK and reboot Quelta after", kDefaultFont, NotCheckable},
    {"layoutWidget1", "QWidget", "tab_4", nullptr, kFontNotFixed, NotCheckable},
    {"leReset", "QLineEdit", "layoutWidget1", nullptr, kFontNotFixed, NotCheckable},
    {"pbReset", "QPushButton", "layoutWidget1", "OK", kFontNotFixed, NotCheckable},
};

// Labels and buttons give their text, and every other widget gives an empty string. A caption row
// for any other class would therefore fail its comparison.
QString captionOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return QString();
}

}  // namespace

class FormTest : public QObject {
    Q_OBJECT

private slots:
    void widgetsOfFrameAndPages_data();
    void widgetsOfFrameAndPages();
    void addedObjects();
    void window();
    void logoStrip();
    void tabPages();
    void menusAndActions();
    void limitsAndShapes();
    void captionsFitTheirWidgets();
    void comboItemsFit();
    void comboArrowIsCompact();
    void statusTextsFit();
};

// Rows carry only the table index, but they are named after the widget, so a failure names the
// widget it concerns.
void FormTest::widgetsOfFrameAndPages_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kWidgets)); ++i)
        QTest::newRow(kWidgets[i].name) << i;
}

// Each expectation is first passed through the form:: helpers. A widget that MovedInForm reports
// takes its page, caption, point size and boldness from that Label200 entry; the other widgets
// take them from ParentInForm, CaptionInForm and PointsInForm.
void FormTest::widgetsOfFrameAndPages() {
    QFETCH(int, row);
    const WidgetRow& expected = kWidgets[row];
    FormFixture form;
    QWidget* w = form.find(expected.name);
    if (form::AbsentInForm(expected.name)) {
        // An absent widget must be missing under any QObject type, so a layout or action left
        // behind with the same name also fails.
        QVERIFY2(!w && !form.window.findChild<QObject*>(QString::fromLatin1(expected.name)), expected.name);
        return;
    }
    QVERIFY2(w, expected.name);
    QCOMPARE(w->metaObject()->className(), expected.className);
    QVERIFY(w->parentWidget());
    const form::Label200* moved = form::MovedInForm(expected.name);
    QCOMPARE(w->parentWidget()->objectName(), moved ? QString::fromLatin1(moved->page) : form::ParentInForm(expected.parent));
    if (expected.text)
        QCOMPARE(captionOf(w), moved ? QString::fromLatin1(moved->text) : form::CaptionInForm(expected.name, expected.text));
    if (expected.pointSize != kFontNotFixed) {
        const int points = moved ? moved->points : form::PointsInForm(expected.name, expected.pointSize);
        // pointSizeF is compared so that a fractional default size must match exactly;
        // kDefaultFont resolves to the size of form::DefaultFont().
        QCOMPARE(w->font().pointSizeF(), points == kDefaultFont ? form::DefaultFont().pointSizeF() : qreal(points));
    }
    // Bold is expected only of moved widgets whose entry says bold; every other widget must be
    // regular weight.
    QCOMPARE(w->font().bold(), moved && moved->bold);
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (expected.check == NotCheckable) {
        QVERIFY(!button || !button->isCheckable());
    } else {
        QVERIFY(button);
        QCOMPARE(button->isChecked(), expected.check == Checked);
    }
    // The form itself puts no item into any combo box and leaves no selection, which shows as a
    // currentIndex of -1.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->currentIndex(), -1);
    }
}

// The objects only the 200% form has.
void FormTest::addedObjects() {
    FormFixture form;
    // Without form::k200 none of the five names may exist anywhere under the window, not even as a
    // non-widget object.
    if (!form::k200) {
        for (const char* name : {"label_81", "label_84", "label_62", "actionImport3", "actionExport3"})
            QVERIFY2(!form.window.findChild<QObject*>(QString::fromLatin1(name)), name);
        return;
    }
    // With form::k200, each added label is checked for its page, its text, its whole point size
    // and its boldness.
    for (const form::Label200& added : form::kAddedIn200) {
        auto* label = form.find<QLabel>(added.name);
        QVERIFY2(label, added.name);
        QCOMPARE(label->parentWidget()->objectName(), QString::fromLatin1(added.page));
        QCOMPARE(label->text(), QString::fromLatin1(added.text));
        QCOMPARE(label->font().pointSize(), added.points);
        QCOMPARE(label->font().bold(), added.bold);
    }
}

void FormTest::window() {
    FormFixture form;
    QMainWindow& window = form.window;
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.size(), form::k200 ? QSize(830, 552) : QSize(776, 513));
    if (form::k200) QCOMPARE(window.font().pointSize(), form::kWindowPoints200);
    QCOMPARE(window.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(window.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    // The maximum is checked directly and then through resizing: 2000 × 2000 is taken as asked,
    // while 2500 × 2500 is clamped back to the maximum.
    QCOMPARE(window.maximumSize(), QSize(2000, 2000));
    QCOMPARE(window.windowTitle(), QStringLiteral("QUELTA UTILITY"));
    // The window icon must offer a 36 × 36 image among its sizes.
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(36, 36)));
    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralwidget"));
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("menubar"));
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusbar"));
    // The status bar starts with no message.
    QVERIFY(window.statusBar()->currentMessage().isEmpty());

    window.resize(2000, 2000);
    QCOMPARE(window.size(), QSize(2000, 2000));
    window.resize(2500, 2500);
    QCOMPARE(window.size(), QSize(2000, 2000));

    auto* frame = form.find<QFrame>("frame_2");
    // The status frame is a raised box whose width depends on the variant, 601 or 554, while its
    // height is 85 in both.
    QCOMPARE(frame->size(), form::k200 ? QSize(601, 85) : QSize(554, 85));
    QCOMPARE(frame->frameShape(), QFrame::Box);
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    // The input combo box size is checked only under form::kStandardGeometry, like the combo
    // widths in limitsAndShapes.
    if (form::kStandardGeometry) QCOMPARE(form.find("cmbInputSel")->size(), QSize(166, 20));
    auto* label3 = form.find<QLabel>("label_3");
    QCOMPARE(label3->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    // The TX1 row stands above the TX0 row; each status row has its pair side by side.
    QVERIFY(form.find("lblTx1Info")->y() < form.find("lblTx0Info")->y());
    QCOMPARE(form.find("lblTx1Sink")->y(), form.find("lblTx1Info")->y());
    QVERIFY(form.find("lblGuiVer")->x() > form.find("lblFwVer")->x());
}

// The logo edit holds one image character and nothing else. Its Base colour is the same in the
// active, inactive and disabled groups, so its background does not change with focus or enabled
// state.
void FormTest::logoStrip() {
    FormFixture form;
    auto* logo = form.find<QTextEdit>("textEdit");
    QCOMPARE(logo->pos(), QPoint(0, 0));
    QCOMPARE(logo->size(), QSize(204, 36));
    QCOMPARE(logo->frameShape(), QFrame::NoFrame);
    QCOMPARE(logo->frameShadow(), QFrame::Plain);
    QCOMPARE(logo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(logo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!logo->isReadOnly());
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(logo->palette().color(group, QPalette::Base), QColor(240, 240, 240));
    const QString html = logo->toHtml();
    // The HTML must point at the logo image in the resources by its ":/" path.
    QVERIFY(html.contains(QStringLiteral("<img src=\":/quelta_main.png\"")));
    QTextCursor image(logo->document());
    // charFormat reports the format of the character before the cursor, so the cursor steps past
    // the image to read the image's own format.
    image.movePosition(QTextCursor::NextCharacter);
    QVERIFY(image.charFormat().isImageFormat());
    QCOMPARE(image.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("MS Shell Dlg 2")});
    QCOMPARE(image.charFormat().fontPointSize(), form::k200 ? 5.0 : 8.25);
    QCOMPARE(image.blockFormat().topMargin(), 0.0);
    QCOMPARE(image.blockFormat().textIndent(), 0.0);
    // An embedded image counts as a single U+FFFC character in plain text.
    QCOMPARE(logo->document()->toPlainText().size(), 1);  // the image alone

    // Registers the resource collection named resqrc so that the ":/" paths below resolve.
    Q_INIT_RESOURCE(resqrc);
    QCOMPARE(QImage(QStringLiteral(":/quelta_main.png")).size(), QSize(193, 30));
    QCOMPARE(QImage(QStringLiteral(":/icon-36-ldpi.png")).size(), QSize(36, 36));
    // The collection also carries what nothing reads at run time.
    const std::pair<const char*, QSize> images[] = {
        {":/Parvelin.png", {512, 512}},   {":/quelta_4.png", {256, 64}},    {":/Parvelin_48.png", {48, 48}},
        {":/Parvelin_32.png", {32, 32}}, {":/Parvelin_16.png", {16, 16}},
    };
    for (const auto& [path, size] : images) QCOMPARE(QImage(QString::fromLatin1(path)).size(), size);
    QImageReader icon(QStringLiteral(":/Quelta.ico"));
    QList<QSize> iconSizes;
    // Reads every image in the icon file. The do-while reads the first image before asking
    // jumpToNextImage whether another one follows.
    do {
        iconSizes << icon.read().size();
    } while (icon.jumpToNextImage());
    // Sorting by width makes the check independent of the order in which the icon file stores its
    // images.
    std::sort(iconSizes.begin(), iconSizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(iconSizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {144, 144}}));
    QFile formFile(QStringLiteral(":/ParvelinForm.ui"));
    QVERIFY(formFile.open(QIODevice::ReadOnly));
    // The form description is embedded as a resource and must describe a MainWindow class.
    QVERIFY(formFile.readAll().contains("<class>MainWindow</class>"));
}

// With QUELTA_FORM_200 defined, the pages carry short titles and tab_7 and tab_8 swap places. Each
// table lists its pages in tab order, and the count check keeps extra pages out. The tabs elide on
// the left and open on the first page.
void FormTest::tabPages() {
    FormFixture form;
    auto* tabs = form.find<QTabWidget>("tabWidget");
    QCOMPARE(tabs->parentWidget()->objectName(), QStringLiteral("centralwidget"));
    QCOMPARE(tabs->size(), form::k200 ? QSize(811, 406) : QSize(764, 365));
    if (form::k200) QCOMPARE(tabs->font().pointSize(), 5);
    QCOMPARE(tabs->x(), 7);
    QCOMPARE(tabs->tabShape(), QTabWidget::Rounded);
    QCOMPARE(tabs->elideMode(), Qt::ElideLeft);
    QVERIFY(!tabs->font().bold());
    QCOMPARE(tabs->currentIndex(), 0);
#ifdef QUELTA_FORM_200
    const std::pair<const char*, const char*> pages[] = {
        {"tab", "EDID"},   {"tab_17", "SCALER"}, {"tab_2", "HDR"}, {"tab_5", "IF"}, {"tab_16", "DV/IF"},
        {"tab_6", "OSD"},  {"tab_3", "CEC"},     {"tab_7", "RS232"}, {"tab_8", "JVC"}, {"tab_4", "CFG"},
    };
#else
    const std::pair<const char*, const char*> pages[] = {
        {"tab", "EDID MANAGER"}, {"tab_17", "SCALER"}, {"tab_2", "HDR IF"}, {"tab_5", "AVI/VSI IF"},
        {"tab_16", "DV / IF"},   {"tab_6", "OSD"},     {"tab_3", "CEC"},    {"tab_8", "RS232"},
        {"tab_7", "MACROS"},     {"tab_4", "CONFIG"},
    };
#endif
    QCOMPARE(tabs->count(), int(std::size(pages)));
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), QString::fromLatin1(pages[i].first));
        // Each page must be a plain QWidget, not a subclass.
        QCOMPARE(tabs->widget(i)->metaObject()->className(), "QWidget");
        QCOMPARE(tabs->tabText(i), QString::fromLatin1(pages[i].second));
    }
    auto* inner = form.find<QTabWidget>("tabWidget_2");
    // The inner tab widget must sit on whatever page form::PageInForm maps tab_7 to, which keeps a
    // single check valid for each variant.
    QCOMPARE(inner->parentWidget()->objectName(), form::PageInForm("tab_7"));
    QCOMPARE(inner->size(), form::k200 ? QSize(781, 346) : QSize(746, 323));
    QCOMPARE(inner->count(), 2);
    QCOMPARE(inner->currentIndex(), 0);
    QCOMPARE(inner->widget(0)->objectName(), QStringLiteral("tab_10"));
    QCOMPARE(inner->tabText(0), QStringLiteral("MACRO AUTO"));
    QCOMPARE(inner->widget(1)->objectName(), QStringLiteral("tab_20"));
    QCOMPARE(inner->tabText(1), QStringLiteral("MACRO CUSTOM"));
}

// The menu bar must hold exactly three entries in the order File, Config, Help. Each entry must
// carry a menu holding exactly the listed actions, in order.
void FormTest::menusAndActions() {
    FormFixture form;
    struct MenuRow {
        const char* menu;
        const char* title;
        QStringList actions;
    };
    const MenuRow menus[] = {
        {"menuFile", "File", {"actionExit"}},
        {"menuConfig", "Config", {"actionImport", "actionExport"}},
        {"menuHelp", "Help", {"actionAbout"}},
    };
    const QList<QAction*> bar = form.window.menuBar()->actions();
    QCOMPARE(bar.size(), int(std::size(menus)));
    for (int i = 0; i < bar.size(); ++i) {
        QMenu* menu = bar[i]->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QString::fromLatin1(menus[i].menu));
        QCOMPARE(menu->title(), QString::fromLatin1(menus[i].title));
        QStringList names;
        for (QAction* a : menu->actions())
            names << a->objectName();
        QCOMPARE(names, menus[i].actions);
    }
    const std::pair<const char*, const char*> actions[] = {
        {"actionExit", "Exit"}, {"actionImport", "Import"}, {"actionExport", "Export"},
        {"actionAbout", "About"}, {"actionAboutPresets", "About Presets"},
#ifdef QUELTA_FORM_200
        {"actionImport3", "Import"}, {"actionExport3", "Export"},
#endif
    };
    // Counting only the window's direct child actions against the table rules out any unlisted
    // action. The table's length depends on QUELTA_FORM_200.
    QCOMPARE(form.window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly).size(),
             int(std::size(actions)));
    for (const auto& [name, text] : actions) {
        auto* action = form.window.findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        QCOMPARE(action->parent(), &form.window);
        QCOMPARE(action->text(), QString::fromLatin1(text));
        // Every listed action has no shortcut, has no icon and is not checkable.
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(action->icon().isNull());
        QVERIFY(!action->isCheckable());
    }
    // These actions sit in no menu: associatedObjects is empty when no menu or widget has added
    // them.
    const QStringList unused = form::k200 ? QStringList{"actionAboutPresets", "actionImport3", "actionExport3"}
                                          : QStringList{"actionAboutPresets"};
    for (const QString& name : unused) {
        auto* action = form.window.findChild<QAction*>(name);
        QVERIFY(action->associatedObjects().isEmpty());
        // Disconnecting every receiver from the action returns true only if some connection
        // existed, so false shows that nothing is connected.
        QVERIFY2(!QObject::disconnect(action, nullptr, nullptr, nullptr), qPrintable(name));  // connected to nothing
    }
    // The k200 variant also fixes its point sizes: 6 for the menu bar, the Help menu and the
    // actions, and 4 for the status bar.
    if (form::k200) {
        QCOMPARE(form.window.menuBar()->size(), QSize(830, 27));
        QCOMPARE(form.window.menuBar()->font().pointSize(), 6);
        QCOMPARE(form.window.statusBar()->font().pointSize(), 4);
        QCOMPARE(form.find("menuHelp")->font().pointSize(), 6);
        for (const char* name : {"actionExit", "actionAbout", "actionImport", "actionExport", "actionImport3",
                                 "actionExport3"})
            QCOMPARE(form.window.findChild<QAction*>(QString::fromLatin1(name))->font().pointSize(), 6);
    }
}

void FormTest::limitsAndShapes() {
    FormFixture form;
    struct SpinRow {
        const char* name;
        int minimum, maximum;
    };
    // Every spin box steps by 1 and starts at 0, within the range listed for it.
    for (const SpinRow& s : {SpinRow{"sbOledFadeValue", 0, 255}, SpinRow{"sbAudioVolume", -102, 12},
                             SpinRow{"sbAudioBass", -10, 10}, SpinRow{"sbAudioTreble", -10, 10}}) {
        auto* spin = form.find<QSpinBox>(s.name);
        QVERIFY2(spin, s.name);
        QCOMPARE(spin->minimum(), s.minimum);
        QCOMPARE(spin->maximum(), s.maximum);
        QCOMPARE(spin->singleStep(), 1);
        QCOMPARE(spin->value(), 0);
    }

    struct ComboRow {
        const char* name;
        int width, maxVisible, maxCount;
        QComboBox::SizeAdjustPolicy policy;
    };
    // These limits are read off a fresh QComboBox, so boxes that keep Qt's own limits are checked
    // against whatever Qt uses rather than against written numbers.
    const int kQtMaxCount = QComboBox().maxCount();
    const int kQtMaxVisible = QComboBox().maxVisibleItems();
    // The two EDID selection boxes show 25 items at a time, hold at most 100 and 101 items, and
    // grow to their contents. The other two keep Qt's limits and adjust only on first show.
    for (const ComboRow& c : {ComboRow{"cmbEdidAlgo", 201, kQtMaxVisible, kQtMaxCount, QComboBox::AdjustToContentsOnFirstShow},
                              ComboRow{"cmBEdid", 271, 25, 100, QComboBox::AdjustToContents},
                              ComboRow{"cmbEdidTop", 271, 25, 101, QComboBox::AdjustToContents},
                              ComboRow{"cmbOledMenuPage", 156, kQtMaxVisible, kQtMaxCount, QComboBox::AdjustToContentsOnFirstShow}}) {
        auto* combo = form.find<QComboBox>(c.name);
        QVERIFY2(combo, c.name);
        if (form::kStandardGeometry) QCOMPARE(combo->width(), c.width);
        QCOMPARE(combo->maxVisibleItems(), c.maxVisible);
        QCOMPARE(combo->maxCount(), c.maxCount);
        QCOMPARE(combo->sizeAdjustPolicy(), c.policy);
    }
    // Items beyond the limit are dropped.
    auto* edid0 = form.find<QComboBox>("cmBEdid");
    // One item more than maxCount is offered, and the count must stop at 100.
    for (int i = 0; i < 101; ++i)
        edid0->addItem(QString::number(i));
    QCOMPARE(edid0->count(), 100);

    // The EDID view uses Courier New, has no scroll bars, is editable and starts empty; its size
    // depends on the variant.
    auto* hex = form.find<QTextEdit>("EDIDtext");
    QCOMPARE(hex->size(), form::k200 ? QSize(396, 266) : QSize(344, 239));
    QCOMPARE(hex->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(hex->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(hex->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(hex->frameShape(), QFrame::StyledPanel);
    QCOMPARE(hex->frameShadow(), QFrame::Plain);
    QVERIFY(!hex->isReadOnly());
    QVERIFY(hex->toPlainText().isEmpty());

    auto* reset = form.find<QLineEdit>("leReset");
    // The reset line accepts at most 50 characters and starts empty.
    QCOMPARE(reset->maxLength(), 50);
    QVERIFY(reset->hasFrame());
    QVERIFY(reset->text().isEmpty());
    if (form::k200) {
        // The reset line and its button stand directly on the page.
        QCOMPARE(reset->parentWidget()->objectName(), QStringLiteral("tab_4"));
        QCOMPARE(form.find("pbReset")->parentWidget(), reset->parentWidget());
        QVERIFY(!form.find("layoutWidget1"));
    } else {
        // Otherwise a 295 × 25 holder carries the reset line and its button in horizontalLayout_2,
        // line first and button second, with no margins and 5 pixels between them.
        auto* holder = form.find("layoutWidget1");
        QCOMPARE(holder->size(), QSize(295, 25));
        auto* row = holder->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout_2"));
        QVERIFY(row);
        QCOMPARE(row->spacing(), 5);
        QCOMPARE(row->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(row->count(), 2);
        QCOMPARE(row->itemAt(0)->widget(), reset);
        QCOMPARE(row->itemAt(1)->widget(), form.find("pbReset"));
    }

    // line_6 is a vertical line, and line is a sunken horizontal one.
    QCOMPARE(form.find<QFrame>("line_6")->frameShape(), QFrame::VLine);
    QCOMPARE(form.find<QFrame>("line")->frameShape(), QFrame::HLine);
    QCOMPARE(form.find<QFrame>("line")->frameShadow(), QFrame::Sunken);

    // Setting captions stand right-aligned, but for the two left-aligned ones.
    for (const char* name : {"label_10", "label_12", "label_6", "label_27", "label_29", "label_37", "label_36",
                             "label_48", "label_11"})
        QVERIFY2(form.find<QLabel>(name)->alignment() & Qt::AlignRight, name);
    for (const char* name : {"label_46", "label_47"})
        QVERIFY2(form.find<QLabel>(name)->alignment() & Qt::AlignLeft, name);
}

// Every page of the form, so that a cut caption anywhere fails.
void FormTest::captionsFitTheirWidgets() {
    // The window is shown and exposed before anything is measured, so each widget is polished
    // before its size hint is read. Widgets without a name, and widgets that are not labels, push
    // buttons, check boxes or radio buttons, are skipped.
    FormFixture form;
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    for (QWidget* w : form.window.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || !(qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w) ||
                                           qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
            continue;
        // The fixture's showPageOf is called for each widget before it is measured.
        form.showPageOf(w);
        const QSize hint = w->sizeHint();
        // A caption fits when its size hint is no larger than the widget in either dimension. The
        // message gives the widget, its caption and both sizes.
        QVERIFY2(hint.width() <= w->width() && hint.height() <= w->height(),
                 qPrintable(QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                                .arg(w->objectName(), captionOf(w))
                                .arg(hint.width()).arg(hint.height()).arg(w->width()).arg(w->height())));
    }
}

// Every item of every combo box shows whole once start-up has filled them,
// and the boxes that grow to their contents stay clear of the EDID view.
void FormTest::comboItemsFit() {
    FormFixture form;
    // Every box named in vocab::kComboFills is filled before the window is shown, and a box
    // missing from the form fails at once.
    for (const vocab::ComboFill& fill : vocab::kComboFills) {
        auto* combo = form.find<QComboBox>(fill.box);
        QVERIFY2(combo, fill.box);
        combo->addItems(*fill.items);
    }
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QStringList cut;
    for (const vocab::ComboFill& fill : vocab::kComboFills) {
        auto* combo = form.find<QComboBox>(fill.box);
        form.showPageOf(combo);
        // These boxes take the width of their longest item.
        if (combo->sizeAdjustPolicy() == QComboBox::AdjustToContents) combo->adjustSize();
        for (int i = 0; i < combo->count(); ++i) {
            // Each item is measured as if it were the current one: the option carries that item's
            // text, and the style's edit-field rectangle is the room the text would get.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->itemText(i);
            const QFontMetrics metrics(combo->font());
            // The style draws the text in the edit field, a pixel in from either side.
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // The +2 covers one pixel on each side. For example, a text 150 pixels wide needs 152,
            // so a field 151 pixels wide counts as cut.
            const int needed = metrics.horizontalAdvance(option.currentText) + 2;
            if (needed > field.width())
                cut << QStringLiteral("%1 item \"%2\" needs %3, its field has %4")
                           .arg(combo->objectName(), option.currentText)
                           .arg(needed).arg(field.width());
        }
    }
    // All cut items are gathered into one message, so a single run lists every item that does not
    // fit.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    QWidget* view = form.find("EDIDtext");
    for (const char* name : {"cmBEdid", "cmbEdidTop"}) {
        QWidget* combo = form.find(name);
        // geometry().right() is the last pixel column inside the box, so it must lie left of the
        // view's first column.
        QVERIFY2(combo->geometry().right() < view->x(),
                 qPrintable(QStringLiteral("%1 reaches %2, the EDID view starts at %3")
                                .arg(QString::fromLatin1(name)).arg(combo->geometry().right()).arg(view->x())));
    }
    // A label whose caption grows with the box's texts: its caption with room to spare.
    QVERIFY(form.find("label_28")->sizeHint().width() <= form.find("label_28")->width());
}

// The programs' combo box leaves the text all but a compact arrow and a thin
// frame, on either side for right-to-left, and draws both inside the box.
void FormTest::comboArrowIsCompact() {
    FormFixture form;
    // Each direction is tried with a narrow box and a wide one. At width 78 the field must be at
    // least 57 pixels wide, and at 177 at least 156.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const int width : {78, 177}) {
            QComboBox combo;
            combo.setLayoutDirection(direction);
            combo.resize(width, 22);
            QStyleOptionComboBox option;
            option.initFrom(&combo);
            const QRect field =
                combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
            const QRect arrow =
                combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
            const QString where = QStringLiteral("width %1, direction %2, field %3+%4, arrow %5+%6")
                                      .arg(width).arg(int(direction)).arg(field.x()).arg(field.width())
                                      .arg(arrow.x()).arg(arrow.width());
            // The arrow must be 16 or 17 pixels wide.
            QVERIFY2(arrow.width() >= 16 && arrow.width() <= 17, qPrintable(where));
            QVERIFY2(width - field.width() <= 21, qPrintable(where));
            QVERIFY2(combo.rect().contains(field) && combo.rect().contains(arrow), qPrintable(where));
            QVERIFY2(!field.intersects(arrow), qPrintable(where));
            // In left-to-right the arrow stands right of the field; in right-to-left it stands
            // left of it.
            QVERIFY2(direction == Qt::LeftToRight ? arrow.x() > field.x() : arrow.x() < field.x(), qPrintable(where));
        }
    }
}

// The longest texts the box fills in: the firmware text runs to 25
// characters, the status texts at their widest, and the refresh's value
// labels at their widest byte.
void FormTest::statusTextsFit() {
    const std::pair<const char*, const char*> texts[] = {
        {"lblSpdIf", "Source Info: QDEMO Media Player 4K"},
        {"lblFwVer", "FW: 3.41 2024-05-17 12345"},
        {"lblGuiVer", "GUI: 1.31"},
        {"lblRx0Info", "RX1: 3840x2160p23.976 YCbCr422 12b HDR10"},
        {"lblRx1Info", "RX0: 3840x2160p23.976 YCbCr422 12b HDR10"},
        {"lblAudInfo", "RX1-AUD: PCM 2ch 48kHz 24bit"},
        {"lblAudInfo1", "RX0-AUD: PCM 2ch 48kHz 24bit"},
        {"lblTx1Info", "TX1: 3840x2160p23.976 YCbCr422 12b HDR10 HDCP2.3"},
        {"lblTx0Info", "TX0: 3840x2160p23.976 YCbCr422 12b HDR10 HDCP2.3"},
        {"lblTx1Sink", "DEMO PROJ 4K1"},
        {"lblTx0Sink", "DEMO TV 65 4K"},
        {"lblOledFade", "255 secs"},
        {"lblOsdFade", "255 secs"},
        {"lblAudioVol", "-128dB"},
        {"lblAudioBass", "-128dB"},
        {"lblAudioTreb", "-128dB"},
    };
    FormFixture form;
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QStringList cut;
    for (const auto& [name, text] : texts) {
        auto* label = form.find<QLabel>(name);
        QVERIFY2(label, name);
        // Each label receives its longest text and must then have a size hint no wider than
        // itself.
        label->setText(QString::fromLatin1(text));
        if (label->sizeHint().width() > label->width())
            cut << QStringLiteral("%1 \"%2\" needs %3, has %4")
                       .arg(QString::fromLatin1(name), label->text())
                       .arg(label->sizeHint().width()).arg(label->width());
        // The label must also lie wholly inside its parent, so a label that fits its text but
        // sticks out of its frame still fails.
        QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), name);
    }
    // Every label that is too narrow is reported together in a single failure.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

QTEST_MAIN(FormTest)
#include "tst_form.moc"
