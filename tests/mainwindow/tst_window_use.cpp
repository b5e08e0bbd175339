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
#include <QStatusBar>
#include <QStyleHints>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <functional>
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

// Calls `seen` with every event that reaches `target`.
class EventWatch : public QObject {
public:
    EventWatch(QObject* target, std::function<void(QEvent*)> seen) : seen_(std::move(seen)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        seen_(event);
        return false;
    }

private:
    std::function<void(QEvent*)> seen_;
};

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
    void longRunsRepaintButHoldInput_data();
    void longRunsRepaintButHoldInput();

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

void WindowUseTest::longRunsRepaintButHoldInput_data() {
    QTest::addColumn<bool>("import");
    QTest::newRow("Config, Import") << true;
    QTest::newRow("Config, Export") << false;
}

// An import or an export takes seconds. Meanwhile the window is drawn anew
// where the desktop uncovers it and shows its progress, while a key pressed
// and a close asked for wait until the run has ended: the run's requests
// come whole and in their order, then the key acts, then the window closes.
void WindowUseTest::longRunsRepaintButHoldInput() {
    QFETCH(bool, import);
    const auto on = shown();
    QWindow* window = on->window->windowHandle();
    QCOMPARE(form::FocusName(QApplication::focusWidget()), QStringLiteral("cmbInputSel"));
    QCOMPARE(on->find<QComboBox>("cmbInputSel")->currentIndex(), 0);

    bool running = false;
    bool exposedInRun = false;
    bool progressShown = false;
    int closes = 0;
    EventWatch windowSystem(window, [&](QEvent* event) {
        if (event->type() == QEvent::Expose && running) exposedInRun = true;
    });
    EventWatch widget(on->window.get(), [&](QEvent* event) {
        if (event->type() == QEvent::Paint && running
            && on->window->statusBar()->currentMessage() == QStringLiteral("Import in progress"))
            progressShown = true;
        if (event->type() == QEvent::Close) ++closes;
    });
    // At the run's first wait the window is uncovered, Down is pressed on
    // the input selector and the window manager asks the window to close.
    bool queued = false;
    platform::SetSleep([&](uint32_t ms) {
        on->clock.advance(ms);
        if (!running || queued) return;
        queued = true;
        QWindowSystemInterface::handleExposeEvent(window, QRect(QPoint(), window->size()));
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QWindowSystemInterface::handleCloseEvent(window);
    });

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("settings.txt"));
    if (import) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#SETTINGS START\nInputPort swap\nInputPort thru\n#SETTINGS END\n");
    }
    on->prompt.expectFileName(name);
    running = true;
    QMetaObject::invokeMethod(on->window.get(), import ? "LoadParvelinEpStateFromFile" : "SaveParvelinEpStateToFile");
    running = false;
    platform::SetSleep([&](uint32_t ms) { on->clock.advance(ms); });

    QVERIFY(queued);
    QVERIFY(exposedInRun);
    QCOMPARE(progressShown, import);
    QCOMPARE(closes, 0);
    QVERIFY(on->window->isVisible());
    const QString done = import ? QStringLiteral("Import done") : QStringLiteral("File saved");
    QCOMPARE(on->window->messages.back().first, done);
    std::vector<std::vector<uint8_t>> run = on->requests();
    if (import)
        QCOMPARE(run, (std::vector<std::vector<uint8_t>>{{0x10, 0x04, 0xE0, 25, 4}, {0x10, 0x04, 0xE0, 25, 3}}));
    else
        QVERIFY(std::all_of(run.begin(), run.end(), [](const auto& r) { return r[0] == 0x11 || r.size() == 3; }));

    QCoreApplication::processEvents();
    run.push_back({0x10, 0x04, 0xE0, 25, 2});  // PORT 1 [TOP], one down from PORT 0
    QCOMPARE(on->requests(), run);
    QCOMPARE(closes, 1);
    QVERIFY(!on->window->isVisible());
}

QTEST_MAIN(WindowUseTest)
#include "tst_window_use.moc"
