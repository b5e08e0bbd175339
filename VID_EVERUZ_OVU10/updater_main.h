#pragma once

namespace updater {

// The program entry: the window, the four start-up lines, the event loop.
int UpdaterMain(int argc, char** argv);

}  // namespace updater
