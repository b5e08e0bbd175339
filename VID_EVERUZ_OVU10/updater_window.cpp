#include "updater_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QShortcut>

#include "about_dialog.h"
#include "line_canvas.h"
#include "platform/desktop.h"
#include "update_run.h"
#include "updater_icon.h"

namespace updater {
namespace {

constexpr char kRunStillActive[] = "The firmware update is still running. Please wait until it has ended.";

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
    while (running_.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
        platform::OwnerlessWarning(kRunStillActive);
        event->ignore();
        return;
    }
    event->accept();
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
}

}  // namespace updater
