#include <QStatusBar>

#include "devicelink/usb_transport.h"
#include "mainwindow.h"
#include "prompt.h"

void MainWindow::ConnectAndLoadState() {
    if (!FindUsbDevice(ApplicationSerial, UsbDeviceIndex)) {
        statusBar()->showMessage("NO QUELTA CONNECTED. CONNECT USB AND RESTART");
        return;
    }
    if (!OpenUsbDevice(UsbDeviceIndex)) {
        WindowPrompt().message(this, PromptKind::Warning, tr("QUELTA Utility"), tr("Hardware not found"),
                               QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
}
