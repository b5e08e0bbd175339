#include "updater_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "about_dialog.h"
#include "line_canvas.h"
#include "update_run.h"
#include "updater_icon.h"

namespace updater {
namespace {

constexpr char kRunStillActive[] = "The firmware update is still running. Please wait until it has ended.";

// Moves `box` off every other box on screen (the run's own come up centred
// over the window, as would this one), below it where there is room, else
// above it.
void PlaceApart(QWidget* box)
{
    const QRect screen = box->screen() ? box->screen()->availableGeometry() : QRect();
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == box || !other->isVisible() || !qobject_cast<QMessageBox*>(other)) continue;
        const QRect taken = other->frameGeometry();
        // A box shown a moment ago has no frame yet as far as Qt knows; the
        // window manager gives it the frame it gave the other.
        const QRect inner = box->geometry();
        const int above = std::max(inner.top() - box->frameGeometry().top(), other->geometry().top() - taken.top());
        const int below =
            std::max(box->frameGeometry().bottom() - inner.bottom(), taken.bottom() - other->geometry().bottom());
        const QRect outer = inner.adjusted(0, -above, 0, below);
        if (!outer.intersects(taken)) continue;
        const bool roomBelow = screen.isEmpty() || taken.bottom() + 1 + outer.height() <= screen.bottom() + 1;
        const int top = roomBelow ? taken.bottom() + 1 : taken.top() - outer.height();
        // Placed by its inner edge: a move by the frame's edge would take the
        // frame not reported yet as none, and put it over the other box.
        box->setGeometry(QRect(QPoint(inner.x(), top + above), inner.size()));
    }
}

}  // namespace

UpdaterWindow::UpdaterWindow() : canvas_(new LineCanvas(this))
{
    setWindowTitle(QStringLiteral("Quelta MCU Update"));
    setWindowIcon(UpdaterIcon());
    setCentralWidget(canvas_);
    resize(300, 200);

    QMenu* updateMenu = menuBar()->addMenu(tr("&Update"));
    update_ = updateMenu->addAction(tr("U&pdate Firmware"));
    connect(update_, &QAction::triggered, this, [this] { MainWndProc(kCommandUpdate); });
    connect(updateMenu->addAction(tr("E&xit")), &QAction::triggered, this, [this] { MainWndProc(kCommandExit); });
    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    connect(helpMenu->addAction(tr("&About ...")), &QAction::triggered, this, [this] { MainWndProc(kCommandAbout); });
    for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Question), QKeySequence(Qt::ALT | Qt::Key_Slash)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { MainWndProc(kCommandAbout); });
}

UpdaterWindow::~UpdaterWindow()
{
    // Gone without a close event during a run: the worker may wait on a box
    // that only this thread shows, so keep serving it until the run is over.
    while (running_.load()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (worker_.joinable()) worker_.join();
}

void UpdaterWindow::MainWndProc(int command)
{
    switch (command) {
    case kCommandAbout: {
        AboutDialog about(this);
        about.exec();
        break;
    }
    case kCommandExit:
        close();
        break;
    case kCommandUpdate:
        startRun();
        break;
    default:
        break;
    }
}

void UpdaterWindow::paintLine(int y, const QString& text)
{
    QMetaObject::invokeMethod(canvas_, [canvas = canvas_, y, text] { canvas->setLine(y, text); }, Qt::QueuedConnection);
}

void UpdaterWindow::paintStartUpLines()
{
    paintLine(10, QStringLiteral("QUELTA MCU UPDATE"));
    paintLine(40, QStringLiteral("Version: 1.30"));
    paintLine(80, QStringLiteral("Connect USB cable to Quelta"));
    paintLine(100, QStringLiteral("Close other software (e.g. GUI)"));
}

QString UpdaterWindow::lineAt(int y) const
{
    return canvas_->line(y);
}

void UpdaterWindow::closeEvent(QCloseEvent* event)
{
    // Ending the program would end the worker in the middle of a flash.
    if (running_.load()) {
        refuseClose();
        event->ignore();
        return;
    }
    event->accept();
}

// One refusal at a time, and it goes with the run it refers to. Without
// modality, like the run's boxes, so the window stays usable.
void UpdaterWindow::refuseClose()
{
    if (!refusal_) {
        refusal_ = new QMessageBox(QMessageBox::Warning, QStringLiteral(" "), QString::fromLatin1(kRunStillActive),
                                   QMessageBox::Ok, this);
        refusal_->setWindowModality(Qt::NonModal);
        refusal_->setAttribute(Qt::WA_DeleteOnClose);
        refusal_->show();
        PlaceApart(refusal_);
    }
    refusal_->raise();
    refusal_->activateWindow();
}

void UpdaterWindow::startRun()
{
    // Two runs would share the box, both flags and the carried text.
    if (running_.exchange(true)) return;
    update_->setEnabled(false);
    worker_ = std::thread([this] {
        UpdateThread([this](int y, const std::string& text) { paintLine(y, QString::fromLatin1(text.c_str())); });
        QMetaObject::invokeMethod(this, [this] { runEnded(); }, Qt::QueuedConnection);
    });
}

void UpdaterWindow::runEnded()
{
    worker_.join();
    running_ = false;
    update_->setEnabled(true);
    if (refusal_) refusal_->close();
}

}  // namespace updater
