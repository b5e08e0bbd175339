#pragma once
// The run's message boxes and questions on screen. They block nothing, so
// that the window keeps its menu and its close handling while one is up, yet
// they stand over the window: a click on it must not bury the box that the
// run waits on. The worker that shows one waits for it to be closed.

class QWidget;

namespace updater {

// Installs them as the owner-less warning and the question, kept above
// `window` (none once it is gone).
void InstallRunBoxes(QWidget* window);

}  // namespace updater
