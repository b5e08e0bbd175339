#pragma once
// The run's message boxes and questions on screen. They have no owner and no
// modality, so that the window keeps its menu and its close handling while
// one is up; the worker that shows one waits for it to be closed.

namespace updater {

// Installs them as the owner-less warning and the question.
void InstallRunBoxes();

}  // namespace updater
