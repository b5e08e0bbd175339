#pragma once
// The real owner-less warning box, kept apart so that the rest of platform/
// stays free of widgets.

namespace platform {

// Makes OwnerlessWarning show a modal QMessageBox without parent (caption " ",
// warning icon, OK). Called from another thread, the box runs on the GUI
// thread and the caller waits until it is closed. Needs a QApplication.
void InstallQtOwnerlessWarning();

}  // namespace platform
