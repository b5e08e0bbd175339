/*
 * Records the name of each slot that is invoked, in call order, so a test can build the form on
 * this window and read back which handlers its signals reached. Each slot body does one thing: it
 * passes its own name to hit, which appends it to the public list hits. Nothing here clears hits,
 * so a test that checks several signals in turn either compares against the whole running list or
 * clears it between checks.
 */
#pragma once
// A stand-in receiver for the form: a bare main window with the 72 slots of
// MainWindow under their names, each recording its call. uic's connections
// are made by name, so the form built on it shows which slot each signal
// reaches without any handler behind it.
#include <QMainWindow>
#include <QStringList>

// A QMainWindow, so it can stand where the form expects its main window; it has no widgets or
// state of its own beyond hits.
class SlotRecorder : public QMainWindow {
    Q_OBJECT

public:
    // Names in arrival order: a slot called twice appears twice, and a slot never reached is
    // simply absent, so a test can check both order and count.
    QStringList hits;

public slots:
    // The two int arguments are dropped; only the fact of the call is kept, not the progress
    // values.
    void on_ProgressChange(int, int) { hit("on_ProgressChange"); }
    void SaveEDIDtoFile() { hit("SaveEDIDtoFile"); }
    void LoadEDIDfromFile() { hit("LoadEDIDfromFile"); }
    void FileExit() { hit("FileExit"); }
    void FileAbout() { hit("FileAbout"); }
    void ReadEDID() { hit("ReadEDID"); }
    void WriteEDID() { hit("WriteEDID"); }
    void WriteCEC() { hit("WriteCEC"); }
    void CalculateChkSum() { hit("CalculateChkSum"); }
    void SetActivePort() { hit("SetActivePort"); }
    void SetAutoSwitch() { hit("SetAutoSwitch"); }
    void SetHDCP_Version() { hit("SetHDCP_Version"); }
    void SetEDID_Mode() { hit("SetEDID_Mode"); }
    void SetEPState() { hit("SetEPState"); }
    void setPreset4k30Mode() { hit("setPreset4k30Mode"); }
    void setPreset4k60Mode() { hit("setPreset4k60Mode"); }
    void setPreset4k60HdrMode() { hit("setPreset4k60HdrMode"); }
    void setAutoScaleNoUpscale() { hit("setAutoScaleNoUpscale"); }
    void setAviCustom() { hit("setAviCustom"); }
    void setHdrCustom() { hit("setHdrCustom"); }
    void setVsiCustom() { hit("setVsiCustom"); }
    void setAviDisable() { hit("setAviDisable"); }
    void setHdrDisable() { hit("setHdrDisable"); }
    void setVsiDisable() { hit("setVsiDisable"); }
    void setAudioFlags() { hit("setAudioFlags"); }
    void forceHdr() { hit("forceHdr"); }
    void setSwPriority() { hit("setSwPriority"); }
    void changeCustomEdid() { hit("changeCustomEdid"); }
    void sendHDR() { hit("sendHDR"); }
    void createHdrIf() { hit("createHdrIf"); }
    void sendAVI() { hit("sendAVI"); }
    void sendVsi() { hit("sendVsi"); }
    void setDolbyVision() { hit("setDolbyVision"); }
    void setOled() { hit("setOled"); }
    void setLogoLed() { hit("setLogoLed"); }
    void setOledReverse() { hit("setOledReverse"); }
    void setOledMenuPage() { hit("setOledMenuPage"); }
    void setOledRotate() { hit("setOledRotate"); }
    void setOledFade() { hit("setOledFade"); }
    void setOsdCustomText() { hit("setOsdCustomText"); }
    void setOsdParam() { hit("setOsdParam"); }
    void setDvBlock() { hit("setDvBlock"); }
    void setHotPlug() { hit("setHotPlug"); }
    void setAudioVolBassTreb() { hit("setAudioVolBassTreb"); }
    void setMuteAudioBot() { hit("setMuteAudioBot"); }
    // These take no argument, so the recorded entry says that the box changed but not which index
    // it moved to.
    void on_cmbMacro0A_currentIndexChanged() { hit("on_cmbMacro0A_currentIndexChanged"); }
    void on_cmbMacro1A_currentIndexChanged() { hit("on_cmbMacro1A_currentIndexChanged"); }
    void on_cmbMacro2A_currentIndexChanged() { hit("on_cmbMacro2A_currentIndexChanged"); }
    void on_cmbMacro3A_currentIndexChanged() { hit("on_cmbMacro3A_currentIndexChanged"); }
    void on_cmbMacro4A_currentIndexChanged() { hit("on_cmbMacro4A_currentIndexChanged"); }
    void on_cmbMacro5A_currentIndexChanged() { hit("on_cmbMacro5A_currentIndexChanged"); }
    void setBt2020() { hit("setBt2020"); }
    void factoryReset() { hit("factoryReset"); }
    void setYUV() { hit("setYUV"); }
    void setCEC() { hit("setCEC"); }
    void setArcHbr() { hit("setArcHbr"); }
    void setCecLa() { hit("setCecLa"); }
    void readTvEdidA() { hit("readTvEdidA"); }
    void readTvEdidB() { hit("readTvEdidB"); }
    void readRxTopEdid() { hit("readRxTopEdid"); }
    void readRxBotEdid() { hit("readRxBotEdid"); }
    void set3D() { hit("set3D"); }
    void setEdidAlgo() { hit("setEdidAlgo"); }
    void setPort0ScalePara() { hit("setPort0ScalePara"); }
    void setPort1ScalePara() { hit("setPort1ScalePara"); }
    void setAutoScale() { hit("setAutoScale"); }
    void LoadParvelinEpStateFromFile() { hit("LoadParvelinEpStateFromFile"); }
    void SaveParvelinEpStateToFile() { hit("SaveParvelinEpStateToFile"); }
    void setBaudRate() { hit("setBaudRate"); }
    void setMacro() { hit("setMacro"); }
    void setJvcRs232() { hit("setJvcRs232"); }
    void setHtpcMode() { hit("setHtpcMode"); }

private:
    // Latin-1 conversion is enough because every name passed in is a plain ASCII literal written
    // in this class.
    void hit(const char* slot) { hits << QString::fromLatin1(slot); }
};
