#include "mainwindow.h"

// Settings mirror: filled by the refresh issue (temporary empty body).
void MainWindow::SetEPState() {}
