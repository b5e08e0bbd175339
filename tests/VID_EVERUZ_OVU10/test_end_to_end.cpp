// One whole update by the updater's window against quelta-boxsim, a separate
// process, through the socket backend: the box is switched, flashed and
// started, and comes back reporting the carried image's version.
#include <QtTest>

#include <signal.h>

#include "platform/usb_library.h"
#include "question.h"
#include "updater_window.h"
#include "warning_recorder.h"

using namespace updater;

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QProcess server;

    QString serial()
    {
        char text[kUsbStringBufferSize] = {};
        uint32_t count = 0;
        if (UsbGetDeviceCount(&count) != 0 || count == 0) return "(none)";
        return UsbGetDeviceString(0, text, kUsbStringSerial) == 0 ? QString(text) : "(none)";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        qputenv("QUELTA_USB_DIR", dir.path().toLocal8Bit());
        // Run by hand too, the default backend stays off a plugged-in box.
        qputenv("QUELTA_USB_IDS", "");
        server.start(QUELTA_BOXSIM_PATH, {"--dir", dir.path(), "--log", dir.filePath("box.log")});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("box0.sock")), 10000);
    }

    // The one real-time wait: the run's own 2000 ms and the box's restarts.
    void updateThroughTheSocket()
    {
        WarningRecorder warnings;
        QStringList questions;
        SetQuestion([&](const std::string&, const std::string& text) {
            questions << QString::fromStdString(text);
            return false;
        });
        QCOMPARE(serial(), QString("3959"));
        UpdaterWindow window;
        window.show();
        window.MainWndProc(kCommandUpdate);
        QVERIFY(window.runActive());
        QTRY_VERIFY_WITH_TIMEOUT(!window.runActive(), 30000);
        SetQuestion(nullptr);

        QCOMPARE(warnings.texts(), QStringList{"Successfully Loaded Image"});
        QCOMPARE(questions, QStringList{});
        QCOMPARE(window.lineAt(10), QString("Firmware update ok           "));
        QCOMPARE(window.lineAt(40), QString("You must power cycle your unit                       "));

        // The box restarts into the new application.
        QTRY_COMPARE_WITH_TIMEOUT(serial(), QString("3959"), 10000);
        UsbDeviceHandle handle = kUsbInvalidHandle;
        QCOMPARE(UsbOpen(0, &handle), 0);
        const uint8_t pageRead[4] = {0x11, 0x1B, 0xE0, 0x00};
        uint32_t written = 0;
        QCOMPARE(UsbWrite(handle, pageRead, sizeof pageRead, &written), 0);
        char reply[64] = {};
        uint32_t got = 0;
        QCOMPARE(UsbRead(handle, reply, sizeof reply - 1, &got), 0);
        QCOMPARE(UsbClose(handle), 0);
        QVERIFY(got > 2);
        QCOMPARE(QString::fromLatin1(reply + 2), QString("FW: 3.42"));

        QFile log(dir.filePath("box.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        QVERIFY(lines.contains("06 A5 F1 -> 00"));
        QVERIFY(lines.contains("07 C3 5A -> 00"));
        QVERIFY(lines.contains("06 00 00 -> 00"));
        QCOMPARE(lines.count("\n03 01 "), 5);
    }

    void cleanupTestCase()
    {
        ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
        QVERIFY(server.waitForFinished(10000));
    }
};

QTEST_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
