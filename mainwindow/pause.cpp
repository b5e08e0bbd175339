#include <QCoreApplication>

#include <algorithm>

#include "mainwindow.h"
#include "platform/desktop.h"

namespace {

// Often enough for a repaint or a desktop's ping to seem immediate.
constexpr uint32_t kServeSliceMs = 10;

}  // namespace

// The sleeps add up to `ms`, so the pacing of the requests stays as it was.
// Clicks, keys and a close asked for meanwhile wait in the queue: nothing
// the user does may act in the middle of a run.
void MainWindow::Pause(uint32_t ms) {
    if (!pausesServeWindow) {
        platform::Sleep(ms);
        return;
    }
    for (uint32_t left = ms; left > 0;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const uint32_t slice = std::min(left, kServeSliceMs);
        platform::Sleep(slice);
        left -= slice;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
