// quelta-boxsim as a separate process, reached through the socket backend
// of the USB stand-in library.
#include <QtTest>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "hex.h"
#include "platform/usb_library.h"

using namespace boxtest;

class TestBoxsimServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void answersThroughTheSocketBackend();
    void openIsExclusive();
    void brokenMessageEndsOnlyThatConnection();
    void logFileHasEachExchange();
    void bootModeTakesTheSocketAwayAndBack();
    void interruptRemovesTheSocket();
    void cleanupTestCase();

private:
    bool waitForLine(const QByteArray& line);
    QString socketPath() const { return dir_.filePath("box0.sock"); }

    QTemporaryDir dir_;
    QProcess server_;
    QByteArray output_;
};

// The one real-time wait: the server's own lines on standard output.
bool TestBoxsimServer::waitForLine(const QByteArray& line) {
    for (;;) {
        output_ += server_.readAllStandardOutput();
        const int at = output_.indexOf(line);
        if (at >= 0) {
            output_.remove(0, at + line.size());
            return true;
        }
        if (!server_.waitForReadyRead(10000)) return false;
    }
}

namespace {

Bytes Exchange(UsbDeviceHandle handle, const Bytes& request) {
    uint32_t written = 0;
    uint8_t reply[64] = {};
    uint32_t got = 0;
    if (UsbWrite(handle, request.data(), static_cast<uint32_t>(request.size()), &written) != 0)
        return {};
    if (UsbRead(handle, reply, sizeof reply, &got) != 0) return {};
    return Bytes(reply, reply + got);
}

QString Serial(uint32_t index) {
    char text[kUsbStringBufferSize] = {};
    return UsbGetDeviceString(index, text, kUsbStringSerial) == 0 ? QString(text) : "(none)";
}

}  // namespace

void TestBoxsimServer::initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("QUELTA_USB_DIR", dir_.path().toLocal8Bit());
    QFile scenario(dir_.filePath("box.scn"));
    QVERIFY(scenario.open(QIODevice::WriteOnly));
    scenario.write("pcb 7\ndelay leave 300\ndelay boot 100\n");
    scenario.close();
    server_.start(QUELTA_BOXSIM_PATH, {"--dir", dir_.path(), "--name", "box0", "--scenario",
                                       scenario.fileName(), "--log", dir_.filePath("box.log")});
    QVERIFY(server_.waitForStarted());
    QVERIFY(waitForLine("serving " + socketPath().toLocal8Bit()));
}

void TestBoxsimServer::answersThroughTheSocketBackend() {
    uint32_t count = 0;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    QCOMPARE(count, 1u);
    QCOMPARE(Serial(0), QString("3959"));
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    QCOMPARE(Show(Exchange(handle, Hex("11 02 B9 00"))), QString("B9 07"));
    // The firmware page: echo, status, then a zero-terminated text beginning "FW".
    const Bytes firmware = Exchange(handle, Hex("11 1B E0 00"));
    QCOMPARE(firmware.size(), size_t(27));
    QCOMPARE(firmware[0], uint8_t(0xE0));
    const QByteArray text(reinterpret_cast<const char*>(firmware.data()) + 2, 25);
    QVERIFY2(text.startsWith("FW") && text.contains('\0'), text.constData());
    QCOMPARE(Show(Exchange(handle, Hex("10 04 E0 19 02"))), QString("E0 00"));
    const Bytes block = Exchange(handle, Hex("11 40 E1"));
    QCOMPARE(block.size(), size_t(64));
    QCOMPARE(block[2], uint8_t(2));
    QCOMPARE(UsbClose(handle), 0);
}

void TestBoxsimServer::openIsExclusive() {
    UsbDeviceHandle first = kUsbInvalidHandle;
    UsbDeviceHandle second = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &first), 0);
    QVERIFY(UsbOpen(0, &second) != 0);
    QCOMPARE(Serial(0), QString("3959"));
    QCOMPARE(UsbClose(first), 0);
    QCOMPARE(UsbOpen(0, &second), 0);
    QCOMPARE(UsbClose(second), 0);
}

void TestBoxsimServer::brokenMessageEndsOnlyThatConnection() {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, socketPath().toLocal8Bit().constData(), sizeof address.sun_path);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // A flush of three bytes where two belong.
    const uint8_t bad[] = {'F', 0x00, 0x03, 1, 1, 1};
    QCOMPARE(::send(fd, bad, sizeof bad, 0), ssize_t(sizeof bad));
    uint8_t answer[16];
    QCOMPARE(::recv(fd, answer, sizeof answer, 0), ssize_t(0));
    ::close(fd);
    QCOMPARE(Serial(0), QString("3959"));
}

// The exchanges of answersThroughTheSocketBackend, which runs before.
void TestBoxsimServer::logFileHasEachExchange() {
    QFile log(dir_.filePath("box.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("11 02 B9 00 -> B9 07\n"));
    QVERIFY(text.contains("10 04 E0 19 02 -> E0 00\n"));
}

void TestBoxsimServer::bootModeTakesTheSocketAwayAndBack() {
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    const Bytes request = Cat({Hex("00 16 A8 00 00 15"), Ascii("QUELTA-BOOT-REQ!"), Zeros(10)});
    QCOMPARE(Show(Exchange(handle, request)), QString("A8 00"));
    QVERIFY(waitForLine("off the bus"));
    uint32_t written = 0;
    const Bytes again = Hex("11 02 B9 00");
    QVERIFY(UsbWrite(handle, again.data(), 4, &written) != 0);
    UsbClose(handle);
    QVERIFY(waitForLine("serving " + socketPath().toLocal8Bit()));
    QCOMPARE(Serial(0), QString("wv3m0~"));
}

// SIGINT ends the server as SIGTERM does (cleanupTestCase), socket file and all.
void TestBoxsimServer::interruptRemovesTheSocket() {
    QProcess second;
    second.start(QUELTA_BOXSIM_PATH, {"--dir", dir_.path(), "--name", "box1"});
    QVERIFY(second.waitForStarted());
    const QString path = dir_.filePath("box1.sock");
    QByteArray seen;
    while (!seen.contains("serving " + path.toLocal8Bit()) && second.waitForReadyRead(10000))
        seen += second.readAllStandardOutput();
    QVERIFY(QFile::exists(path));
    ::kill(static_cast<pid_t>(second.processId()), SIGINT);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFile::exists(path));
}

void TestBoxsimServer::cleanupTestCase() {
    ::kill(static_cast<pid_t>(server_.processId()), SIGTERM);
    QVERIFY(server_.waitForFinished(10000));
    QCOMPARE(server_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server_.exitCode(), 0);
    QVERIFY(!QFile::exists(socketPath()));
}

QTEST_GUILESS_MAIN(TestBoxsimServer)
#include "test_boxsim_server.moc"
