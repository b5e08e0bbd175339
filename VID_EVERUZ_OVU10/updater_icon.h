#pragma once
#include <QIcon>

namespace updater {

// Our own picture: a chip with an arrow into it, 48 x 48.
QIcon UpdaterIcon();

}  // namespace updater
