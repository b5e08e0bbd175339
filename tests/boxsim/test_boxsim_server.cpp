// quelta-boxsim as a separate process, reached through the socket backend
// of the USB stand-in library.
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "hex.h"
#include "platform/usb_library.h"

using namespace boxtest;

// One server, box0 in server_, runs from initTestCase to cleanupTestCase. QtTest runs slots in the
// order they are declared, and some rely on that: the log test reads the exchanges of the first
// test, and the boot test leaves box0 as a bootloader. The other tests start their own servers
// under other names.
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
    void badCommandLinesFailBeforeServing_data();
    void badCommandLinesFailBeforeServing();
    void connectionsBeyondTheLimitAreClosed();
    void runningOutOfDescriptorsNeitherSpinsNorSticks();
    void cleanupTestCase();

private:
    bool waitForLine(const QByteArray& line);
    // Starts another server on `name`.sock in the test's folder.
    bool startServer(QProcess* server, const QString& name);
    // The socket file takes its name from the --name box0 given to the server.
    QString socketPath() const { return dir_.filePath("box0.sock"); }

    // Holds the sockets, scenario, log, FIFO and the "bad" folder. initTestCase points
    // QUELTA_USB_DIR at it for the USB library calls.
    QTemporaryDir dir_;
    QProcess server_;
    // Output read from server_ but not yet matched, kept between waitForLine calls.
    QByteArray output_;
};

// The one real-time wait: the server's own lines on standard output.
bool TestBoxsimServer::waitForLine(const QByteArray& line) {
    for (;;) {
        output_ += server_.readAllStandardOutput();
        const int at = output_.indexOf(line);
        if (at >= 0) {
            // Drops everything up to the end of the match. A line that was already found, such as
            // the first "serving", cannot then satisfy a later wait.
            output_.remove(0, at + line.size());
            return true;
        }
        // Gives up only when no output comes for 10 s. Output that keeps arriving without the line
        // keeps the loop going.
        if (!server_.waitForReadyRead(10000)) return false;
    }
}

namespace {

// Writes the request, then reads at most 64 bytes. A failed write, a failed read and an empty
// reply all give an empty result.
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
    // Any nonzero result from the library gives "(none)".
    return UsbGetDeviceString(index, text, kUsbStringSerial) == 0 ? QString(text) : "(none)";
}

// A plain client connection; its connect and receive give up after 10 s.
int ConnectRaw(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval limit{10, 0};
    // With these timeouts, a server that never answers makes recv and send fail after 10 s instead
    // of blocking the test.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Served is a full answer that begins with 's'. Closed means the server ended the connection.
// Other covers timeouts and short or unexpected answers.
enum class Asked { Served, Closed, Other };

// Asks for the serial string on a raw connection.
Asked AskSerial(int fd) {
    const uint8_t request[] = {'S', 0x00, 0x01, 0x00};
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE. A failed or
    // partial send counts as Closed.
    if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request)) return Asked::Closed;
    uint8_t answer[3 + 4];
    // MSG_WAITALL waits for all seven bytes. The 10 s receive timeout ends the wait if they never
    // come.
    const ssize_t got = ::recv(fd, answer, sizeof answer, MSG_WAITALL);
    // A server that closes with unread data can reset the connection, so ECONNRESET counts as a
    // close as well as end of stream.
    if (got == 0 || (got < 0 && errno == ECONNRESET)) return Asked::Closed;
    return got == ssize_t(sizeof answer) && answer[0] == 's' ? Asked::Served : Asked::Other;
}

// Connects, asks once and closes. The tests poll it with QTRY until the server takes new clients
// again.
bool NewClientServed(const QString& path) {
    const int fd = ConnectRaw(path);
    const bool served = fd >= 0 && AskSerial(fd) == Asked::Served;
    if (fd >= 0) ::close(fd);
    return served;
}

// Clock ticks of CPU the process has used so far.
long CpuTicks(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The fields are taken after the last ')', because the command name in parentheses can hold
    // spaces. +2 skips ") ". fields[0] is then the state, and fields[11] and [12] are utime and
    // stime, fields 14 and 15 of /proc/pid/stat.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

}  // namespace

// Starts another server on `name`.sock. It reads that process's own output, because waitForLine
// works only on server_. It returns false if 10 s pass without output before "serving <path>"
// appears.
bool TestBoxsimServer::startServer(QProcess* server, const QString& name) {
    server->start(QUELTA_BOXSIM_PATH, {"--dir", dir_.path(), "--name", name});
    if (!server->waitForStarted()) return false;
    const QByteArray line = "serving " + dir_.filePath(name + ".sock").toLocal8Bit();
    QByteArray seen;
    while (!seen.contains(line) && server->waitForReadyRead(10000)) seen += server->readAllStandardOutput();
    return seen.contains(line);
}

void TestBoxsimServer::initTestCase() {
    QVERIFY(dir_.isValid());
    // The temporary folder is where the USB library calls here look for the server's socket.
    qputenv("QUELTA_USB_DIR", dir_.path().toLocal8Bit());
    // Run by hand too, the default backend stays off a plugged-in box.
    qputenv("QUELTA_USB_IDS", "");
    QFile scenario(dir_.filePath("box.scn"));
    QVERIFY(scenario.open(QIODevice::WriteOnly));
    // "pcb 7" comes back as the 07 in the B9 reply. The leave and boot delays are what the boot
    // test waits through.
    scenario.write("pcb 7\ndelay leave 300\ndelay boot 100\n");
    scenario.close();
    server_.start(QUELTA_BOXSIM_PATH, {"--dir", dir_.path(), "--name", "box0", "--scenario",
                                       scenario.fileName(), "--log", dir_.filePath("box.log")});
    QVERIFY(server_.waitForStarted());
    // The socket is ready before any test uses the library.
    QVERIFY(waitForLine("serving " + socketPath().toLocal8Bit()));
}

void TestBoxsimServer::answersThroughTheSocketBackend() {
    uint32_t count = 0;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    // Only box0 runs at this point: box1, box2 and box3 start in later tests.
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
    // Reply byte 2 is checked against the 02 the write just before sent.
    QCOMPARE(block[2], uint8_t(2));
    QCOMPARE(UsbClose(handle), 0);
}

void TestBoxsimServer::openIsExclusive() {
    UsbDeviceHandle first = kUsbInvalidHandle;
    UsbDeviceHandle second = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &first), 0);
    QVERIFY(UsbOpen(0, &second) != 0);
    // The serial string can be read while another handle holds the box open.
    QCOMPARE(Serial(0), QString("3959"));
    QCOMPARE(UsbClose(first), 0);
    QCOMPARE(UsbOpen(0, &second), 0);
    QCOMPARE(UsbClose(second), 0);
}

void TestBoxsimServer::brokenMessageEndsOnlyThatConnection() {
    const int fd = ConnectRaw(socketPath());
    QVERIFY(fd >= 0);
    // A flush of three bytes where two belong.
    const uint8_t bad[] = {'F', 0x00, 0x03, 1, 1, 1};
    QCOMPARE(::send(fd, bad, sizeof bad, 0), ssize_t(sizeof bad));
    uint8_t answer[16];
    // A recv of 0 means the server closed this connection. The Serial call that follows shows it
    // still serves new ones.
    QCOMPARE(::recv(fd, answer, sizeof answer, 0), ssize_t(0));
    ::close(fd);
    QCOMPARE(Serial(0), QString("3959"));
}

// The exchanges of answersThroughTheSocketBackend, which runs before.
void TestBoxsimServer::logFileHasEachExchange() {
    QFile log(dir_.filePath("box.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The lines use the same "request -> reply" form as the Box log's formatted lines.
    QVERIFY(text.contains("11 02 B9 00 -> B9 07\n"));
    QVERIFY(text.contains("10 04 E0 19 02 -> E0 00\n"));
}

void TestBoxsimServer::bootModeTakesTheSocketAwayAndBack() {
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    const Bytes request = Cat({Hex("00 16 A8 00 00 15"), Ascii("QUELTA-BOOT-REQ!"), Zeros(10)});
    QCOMPARE(Show(Exchange(handle, request)), QString("A8 00"));
    // The wait takes in the 300 ms leave delay from the scenario file.
    QVERIFY(waitForLine("off the bus"));
    uint32_t written = 0;
    const Bytes again = Hex("11 02 B9 00");
    // The old handle's connection is gone once the box leaves the bus, so the write fails.
    QVERIFY(UsbWrite(handle, again.data(), 4, &written) != 0);
    UsbClose(handle);
    // Only output after "off the bus" is searched, so this matches the new "serving" line and not
    // the one from startup.
    QVERIFY(waitForLine("serving " + socketPath().toLocal8Bit()));
    // Box0 now answers as the bootloader, and stays that way until cleanupTestCase.
    QCOMPARE(Serial(0), QString("wv3m0~"));
}

// SIGINT ends the server as SIGTERM does (cleanupTestCase), socket file and all.
void TestBoxsimServer::interruptRemovesTheSocket() {
    QProcess second;
    second.start(QUELTA_BOXSIM_PATH, {"--dir", dir_.path(), "--name", "box1"});
    QVERIFY(second.waitForStarted());
    const QString path = dir_.filePath("box1.sock");
    QByteArray seen;
    // If the 10 s wait ends without the line, the existence check below fails the test.
    while (!seen.contains("serving " + path.toLocal8Bit()) && second.waitForReadyRead(10000))
        seen += second.readAllStandardOutput();
    QVERIFY(QFile::exists(path));
    ::kill(static_cast<pid_t>(second.processId()), SIGINT);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFile::exists(path));
}

void TestBoxsimServer::badCommandLinesFailBeforeServing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // A folder name of 120 characters makes the socket path longer than the 108 bytes sun_path
    // holds on Linux.
    const QString longDir = dir_.filePath(QString(120, 'd'));
    const QString fifo = dir_.filePath("fifo.scn");
    // A failure here ends the data function before any row is added.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QTest::newRow("scenario FIFO") << QStringList{"--scenario", fifo}
                                   << "quelta-boxsim: " + fifo + ": not a regular file\n";
    // /dev/zero is a character device, so it is refused like the FIFO and does not get read
    // forever.
    QTest::newRow("endless scenario") << QStringList{"--scenario", "/dev/zero"}
                                      << "quelta-boxsim: /dev/zero: not a regular file\n";
    QTest::newRow("scenario folder") << QStringList{"--scenario", dir_.path()}
                                     << "quelta-boxsim: " + dir_.path() + ": not a regular file\n";
    QTest::newRow("socket path too long")
        << QStringList{"--dir", longDir}
        << "quelta-boxsim: socket path too long: " + longDir + "/bad.sock\n";
}

void TestBoxsimServer::badCommandLinesFailBeforeServing() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString folder = dir_.filePath("bad");
    QProcess bad;
    // Rows without --dir use the "bad" subfolder. The appended --name bad makes the socket
    // bad.sock.
    if (!args.contains("--dir")) args << "--dir" << folder;
    bad.start(QUELTA_BOXSIM_PATH, args << "--name" << "bad");
    QVERIFY(bad.waitForFinished(30000));
    QCOMPARE(bad.exitStatus(), QProcess::NormalExit);
    // Exit code 1, the exact message on stderr and nothing on stdout, so no "serving" line was
    // ever printed.
    QCOMPARE(bad.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(bad.readAllStandardError()), message);
    QCOMPARE(bad.readAllStandardOutput(), QByteArray());
    // Nothing made on disk: no folder, no socket.
    const QString dir = args.value(args.indexOf("--dir") + 1);
    // With the default folder, only the socket's absence is checked, not the folder's.
    if (dir != folder) QVERIFY(!QFileInfo::exists(dir));
    QVERIFY(!QFileInfo::exists(folder + "/bad.sock"));
}

void TestBoxsimServer::connectionsBeyondTheLimitAreClosed() {
    QProcess server;
    QVERIFY(startServer(&server, "box2"));
    const QString path = dir_.filePath("box2.sock");
    // The test expects the server to hold exactly 64 clients at once.
    constexpr int kLimit = 64;
    std::vector<int> held;
    for (int i = 0; i < kLimit; ++i) {
        held.push_back(ConnectRaw(path));
        QVERIFY(held.back() >= 0);
        QVERIFY(AskSerial(held.back()) == Asked::Served);
    }
    for (int i = 0; i < 3; ++i) {
        const int extra = ConnectRaw(path);
        QVERIFY(extra >= 0);
        // Each extra connection is closed by the server instead of being served.
        QVERIFY(AskSerial(extra) == Asked::Closed);
        ::close(extra);
    }
    // A place that frees up is taken again.
    ::close(held.back());
    held.pop_back();
    // The server may notice the freed place only some time later, so the new client is polled for
    // up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(NewClientServed(path), 10000);
    for (int fd : held) QVERIFY(AskSerial(fd) == Asked::Served);
    for (int fd : held) ::close(fd);
    ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
    QVERIFY(server.waitForFinished(10000));
    QCOMPARE(server.exitCode(), 0);
}

// With few descriptors, clients beyond them are closed, the server does not
// spin while the others are held, and serves again once they are gone.
void TestBoxsimServer::runningOutOfDescriptorsNeitherSpinsNorSticks() {
    constexpr rlim_t kDescriptors = 24;
    QProcess server;
    // Qt runs the modifier in the child before exec, so the descriptor limit of 24 applies only to
    // the server.
    server.setChildProcessModifier([] {
        const rlimit limit{kDescriptors, kDescriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    QVERIFY(startServer(&server, "box3"));
    const QString path = dir_.filePath("box3.sock");
    std::vector<int> clients;
    // 24 + 8 = 32 connections are more than 24 descriptors can hold, so at least 8 must be closed.
    // A refusal shows up only when a client asks, not at connect.
    for (rlim_t i = 0; i < kDescriptors + 8; ++i) {
        clients.push_back(ConnectRaw(path));
        QVERIFY(clients.back() >= 0);
    }
    int served = 0, closed = 0;
    for (int fd : clients) {
        const Asked asked = AskSerial(fd);
        QVERIFY(asked != Asked::Other);
        (asked == Asked::Served ? served : closed)++;
    }
    QVERIFY2(served > 0 && closed >= 8, qPrintable(QString("%1 served, %2 closed").arg(served).arg(closed)));

    // The served ones stay held; the server sleeps meanwhile.
    const long before = CpuTicks(server.processId());
    QVERIFY(before >= 0);
    QTest::qWait(500);
    const long used = CpuTicks(server.processId()) - before;
    // A busy loop would use about 50 ticks in 500 ms at the usual 100 ticks per second, so the
    // limit of 20 shows the server is waiting.
    QVERIFY2(used < 20, qPrintable(QString("%1 ticks in 500 ms").arg(used)));

    // Closing every client frees the server's descriptors, and the poll checks that it serves
    // again.
    for (int fd : clients) ::close(fd);
    QTRY_VERIFY_WITH_TIMEOUT(NewClientServed(path), 10000);
    ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
    QVERIFY(server.waitForFinished(10000));
    QCOMPARE(server.exitCode(), 0);
}

void TestBoxsimServer::cleanupTestCase() {
    ::kill(static_cast<pid_t>(server_.processId()), SIGTERM);
    QVERIFY(server_.waitForFinished(10000));
    QCOMPARE(server_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server_.exitCode(), 0);
    // The server removes its socket file when it ends on SIGTERM.
    QVERIFY(!QFile::exists(socketPath()));
}

QTEST_GUILESS_MAIN(TestBoxsimServer)
#include "test_boxsim_server.moc"
