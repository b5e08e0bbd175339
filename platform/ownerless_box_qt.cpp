/*
 * Installs a warning handler that shows the text in a Qt message box on the GUI thread, or prints
 * it to stderr when no application exists.
 */
#include "ownerless_box_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

#include "desktop.h"

namespace platform {
namespace {

void ShowBox(const std::string& text)
{
    // fromLatin1 maps each byte to one character, so no byte is dropped.
    QMessageBox box(QMessageBox::Warning, QStringLiteral(" "), QString::fromLatin1(text.data(), qsizetype(text.size())),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace

void InstallQtOwnerlessWarning()
{
    SetOwnerlessWarning([](const std::string& text) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            // Nothing can be shown without an application; do not lose the text.
            std::fprintf(stderr, "%s\n", text.c_str());
            return;
        }
        if (QThread::currentThread() == app->thread()) {
            ShowBox(text);
            return;
        }
        // The blocking connection keeps this thread waiting until the box closes, so capturing
        // text by reference stays valid.
        QMetaObject::invokeMethod(app, [&text] { ShowBox(text); }, Qt::BlockingQueuedConnection);
    });
}

}  // namespace platform
