/*
 * Builds the application and window, installs the run's boxes over the window, shows it, paints
 * the start-up lines, then runs the event loop.
 */
#include "updater_main.h"

#include <QApplication>

#include "run_boxes.h"
#include "updater_window.h"

namespace updater {

int UpdaterMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    UpdaterWindow window;
    InstallRunBoxes(&window);
    window.show();
    window.paintStartUpLines();
    return app.exec();
}

}  // namespace updater
