/*
 * Installs the updater's yes/no question as a Qt message box. The installed function shows the box
 * directly on the GUI thread. From any other thread, it runs the box on the GUI thread through a
 * blocking queued call and returns the answer once the user has chosen.
 */
#include "qt_question.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "question.h"

namespace updater {
namespace {

bool Ask(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()),
                    QMessageBox::Yes | QMessageBox::No);
    // Any answer other than Yes, including closing the box, counts as no.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

void InstallQtQuestion()
{
    SetQuestion([](const std::string& caption, const std::string& text) {
        // On the GUI thread the box is shown directly, because a blocking queued call to its own
        // thread would never return.
        if (QThread::currentThread() == qApp->thread()) return Ask(caption, text);
        bool yes = false;
        // The calling thread blocks until the lambda has run, so `yes`, `caption` and `text` are
        // still alive when the lambda uses them.
        QMetaObject::invokeMethod(qApp, [&] { yes = Ask(caption, text); }, Qt::BlockingQueuedConnection);
        return yes;
    });
}

}  // namespace updater
