#pragma once

namespace updater {

// Answers the updater's questions with a Qt message box on the GUI thread;
// a worker that asks waits for the answer.
void InstallQtQuestion();

}  // namespace updater
