#include "updater_main.h"

#include <QApplication>

#include "platform/ownerless_box_qt.h"
#include "qt_question.h"
#include "updater_window.h"

namespace updater {

int UpdaterMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::InstallQtOwnerlessWarning();
    InstallQtQuestion();
    UpdaterWindow window;
    window.show();
    window.paintStartUpLines();
    return app.exec();
}

}  // namespace updater
