#include "mainwindow.h"

// Settings mirror: filled by the refresh issue (temporary empty body).
void MainWindow::SetEPState() {}

// Configuration files: filled by their own issue (temporary empty bodies).
void MainWindow::SaveParvelinEpStateToFile() {}
void MainWindow::LoadParvelinEpStateFromFile() {}
