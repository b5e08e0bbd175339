#include "mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStatusBar>

#include "devicelink/device_requests.h"
#include "devicelink/usb_transport.h"
#include "gui_version.h"
#include "prompt.h"
#include "tab_bar_focus.h"
#include "ui_ParvelinForm.h"

// The resources live in a static library, so the linker would drop their
// self-registration. Q_INIT_RESOURCE must stand outside any namespace.
static void LoadResources() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(resqrc);
        return true;
    }();
    (void)loaded;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui_MainWindow) {
    LoadResources();
    ui->setupUi(this);
    ShowBoxTextsAsPlainText();
    LinkTabBarFocus(*ui);
    // The logo takes no focus, so the keyboard starts at the chain's first control.
    ui->cmbInputSel->setFocus();
    UsbHandle = kUsbInvalidHandle;
    ConnectAndLoadState();
}

// The form goes last: a failed close shows a warning whose event loop can
// still deliver the window's events.
MainWindow::~MainWindow() {
    CloseUsbDevice();
    StopPollTimer();
    delete ui;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    CloseUsbDevice();
    StopPollTimer();
    QCoreApplication::exit(0);
}

// Leaves through the close so that Qt's event loop ends normally; what the
// user sees is the same: the box closed once and exit code 0.
void MainWindow::FileExit() {
    CloseUsbDevice();
    StopPollTimer();
    close();
}

void MainWindow::FileAbout() {
    WindowPrompt().message(this, PromptKind::About, tr("About QUELTA Utility"),
                           QString::asprintf("<h2>QUELTA Utility Version %s </h2>", GuiVersionText),
                           QMessageBox::Ok, QMessageBox::NoButton);
}

void MainWindow::showStatusMessage(const QString& text, int milliseconds) {
    statusBar()->showMessage(text, milliseconds);
}

bool MainWindow::ReadDevicePage(uint8_t page, uint8_t* reply, uint8_t count) {
    return ::ReadDevicePage(*this, page, reply, count);
}

bool MainWindow::WriteDeviceValue(uint8_t settingId, uint8_t value) {
    return ::WriteDeviceValue(*this, settingId, value);
}

bool MainWindow::ReadDeviceValues(uint8_t* reply, uint8_t count) {
    return ::ReadDeviceValues(*this, reply, count);
}

bool MainWindow::WriteDeviceBlock(const uint8_t* block) {
    return ::WriteDeviceBlock(*this, block);
}
