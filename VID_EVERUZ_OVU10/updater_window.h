#pragma once
// The updater's one window: a menu and painted lines, no controls. Every
// menu command and shortcut goes through MainWndProc.
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <atomic>
#include <thread>

class QAction;


namespace updater {

class LineCanvas;

enum Command { kCommandAbout = 104, kCommandExit = 105, kCommandUpdate = 110 };

class UpdaterWindow : public QMainWindow {
    Q_OBJECT
public:
    UpdaterWindow();
    ~UpdaterWindow() override;

    void MainWndProc(int command);
    // Any thread; the text is drawn by the window's own thread.
    void paintLine(int y, const QString& text);
    void paintStartUpLines();
    bool runActive() const { return running_.load(); }
    QString lineAt(int y) const;
    // The box that refuses a close during a run; null when none is up.
    QMessageBox* refusal() const { return refusal_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startRun();
    void runEnded();
    void refuseClose();

    LineCanvas* canvas_;
    QAction* update_;
    std::atomic<bool> running_{false};
    std::thread worker_;
    QPointer<QMessageBox> refusal_;
};

}  // namespace updater
