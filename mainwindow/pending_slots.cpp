#include "mainwindow.h"

// Hex-text senders: filled by their own issue (temporary empty bodies).
void MainWindow::WriteCEC() {}
void MainWindow::sendHDR() {}
void MainWindow::sendAVI() {}
void MainWindow::sendVsi() {}
void MainWindow::setDvBlock() {}

// Scaler and OSD records: filled by their own issue (temporary empty bodies).
void MainWindow::createHdrIf() {}
void MainWindow::setOsdCustomText() {}
void MainWindow::setOsdParam() {}
void MainWindow::setPort0ScalePara() {}
void MainWindow::setPort1ScalePara() {}

// Macros and RS232: filled by their own issue (temporary empty bodies).
void MainWindow::setMacro() {}
void MainWindow::setJvcRs232() {}

// Settings mirror: filled by the refresh issue (temporary empty body).
void MainWindow::SetEPState() {}

// Configuration files: filled by their own issue (temporary empty bodies).
void MainWindow::SaveParvelinEpStateToFile() {}
void MainWindow::LoadParvelinEpStateFromFile() {}
