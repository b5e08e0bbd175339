#include "mainwindow.h"

// Setting handlers: filled by issue 8 (temporary empty bodies).
void MainWindow::SetActivePort() {}
void MainWindow::SetAutoSwitch() {}
void MainWindow::SetHDCP_Version() {}
void MainWindow::SetEDID_Mode() {}
void MainWindow::setPreset4k30Mode() {}
void MainWindow::setPreset4k60Mode() {}
void MainWindow::setPreset4k60HdrMode() {}
void MainWindow::setAutoScaleNoUpscale() {}
void MainWindow::setAviCustom() {}
void MainWindow::setHdrCustom() {}
void MainWindow::setVsiCustom() {}
void MainWindow::setAviDisable() {}
void MainWindow::setHdrDisable() {}
void MainWindow::setVsiDisable() {}
void MainWindow::setAudioFlags() {}
void MainWindow::forceHdr() {}
void MainWindow::setSwPriority() {}
void MainWindow::changeCustomEdid() {}
void MainWindow::setDolbyVision() {}
void MainWindow::setOled() {}
void MainWindow::setLogoLed() {}
void MainWindow::setOledReverse() {}
void MainWindow::setOledMenuPage() {}
void MainWindow::setOledRotate() {}
void MainWindow::setOledFade() {}
void MainWindow::setHotPlug() {}
void MainWindow::setAudioVolBassTreb() {}
void MainWindow::setMuteAudioBot() {}
void MainWindow::setBt2020() {}
void MainWindow::factoryReset() {}
void MainWindow::setYUV() {}
void MainWindow::setCEC() {}
void MainWindow::setArcHbr() {}
void MainWindow::setCecLa() {}
void MainWindow::set3D() {}
void MainWindow::setEdidAlgo() {}
void MainWindow::setAutoScale() {}
void MainWindow::setBaudRate() {}
void MainWindow::setHtpcMode() {}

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
