/*
 * Starts the Qt application, applies the form look and ownerless warning, then runs the window.
 */
#include <QApplication>

#include "app_font.h"
#include "mainwindow.h"
#include "platform/ownerless_box_qt.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    UseFormLook();
    platform::InstallQtOwnerlessWarning();
    MainWindow window;
    window.show();
    return app.exec();
}
