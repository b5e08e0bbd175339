#include "run_boxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <cstdio>
#include <future>
#include <memory>

#include "platform/desktop.h"
#include "question.h"

namespace updater {
namespace {

// Read and written on the GUI thread only.
QPointer<QWidget> over;

// Shows the box and calls `done` once, with the answer, when it goes.
void Present(QMessageBox* box, std::function<void(bool)> done)
{
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto answer = [once](bool yes) {
        if (!*once) return;
        auto call = std::move(*once);
        *once = nullptr;
        call(yes);
    };
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, answer] { answer(box->clickedButton() == box->button(QMessageBox::Yes)); });
    // Gone without being answered (the application ends): No.
    QObject::connect(box, &QObject::destroyed, [answer] { answer(false); });
    box->show();
}

// The GUI thread waits in a local event loop.
bool ShowModeless(QMessageBox* box)
{
    QEventLoop loop;
    bool yes = false;
    Present(box, [&loop, &yes](bool answer) {
        yes = answer;
        loop.quit();
    });
    loop.exec();
    return yes;
}

// Any other thread waits until the GUI thread has closed the box.
bool Show(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
          QMessageBox::StandardButtons buttons)
{
    // A parent makes the box a dialog transient for the window; Present
    // keeps it without modality.
    auto make = [=] {
        return new QMessageBox(icon, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()), buttons,
                               over);
    };
    if (!qApp) {
        // Nothing can be shown without an application; do not lose the text.
        std::fprintf(stderr, "%s\n", text.c_str());
        return false;
    }
    if (QThread::currentThread() == qApp->thread()) return ShowModeless(make());
    auto promise = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = promise->get_future();
    QMetaObject::invokeMethod(
        qApp, [make, promise] { Present(make(), [promise](bool yes) { promise->set_value(yes); }); },
        Qt::QueuedConnection);
    return answer.get();
}

}  // namespace

void InstallRunBoxes(QWidget* window)
{
    over = window;
    platform::SetOwnerlessWarning(
        [](const std::string& text) { Show(QMessageBox::Warning, " ", text, QMessageBox::Ok); });
    SetQuestion([](const std::string& caption, const std::string& text) {
        return Show(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No);
    });
}

}  // namespace updater
