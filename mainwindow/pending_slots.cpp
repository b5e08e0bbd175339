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
