// The window as a user meets it, after its start-up with the simulated box
// and in the look the programs set: where the keyboard focus starts and how
// Tab walks each page, how many rows a drop-down list shows, and whether the
// EDID view shows its sixteen rows whole.
#include <QtTest>

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

#include "app_font.h"
#include "focus_order.h"
#include "form_differences.h"
#include "window_on_box.h"

namespace {

// The hex text of an EDID whose checksum bytes hold 255.
QByteArray HexText() {
    QByteArray text;
    for (int i = 0; i < 256; ++i) text += QString::asprintf(i % 16 == 15 ? "%02X\n" : "%02X ", i).toLatin1();
    return text;
}

QByteArray Binary() {
    QByteArray bytes(256, '\0');
    for (int i = 1; i < 256; ++i) bytes[i] = char(i);
    return bytes;
}

QMap<QString, QString> TextsOf(QWidget* window) {
    QMap<QString, QString> texts;
    for (QTextEdit* edit : window->findChildren<QTextEdit*>()) texts[edit->objectName()] = edit->toHtml();
    return texts;
}

}  // namespace

class WindowUseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tabWalksEveryPageFromTheStartFocus_data();
    void tabWalksEveryPageFromTheStartFocus();
    void listsShowTheirRowLimit_data();
    void listsShowTheirRowLimit();
    void edidViewShowsSixteenRows_data();
    void edidViewShowsSixteenRows();

private:
    std::unique_ptr<WindowOnBox> shown();

    // Named where the run's fontconfig hides this family: the programs
    // register it themselves, and the EDID view must be drawn in it.
    const QString hiddenFamily = qEnvironmentVariable("QUELTA_FONTCONFIG_HIDES");
};

void WindowUseTest::initTestCase() {
    // Else the run would measure fontconfig's copy, not the registration.
    if (!hiddenFamily.isEmpty())
        QVERIFY2(!QFontDatabase::hasFamily(hiddenFamily),
                 qPrintable(QStringLiteral("fontconfig knows %1 before the program registers it").arg(hiddenFamily)));
    // As main() does before the window exists.
    UseFormLook();
    // The X11 desktop lets Tab reach every control, the tab bar included;
    // the offscreen platform only those that take text.
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
}

std::unique_ptr<WindowOnBox> WindowUseTest::shown() {
    auto on = std::make_unique<WindowOnBox>(1);
    on->window->show();
    on->window->activateWindow();
    if (!QTest::qWaitForWindowActive(on->window.get())) qFatal("the window did not become active");
    return on;
}

void WindowUseTest::tabWalksEveryPageFromTheStartFocus_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("inner");
    const char* const titles[] = {"EDID MANAGER", "SCALER", "HDR IF", "AVI/VSI IF", "DV / IF",
                                  "OSD",          "CEC",    "RS232",  "MACROS",     "CONFIG"};
    for (int page = 0; page < 10; ++page) {
        if (page == 8) {
            QTest::newRow("MACRO AUTO") << page << 0;
            QTest::newRow("MACRO CUSTOM") << page << 1;
        } else {
            QTest::newRow(titles[page]) << page << -1;
        }
    }
}

// From the active-input selector, where the focus starts, Tab visits the
// page's controls in the form's order, the tab bar included, types nothing
// into any text box and comes back.
void WindowUseTest::tabWalksEveryPageFromTheStartFocus() {
    QFETCH(int, page);
    QFETCH(int, inner);
    const auto on = shown();
    QWidget* window = on->window.get();
    QCOMPARE(form::FocusName(QApplication::focusWidget()), QStringLiteral("cmbInputSel"));
    on->find<QTabWidget>("tabWidget")->setCurrentIndex(page);
    if (inner >= 0) on->find<QTabWidget>("tabWidget_2")->setCurrentIndex(inner);

    QStringList expected = form::TabWalkOf(window);
    QCOMPARE(expected.first(), QStringLiteral("cmbInputSel"));
    QVERIFY(expected.size() > 3);
    const auto texts = TextsOf(window);
    QStringList walked{form::FocusName(QApplication::focusWidget())};
    for (int i = 1; i <= expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << form::FocusName(QApplication::focusWidget());
    }
    expected << expected.first();
    QVERIFY2(walked == expected, qPrintable(QStringLiteral("walked %1\nexpected %2")
                                                .arg(walked.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')))));
    QVERIFY(TextsOf(window) == texts);
    QVERIFY(on->requests().empty());
}

void WindowUseTest::listsShowTheirRowLimit_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("rows");
    QTest::newRow("PORT 0 custom table") << QStringLiteral("cmBEdid") << 25;
    QTest::newRow("PORT 1 custom table") << QStringLiteral("cmbEdidTop") << 25;
    QTest::newRow("JVC picture mode") << QStringLiteral("cmbJvcPm0") << 15;
    QTest::newRow("ELSE picture mode") << QStringLiteral("cmbMacro6C") << 15;
}

// A click opens the list with as many whole rows as its limit allows; the
// rest scroll into it.
void WindowUseTest::listsShowTheirRowLimit() {
    QFETCH(QString, combo);
    QFETCH(int, rows);
    const auto on = shown();
    auto* box = on->find<QComboBox>(qPrintable(combo));
    QVERIFY(box->count() > rows);
    for (QWidget* p = box->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(p);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    QVERIFY(list->isVisible());
    int whole = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QRect row = list->visualRect(box->model()->index(i, 0));
        if (row.top() >= 0 && row.bottom() <= list->viewport()->rect().bottom()) ++whole;
    }
    QCOMPARE(whole, rows);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    box->hidePopup();
}

void WindowUseTest::edidViewShowsSixteenRows_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("boldCharacters");
    QTest::newRow("read from the box") << QByteArray() << 0;
    QTest::newRow("hex text file, all bold") << HexText() << 16 * 47;
    QTest::newRow("binary file, checksums bold") << Binary() << 2 * 2;
}

// Each of the sixteen rows on one line and all of them inside the view, at
// the size the view writes in: as read, as loaded from a text file (all
// bold) and from a binary file (the checksum bytes bold).
void WindowUseTest::edidViewShowsSixteenRows() {
    QFETCH(QByteArray, file);
    QFETCH(int, boldCharacters);
    const auto on = shown();
    auto* view = on->find<QTextEdit>("EDIDtext");
    if (file.isEmpty()) {
        QTest::mouseClick(on->find<QPushButton>("pbReadRxBotEdid"), Qt::LeftButton);
        QCOMPARE(on->window->messages.back().first, QStringLiteral("RX EDID values read."));
    } else {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("edid.bin"));
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        on->prompt.expectFileName(name);
        QTest::mouseClick(on->find<QPushButton>("ButLoadEDID"), Qt::LeftButton);
        QCOMPARE(on->window->messages.back().first, QStringLiteral("File loaded"));
    }
    QTextDocument* doc = view->document();
    const int top = view->verticalScrollBar()->value();
    const int height = view->viewport()->height();
    int rows = 0, bold = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty()) continue;
        ++rows;
        const QString where = QStringLiteral("row %1 \"%2\"").arg(rows).arg(block.text());
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(where + QStringLiteral(" wraps")));
        const QRectF box = doc->documentLayout()->blockBoundingRect(block);
        QVERIFY2(box.top() >= top && box.bottom() <= top + height,
                 qPrintable(where + QStringLiteral(" spans %1 to %2, the view shows %3 to %4")
                                        .arg(box.top()).arg(box.bottom()).arg(top).arg(top + height)));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QFont font = it.fragment().charFormat().font().resolve(doc->defaultFont());
            QCOMPARE(QFontInfo(font).pointSize(), form::k200 ? 5 : 8);
            if (!hiddenFamily.isEmpty()) QCOMPARE(QFontInfo(font).family(), hiddenFamily);
            if (font.bold()) bold += it.fragment().length();
        }
    }
    QCOMPARE(rows, 16);
    QCOMPARE(bold, boldCharacters);
}

QTEST_MAIN(WindowUseTest)
#include "tst_window_use.moc"
