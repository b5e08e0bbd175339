// The updater's window: title, menus, shortcuts, the About dialog, the
// painted lines, and the guards around a running update.
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <atomic>
#include <memory>
#include <thread>

#include "about_dialog.h"
#include "line_canvas.h"
#include "platform/fake_clock.h"
#include "platform/ownerless_box_qt.h"
#include "question.h"
#include "run_boxes.h"
#include "scripted_bus.h"
#include "updater_window.h"
#include "warning_recorder.h"

using namespace updater;

namespace {

// Rows of the canvas that hold anything but the background.
int InkedRows(QWidget* canvas, int top, int height)
{
    // The bottom-right pixel is taken as the background, so that corner must stay uninked.
    const QImage image = canvas->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int rows = 0;
    // A row counts once, at its first differing pixel; the range is clamped to the image's height.
    for (int y = top; y < top + height && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ++rows;
                break;
            }
    return rows;
}

const QString kStillRunning = "The firmware update is still running. Please wait until it has ended.";
const QString kNoBox = "Error finding the selected device!";

// The top-level message boxes on screen that show `text`.
QList<QMessageBox*> BoxesShowing(const QString& text)
{
    // Only visible top-level message boxes whose text matches exactly are collected.
    QList<QMessageBox*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text() == text)
            found << box;
    return found;
}

// A run's box blocks nothing, yet the window manager keeps it above the
// window, over which it opens: a click on the window cannot bury it.
void CheckAboveWindow(QMessageBox* box, UpdaterWindow& window)
{
    QCOMPARE(box->parentWidget(), &window);
    QVERIFY(box->isWindow());
    QVERIFY(box->windowHandle());
    // The transient parent is what keeps the box above the window; being non-modal, it blocks no
    // input to the window.
    QCOMPARE(box->windowHandle()->transientParent(), window.windowHandle());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    // The box's centre must lie inside the window's frame, so it opens over the window.
    QVERIFY(window.frameGeometry().contains(box->frameGeometry().center()));
}

QMenu* HelpMenu(UpdaterWindow& window)
{
    // The second menu-bar action is Help, as the frame test checks.
    return window.menuBar()->actions()[1]->menu();
}

// Alt+H opens the Help menu, and its About dialog comes from there.
void CheckMenuUsable(UpdaterWindow& window)
{
    // The Alt shortcut reaches the menu only once the window is active.
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(HelpMenu(window)->isVisible());
    HelpMenu(window)->hide();
    QString about;
    // The zero timer fires inside the dialog's own event loop, started by trigger, so it can read
    // the dialog and reject it; without it trigger would not return.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<AboutDialog*>(QApplication::activeModalWidget())) {
            about = dialog->windowTitle();
            dialog->reject();
        }
    });
    HelpMenu(window)->actions()[0]->trigger();
    // The title stays empty if no modal AboutDialog appeared.
    QCOMPARE(about, QString("Quelta MCU Update"));
}

}  // namespace

class UpdaterWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Any warning mentioning QObject::connect fails the test, which catches a connection that did
    // not take.
    void init() { QTest::failOnWarning(QRegularExpression("QObject::connect")); }

    void frame()
    {
        UpdaterWindow window;
        QCOMPARE(window.windowTitle(), QString("Quelta MCU Update"));
        // The window has a fixed size of 300 by 200.
        QCOMPARE(window.size(), QSize(300, 200));
        QVERIFY(!window.windowIcon().isNull());
        const QList<QAction*> menus = window.menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QString("&Update"));
        QCOMPARE(menus[1]->text(), QString("&Help"));
        QStringList update, help;
        for (QAction* a : menus[0]->menu()->actions()) update << a->text();
        for (QAction* a : menus[1]->menu()->actions()) help << a->text();
        QCOMPARE(update, (QStringList{"U&pdate Firmware", "E&xit"}));
        QCOMPARE(help, QStringList{"&About ..."});
    }

    void startUpLines()
    {
        UpdaterWindow window;
        // The lines are painted, then events are processed so the canvas holds them before lineAt
        // reads it.
        window.paintStartUpLines();
        QCoreApplication::processEvents();
        const QList<QPair<int, QString>> expected{{10, "QUELTA MCU UPDATE"},
                                                  {40, "Version: 1.30"},
                                                  {80, "Connect USB cable to Quelta"},
                                                  {100, "Close other software (e.g. GUI)"}};
        for (const auto& [y, text] : expected) QCOMPARE(window.lineAt(y), text);
    }

    // The lines come back whenever the area is drawn again.
    void linesSurviveRepaint()
    {
        LineCanvas canvas;
        canvas.resize(300, 160);
        // A blank canvas inks no row.
        QCOMPARE(InkedRows(&canvas, 0, 160), 0);
        canvas.setLine(40, "Do NOT turn power OFF                ");
        // The text at y 40 inks more than four rows of 40 to 59, and nothing above them.
        QVERIFY(InkedRows(&canvas, 40, 20) > 4);
        QCOMPARE(InkedRows(&canvas, 0, 40), 0);
        // Hiding and showing forces a fresh paint; the line must be drawn again from the canvas's
        // own state.
        canvas.hide();
        canvas.show();
        QVERIFY(InkedRows(&canvas, 40, 20) > 4);
    }

    void aboutDialog()
    {
        AboutDialog about(nullptr);
        QCOMPARE(about.windowTitle(), QString("Quelta MCU Update"));
        QStringList texts;
        for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
        QCOMPARE(texts, (QStringList{"Quelta MCU Update", "Loader Version 1.0_120_xp"}));
        QCOMPARE(about.findChildren<QPushButton*>().value(0)->text(), QString("OK"));
        // Command 3 is not handled; commands 1 and 2 close the dialog with results 1 and 2.
        QVERIFY(!about.AboutDlgProc(3));
        const struct { int command; int result; } ends[] = {{1, 1}, {2, 2}};
        for (const auto& end : ends) {
            QVERIFY(about.AboutDlgProc(end.command));
            QCOMPARE(about.result(), end.result);
        }
        about.reject();
        // Here reject() gives result 2, and the OK button gives 1.
        QCOMPARE(about.result(), 2);
        about.findChildren<QPushButton*>().value(0)->click();
        QCOMPARE(about.result(), 1);
    }

    // A text cut at its foot loses the underscores of "1.0_120_xp".
    void aboutTextsShowWhole()
    {
        AboutDialog about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (QLabel* label : about.findChildren<QLabel*>()) {
            const QFontMetrics metrics = label->fontMetrics();
            // Each label must be tall enough for a line of its font and wide enough for its whole
            // text.
            QVERIFY2(label->contentsRect().height() >= metrics.height(), qPrintable(label->text()));
            QVERIFY2(label->contentsRect().width() >= metrics.horizontalAdvance(label->text()), qPrintable(label->text()));
            QVERIFY(about.rect().contains(label->geometry()));
        }
        // The dialog's font is 8 point.
        QCOMPARE(about.font().pointSize(), 8);
    }

    void aboutFromMenuAndShortcuts_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("command 104") << "command";
        QTest::newRow("Alt+?") << "?";
        QTest::newRow("Alt+/") << "/";
    }
    void aboutFromMenuAndShortcuts()
    {
        QFETCH(QString, how);
        UpdaterWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QString shown;
        int result = -1;
        // This fires inside the modal loop started by the command or shortcut; Escape ends it, and
        // the result must be 2, the same as reject.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
            if (!about) return;
            shown = about->windowTitle();
            QTest::keyClick(about, Qt::Key_Escape);
            result = about->result();
        });
        if (how == "command") window.MainWndProc(kCommandAbout);
        else if (how == "?") QTest::keyClick(&window, Qt::Key_Question, Qt::AltModifier);
        else QTest::keyClick(&window, Qt::Key_Slash, Qt::AltModifier);
        QCOMPARE(shown, QString("Quelta MCU Update"));
        QCOMPARE(result, 2);
    }

    // One run at a time; the window refuses to go while one is active.
    void runGuards()
    {
        auto bus = std::make_shared<ScriptedBus>();
        usb::SetBackend(bus);
        platform::FakeClock clock(1000, 1);
        WarningRecorder warnings;
        const std::string noBox = "Error finding the selected device!";
        // holdOn keeps the run waiting in the no-box warning until release(), so the run stays
        // active while the guards are tried.
        warnings.holdOn(noBox);
        {
            UpdaterWindow window;
            window.show();
            QAction* update = window.menuBar()->actions()[0]->menu()->actions()[0];
            window.MainWndProc(kCommandUpdate);
            // The run's first search has failed, and it now waits in its warning.
            QTRY_COMPARE(warnings.texts(), QStringList{QString::fromStdString(noBox)});
            QVERIFY(window.runActive());
            // The Update action is disabled for as long as the run lasts.
            QVERIFY(!update->isEnabled());

            // A second update by command, by the menu, then Exit and close: all are refused, and
            // no second run starts, since no second warning appears.
            window.MainWndProc(kCommandUpdate);
            update->trigger();
            window.MainWndProc(kCommandExit);
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
            QCOMPARE(warnings.texts(), QStringList{QString::fromStdString(noBox)});
            // Two refusals, one box.
            QVERIFY(window.refusal());
            // The refusals share one box, which the window keeps.
            QCOMPARE(BoxesShowing(kStillRunning), QList<QMessageBox*>{window.refusal()});

            warnings.release();
            // Releasing the warning lets the run end, which re-enables Update.
            QTRY_VERIFY(!window.runActive());
            QVERIFY(update->isEnabled());
            // The refusal goes with its run.
            QTRY_VERIFY(!window.refusal());
            QCOMPARE(BoxesShowing(kStillRunning), QList<QMessageBox*>{});
            // The first search failed: the start-up lines stay.
            QCOMPARE(window.lineAt(10), QString());
            // With no run active, Exit closes the window.
            window.MainWndProc(kCommandExit);
            QVERIFY(!window.isVisible());
        }
        usb::SetBackend(nullptr);
    }

    // While a run's box is up the window keeps its menu and its close
    // handling, and the refusal stands beside the box, not on it.
    void windowStaysUsableWhileARunBoxIsUp()
    {
        auto bus = std::make_shared<ScriptedBus>();
        usb::SetBackend(bus);
        platform::FakeClock clock(1000, 1);
        {
            UpdaterWindow window;
            // The run's warnings and questions then appear as boxes owned by this window instead
            // of blocking it.
            InstallRunBoxes(&window);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.MainWndProc(kCommandUpdate);
            // The run is now waiting in its no-box warning.
            QTRY_COMPARE(BoxesShowing(kNoBox).size(), 1);
            QMessageBox* box = BoxesShowing(kNoBox).value(0);
            CheckAboveWindow(box, window);
            // The warning has caption " ", a warning icon and only an Ok button.
            QCOMPARE(box->windowTitle(), QString(" "));
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(QApplication::activeModalWidget(), nullptr);

            CheckMenuUsable(window);
            // Two refused closes still produce only one refusal box.
            QVERIFY(!window.close());
            QVERIFY(!window.close());
            QCOMPARE(BoxesShowing(kStillRunning).size(), 1);
            QMessageBox* refusal = window.refusal();
            QVERIFY(refusal && refusal->isVisible());
            QCOMPARE(refusal->icon(), QMessageBox::Warning);
            // The refusal sits beside the run's box, not on top of it.
            QVERIFY(!refusal->frameGeometry().intersects(box->frameGeometry()));
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            QVERIFY(window.runActive());

            // Answering the run's box ends its wait; the run ends and its refusal goes with it.
            box->button(QMessageBox::Ok)->click();
            QTRY_VERIFY(!window.runActive());
            QTRY_VERIFY(!window.refusal());
            QCOMPARE(BoxesShowing(kNoBox), QList<QMessageBox*>{});
            QVERIFY(window.close());
        }
        // Both hooks are cleared once the window is gone, so later tests do not reach it.
        platform::SetOwnerlessWarning(nullptr);
        SetQuestion(nullptr);
        usb::SetBackend(nullptr);
    }

    // The run's questions leave the window usable too; their answer is the
    // button the user took (Escape is No).
    void questionsWithoutModality_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("Escape") << "Escape" << false;
    }
    void questionsWithoutModality()
    {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        const QString text = "Are you sure you want to replace device firmware version?";
        {
            UpdaterWindow window;
            InstallRunBoxes(&window);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            std::atomic<int> answer{-1};
            // The question is asked from another thread, as the run does; answer stays -1 until a
            // button is taken.
            std::thread worker([&] { answer = AskYesNo("Warning!!", text.toStdString()) ? 1 : 0; });
            QTRY_COMPARE(BoxesShowing(text).size(), 1);
            QMessageBox* box = BoxesShowing(text).value(0);
            CheckAboveWindow(box, window);
            QCOMPARE(box->windowTitle(), QString("Warning!!"));
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            CheckMenuUsable(window);
            // Using the menu does not answer the question.
            QCOMPARE(answer.load(), -1);
            // Escape must count as No.
            if (how == "Escape") QTest::keyClick(box, Qt::Key_Escape);
            else box->button(how == "Yes" ? QMessageBox::Yes : QMessageBox::No)->click();
            QTRY_VERIFY(answer.load() != -1);
            worker.join();
            QCOMPARE(answer.load(), yes ? 1 : 0);
        }
        platform::SetOwnerlessWarning(nullptr);
        SetQuestion(nullptr);
    }

    // The window goes without a close event while the worker waits on a
    // real box, which only the window's thread can show: the box still comes
    // and the run still ends, instead of the program hanging in the join.
    void destroyedWhileWorkerWaitsOnABox()
    {
        auto bus = std::make_shared<ScriptedBus>();
        usb::SetBackend(bus);
        platform::FakeClock clock(1000, 1);
        // Warnings now appear as ownerless Qt message boxes, which are modal, so the timer below
        // finds them through activeModalWidget.
        platform::InstallQtOwnerlessWarning();
        QStringList shown;
        QTimer answer;
        // Every 5 ms, any modal message box is recorded and closed.
        answer.callOnTimeout([&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->close();
            }
        });
        answer.start(5);
        {
            // Leaving this scope destroys the window while the run waits on its no-box warning;
            // closing that box is what lets the run end.
            UpdaterWindow window;
            window.MainWndProc(kCommandUpdate);
            QVERIFY(window.runActive());
        }
        platform::SetOwnerlessWarning(nullptr);
        usb::SetBackend(nullptr);
        // The box came exactly once, even though the window was already going.
        QCOMPARE(shown, QStringList{"Error finding the selected device!"});
    }
};

QTEST_MAIN(UpdaterWindowTest)
#include "test_updater_window.moc"
