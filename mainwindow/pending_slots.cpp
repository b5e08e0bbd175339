#include "mainwindow.h"

// Settings mirror: filled by the refresh issue (temporary empty body).
void MainWindow::SetEPState() {}

// EDID manager: filled by its own issue (temporary empty bodies).
void MainWindow::ReadEDID() {}
void MainWindow::readTvEdidA() {}
void MainWindow::readTvEdidB() {}
void MainWindow::readRxTopEdid() {}
void MainWindow::readRxBotEdid() {}
void MainWindow::WriteEDID() {}
void MainWindow::LoadEDIDfromFile() {}
void MainWindow::SaveEDIDtoFile() {}
void MainWindow::CalculateChkSum() {}

// Configuration files: filled by their own issue (temporary empty bodies).
void MainWindow::SaveParvelinEpStateToFile() {}
void MainWindow::LoadParvelinEpStateFromFile() {}

// EDID transfer progress: filled by the EDID manager issue (temporary empty body).
void MainWindow::on_ProgressChange(int, int) {}
