#pragma once
// The configuration program's one window. Its implementation is split into
// one file per subsystem; the form `ParvelinForm` is built by uic.
#include <QHash>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "devicelink/status_message_sink.h"
#include "mainwindow/edid_text.h"
#include "mainwindow/record_encoders.h"

class QCloseEvent;
class QTimerEvent;
class QProgressBar;
class Ui_MainWindow;
struct HexSender;
struct HexTextLimits;

class MainWindow : public QMainWindow, public StatusMessageSink {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void showStatusMessage(const QString& text, int milliseconds) override;

    bool ReadDevicePage(uint8_t page, uint8_t* reply, uint8_t count);
    bool WriteDeviceValue(uint8_t settingId, uint8_t value);
    bool ReadDeviceValues(uint8_t* reply, uint8_t count);
    bool WriteDeviceBlock(const uint8_t* block);

    // EDID reads: true when all 16 blocks came. With `show` false only
    // EdidTextBuffer is filled (the configuration export reads so).
    bool ReadCurrentEdid();
    bool ReadTvEdid(int port, bool show);
    bool ReadRxEdid(int port, bool show);
    void ShowEdidBytes(const EdidImage& image);

    // EDID files, checksum repair and upload (the EDID page's buttons).
    bool LoadEdidFile();
    bool SaveEdidFile();
    bool UploadEdid();
    bool FixEdidChecksums();
    // The hex view's text into `image`: the number of groups, or -1.
    int ParseEdidText(EdidImage& image);

public slots:
    void on_ProgressChange(int, int);

private slots:
    void SaveEDIDtoFile();
    void LoadEDIDfromFile();
    void FileExit();
    void FileAbout();
    void ReadEDID();
    void WriteEDID();
    void WriteCEC();
    void CalculateChkSum();
    void SetActivePort();
    void SetAutoSwitch();
    void SetHDCP_Version();
    void SetEDID_Mode();
    void SetEPState();
    void setPreset4k30Mode();
    void setPreset4k60Mode();
    void setPreset4k60HdrMode();
    void setAutoScaleNoUpscale();
    void setAviCustom();
    void setHdrCustom();
    void setVsiCustom();
    void setAviDisable();
    void setHdrDisable();
    void setVsiDisable();
    void setAudioFlags();
    void forceHdr();
    void setSwPriority();
    void changeCustomEdid();
    void sendHDR();
    void createHdrIf();
    void sendAVI();
    void sendVsi();
    void setDolbyVision();
    void setOled();
    void setLogoLed();
    void setOledReverse();
    void setOledMenuPage();
    void setOledRotate();
    void setOledFade();
    void setOsdCustomText();
    void setOsdParam();
    void setDvBlock();
    void setHotPlug();
    void setAudioVolBassTreb();
    void setMuteAudioBot();
    void on_cmbMacro0A_currentIndexChanged();
    void on_cmbMacro1A_currentIndexChanged();
    void on_cmbMacro2A_currentIndexChanged();
    void on_cmbMacro3A_currentIndexChanged();
    void on_cmbMacro4A_currentIndexChanged();
    void on_cmbMacro5A_currentIndexChanged();
    void setBt2020();
    void factoryReset();
    void setYUV();
    void setCEC();
    void setArcHbr();
    void setCecLa();
    void readTvEdidA();
    void readTvEdidB();
    void readRxTopEdid();
    void readRxBotEdid();
    void set3D();
    void setEdidAlgo();
    void setPort0ScalePara();
    void setPort1ScalePara();
    void setAutoScale();
    void LoadParvelinEpStateFromFile();
    void SaveParvelinEpStateToFile();
    void setBaudRate();
    void setMacro();
    void setJvcRs232();
    void setHtpcMode();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ConnectAndLoadState();
    uint8_t QueryPcbRevision();
    void StartPollTimer(int intervalMs);
    void StopPollTimer();
    bool ExportConfigFile();
    bool ImportConfigFile();
    // What each settings key of a configuration file does with its value.
    using ImportAction = std::function<void(const QByteArray& value)>;
    QHash<QByteArray, ImportAction> ImportActions();
    // A wait between requests. While `pausesServeWindow` is set (an import or
    // an export) it repaints the window and answers the desktop, and holds
    // the user's input back until the run ends.
    void Pause(uint32_t ms);
    void RefreshSettings();
    void RefreshStatus();
    void ShowBoxTextsAsPlainText();

    void RunHexSender(const HexSender& sender);
    // Parses a hex text as `limits` say; on a refusal shows why, a pair that
    // is not hex or else `refusal`, and returns nothing.
    std::optional<std::vector<uint8_t>> SenderBytes(const QString& text, const HexTextLimits& limits,
                                                    const char* refusal);
    void SendScaleParams(int port);
    void RefuseRecordWithNoItem();

    // EDID transfers (edid_reads.cpp).
    void ReadyProgressBar();
    bool PrepareEdid(uint8_t opcode);
    bool WaitWhileEdidBusy();
    bool ReadEdidBlocks();
    bool ReadPortEdid(uint8_t opcode, const QString& message, bool show);
    void ShowEdidTextBuffer();
    void WarnEdid(const QString& text);

    // Where a combo box shows no item, its record field goes back from here.
    KnownRecords knownRecords;
    QProgressBar* progressBar = nullptr;
    bool pausesServeWindow = false;
    // Set once a settings block has been read: the export writes no settings
    // the box never sent.
    bool settingsReadFromBox = false;
    // Kept until the destructor: a nested event loop may still deliver
    // events after the close.
    Ui_MainWindow* ui;
};
