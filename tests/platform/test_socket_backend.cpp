// The ten operations over the socket backend, against scripted devices
// serving sockets in a temporary device folder.
#include <QtTest>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_folder.h"
#include "fake_socket_device.h"
#include "usb_backend.h"
#include "usb_library.h"

// Registers the operation type and Bytes with Qt's meta-type system so they can be QFETCH columns
// in the data-driven cases.
Q_DECLARE_METATYPE(std::function<int(UsbDeviceHandle)>)
Q_DECLARE_METATYPE(Bytes)

namespace {

using Op = std::function<int(UsbDeviceHandle)>;

// Reads a device string, serial by default, or returns "<failed>" on any nonzero status.
std::string String(uint32_t index, uint32_t option = kUsbStringSerial)
{
    char buffer[kUsbStringBufferSize];
    if (UsbGetDeviceString(index, buffer, option) != 0)
        return "<failed>";
    return buffer;
}

// A failed check returns 9999, a count no case queues, so a failure can be told apart from any
// real count.
uint32_t Queued(UsbDeviceHandle handle)
{
    uint32_t waiting = 0, status = 0;
    return UsbCheckRxQueue(handle, &waiting, &status) == 0 ? waiting : 9999;
}

// Reads at most wanted bytes and trims the result to the count received. A failure returns the
// two-byte marker {0xDE, 0xAD} instead.
Bytes ReadUpTo(UsbDeviceHandle handle, uint32_t wanted)
{
    Bytes buffer(wanted);
    uint32_t got = 0;
    if (UsbRead(handle, buffer.data(), wanted, &got) != 0)
        return {0xDE, 0xAD};
    buffer.resize(got);
    return buffer;
}

// Writes all of bytes and returns only the status; the written count is not checked here.
int WriteBytes(UsbDeviceHandle handle, const Bytes& bytes)
{
    uint32_t written = 0;
    return UsbWrite(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
}

// Every operation on a handle but its close, for the tables of dead connections.
void AddHandleOperations()
{
    // Each row is one handle operation whose out values are thrown away; only the returned status
    // matters to the case using the table.
    QTest::addColumn<Op>("op");
    QTest::newRow("read") << Op([](UsbDeviceHandle h) {
        uint8_t b[4];
        uint32_t n;
        return UsbRead(h, b, 4, &n);
    });
    QTest::newRow("write") << Op([](UsbDeviceHandle h) { return WriteBytes(h, {1}); });
    QTest::newRow("flush") << Op([](UsbDeviceHandle h) { return UsbFlushBuffers(h, 1, 1); });
    QTest::newRow("queue check") << Op([](UsbDeviceHandle h) {
        uint32_t n, s;
        return UsbCheckRxQueue(h, &n, &s);
    });
}

}  // namespace

// init points QUELTA_USB_DIR at a fresh temporary folder, so the socket backend sees only the
// sockets a case creates. Each case then starts from a new default backend with the default
// timeouts.
class TestSocketBackend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deviceFolderRule_data();
    void deviceFolderRule();
    void sharedFolderMustBePrivate();
    void devicesInByteOrderOfNames();
    void unconnectableSocketCountsButHasNoString();
    void stringBeforeAndBesideOpen();
    void requestsOnTheWire();
    void dataAroundAnswersIsQueued();
    void flushDropsDataBeforeItsAnswer();
    void flushFollowedByWriteDropsOnlyTheOldReply_data();
    void flushFollowedByWriteDropsOnlyTheOldReply();
    void receiveFlushAfterTransmitFlushEmptiesTheQueue();
    void deviceGoneAfterAQueuedFlushFailsTheWrite();
    void readTakesAtMostTheCountAndReturnsEarly();
    void silentDeviceTimesOut();
    void queueCheckTakesInWaitingData();
    void emptyQueueCheckWaitsForTheDevice();
    void openIsExclusive();
    void closedConnectionFailsEveryOperation_data() { AddHandleOperations(); }
    void closedConnectionFailsEveryOperation();
    void malformedAnswerEndsTheConnection_data();
    void malformedAnswerEndsTheConnection();
    void longWriteGoesInPieces();
    void closeSucceedsOnlyWhenNothingIsLeftOpen_data();
    void closeSucceedsOnlyWhenNothingIsLeftOpen();

private:
    // Builds the full path of name inside the temporary device folder.
    std::string path(const std::string& name) const { return dir_->filePath(QString::fromStdString(name)).toStdString(); }
    // Starts a fake device at box.sock with serial "3959" and the given handler, replacing any
    // earlier one, then opens index 0. It returns kUsbInvalidHandle if the open fails.
    UsbDeviceHandle openBox(FakeSocketDevice::Handler handler = nullptr);

    // Recreated for every case; its path is the device folder named in QUELTA_USB_DIR.
    std::unique_ptr<QTemporaryDir> dir_;
    // The device openBox started, kept so cases can push messages, drop clients and read its
    // request log.
    std::unique_ptr<FakeSocketDevice> box_;
};

void TestSocketBackend::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qputenv("QUELTA_USB_DIR", dir_->path().toLocal8Bit());
    // Run by hand too, the default backend stays off a plugged-in box.
    qputenv("QUELTA_USB_IDS", "");
    // Installs a new default backend, so no connection or cached state carries over from the
    // previous case.
    usb::SetBackend(nullptr);
    // The timeouts are kept by the library across backends, so every case resets them.
    UsbSetTimeouts(kUsbDefaultReadTimeoutMs, kUsbDefaultWriteTimeoutMs);
}

void TestSocketBackend::cleanup()
{
    // A fresh backend drops the connections before their devices go.
    usb::SetBackend(nullptr);
    // The device goes before the folder holding its socket is removed.
    box_.reset();
    dir_.reset();
}

UsbDeviceHandle TestSocketBackend::openBox(FakeSocketDevice::Handler handler)
{
    box_ = std::make_unique<FakeSocketDevice>(path("box.sock"), "3959", std::move(handler));
    UsbDeviceHandle handle = kUsbInvalidHandle;
    if (UsbOpen(0, &handle) != 0)
        return kUsbInvalidHandle;
    return handle;
}

void TestSocketBackend::deviceFolderRule_data()
{
    // A null QByteArray means the variable is unset. QByteArray("") means it is set but empty.
    QTest::addColumn<QByteArray>("own");
    QTest::addColumn<QByteArray>("runtime");
    QTest::addColumn<QString>("folder");
    const QString fallback = QStringLiteral("/tmp/quelta-usb-%1").arg(getuid());
    // QUELTA_USB_DIR wins even when XDG_RUNTIME_DIR is set.
    QTest::newRow("own folder first") << QByteArray("/srv/usb") << QByteArray("/run/user/7") << "/srv/usb";
    QTest::newRow("runtime folder") << QByteArray() << QByteArray("/run/user/7") << "/run/user/7/quelta-usb";
    // An empty own folder counts as unset, so the runtime folder is used.
    QTest::newRow("empty own folder") << QByteArray("") << QByteArray("/run/user/7") << "/run/user/7/quelta-usb";
    // With neither variable set, the folder falls back to /tmp/quelta-usb- followed by the user
    // id.
    QTest::newRow("neither") << QByteArray() << QByteArray() << fallback;
}

void TestSocketBackend::deviceFolderRule()
{
    QFETCH(QByteArray, own);
    QFETCH(QByteArray, runtime);
    QFETCH(QString, folder);
    // XDG_RUNTIME_DIR is saved, then restored before the comparison, so a failing QCOMPARE cannot
    // leave it changed. QUELTA_USB_DIR needs no restoring because init sets it for every case.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    own.isNull() ? qunsetenv("QUELTA_USB_DIR") : qputenv("QUELTA_USB_DIR", own);
    runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
    const std::string got = usb::DeviceFolder();
    hadRuntime ? qputenv("XDG_RUNTIME_DIR", savedRuntime) : qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(QString::fromStdString(got), folder);
}

// The /tmp fallback could have been made by anyone; a folder of the user's
// own choice is taken as it is.
void TestSocketBackend::sharedFolderMustBePrivate()
{
    const std::string mine = dir_->path().toStdString();
    // The folder is made owner-only, and then counts as private.
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(usb::IsPrivateFolder(mine));
    const std::string link = path("link");
    // A symlink to the private folder is itself not private.
    QCOMPARE(symlink(mine.c_str(), link.c_str()), 0);
    QVERIFY(!usb::IsPrivateFolder(link));
    QVERIFY(!usb::IsPrivateFolder(path("missing")));
    QVERIFY(QDir(dir_->path()).mkdir("open"));
    const std::string open = path("open");
    // In Qt's permission flags 0x7777 sets every read, write and execute bit, so the folder is
    // open to all.
    QVERIFY(QFile::setPermissions(QString::fromStdString(open), QFileDevice::Permissions(0x7777)));
    QVERIFY(!usb::IsPrivateFolder(open));
    // A folder that is not private is still accepted as a device folder when it is not the
    // fallback.
    QVERIFY(usb::TrustedDeviceFolder(open));
    const std::string fallback = "/tmp/quelta-usb-" + std::to_string(getuid());
    // The fallback is accepted exactly when it is private, whether or not it exists on this
    // machine.
    QCOMPARE(usb::TrustedDeviceFolder(fallback), usb::IsPrivateFolder(fallback));
}

void TestSocketBackend::devicesInByteOrderOfNames()
{
    std::vector<std::unique_ptr<FakeSocketDevice>> devices;
    // Sorted by byte value, uppercase 'B' comes before lowercase and '~' comes last. That gives B,
    // a, a0, b, ~z.
    for (const char* name : {"b", "a0", "B", "a", "~z"})
        devices.push_back(std::make_unique<FakeSocketDevice>(path(std::string(name) + ".sock"), name));
    // Neither a socket nor a name ending in .sock is a device.
    devices.push_back(std::make_unique<FakeSocketDevice>(path("c.socket"), "c"));
    // A plain file named d.sock must not count as a device.
    QFile plain(dir_->filePath(QStringLiteral("d.sock")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    uint32_t count = 0;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    // c.socket and d.sock are left out, so only the five sockets count.
    QCOMPARE(count, 5u);
    const std::vector<std::string> expected = {"B", "a", "a0", "b", "~z"};
    for (uint32_t i = 0; i < count; ++i)
        QCOMPARE(String(i), expected[i]);
    QCOMPARE(String(5), std::string("<failed>"));
}

void TestSocketBackend::unconnectableSocketCountsButHasNoString()
{
    // A socket file with nobody listening: a device left behind.
    const std::string stale = path("a.sock");
    // Binding without listening leaves a socket file nobody answers on. As a.sock it sorts before
    // b.sock and takes index 0.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.c_str(), sizeof(address.sun_path) - 1);
    QCOMPARE(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
    FakeSocketDevice box(path("b.sock"), "3959");

    uint32_t count = 0;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    QCOMPARE(count, 2u);
    QCOMPARE(String(0), std::string("<failed>"));
    QCOMPARE(String(1), std::string("3959"));
    // handle is preset to 5 so the failed open must reset it to kUsbInvalidHandle.
    UsbDeviceHandle handle = 5;
    QVERIFY(UsbOpen(0, &handle) != 0);
    QCOMPARE(handle, kUsbInvalidHandle);
}

void TestSocketBackend::stringBeforeAndBesideOpen()
{
    box_ = std::make_unique<FakeSocketDevice>(path("box.sock"), "wv3m0~");
    QCOMPARE(String(0), std::string("wv3m0~"));
    // The fake device has no product string, so option kUsbStringProduct fails.
    QCOMPARE(String(0, kUsbStringProduct), std::string("<failed>"));
    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    QCOMPARE(String(0), std::string("wv3m0~"));
    QCOMPARE(UsbClose(handle), 0);
    // Each string read asked on a connection of its own and said goodbye.
    QCOMPARE(box_->log(), (std::vector<std::string>{"S 00", "C", "S 02", "C", "O", "S 00", "C", "C"}));
}

void TestSocketBackend::requestsOnTheWire()
{
    const UsbDeviceHandle handle = openBox();
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    QCOMPARE(UsbFlushBuffers(handle, 0, 1), 0);
    QCOMPARE(WriteBytes(handle, {0x00, 0x16, 0xA8}), 0);
    QCOMPARE(UsbClose(handle), 0);
    // Each flush reaches the device as F with its two flags, and each write as W with its bytes,
    // all in hex.
    QCOMPARE(box_->log(), (std::vector<std::string>{"O", "F 01 01", "F 00 01", "W 00 16 A8", "C"}));
}

void TestSocketBackend::dataAroundAnswersIsQueued()
{
    const UsbDeviceHandle handle = openBox([this](char type, const Bytes& payload) {
        if (type == 'O')
            return Msg('D', {0x01}) + Msg('o', {0}) + Msg('D', {0x02});
        if (type == 'W')
            return Msg('D', {0x03}) + Msg('w', {0}) + Msg('D', {0x04});
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(WriteBytes(handle, {0x42}), 0);
    // 0x01 and 0x02 arrived around the open answer, 0x03 and 0x04 around the write answer.
    QCOMPARE(Queued(handle), 4u);
    QCOMPARE(ReadUpTo(handle, 64), (Bytes{0x01, 0x02, 0x03, 0x04}));
    QCOMPARE(UsbClose(handle), 0);
}

void TestSocketBackend::flushDropsDataBeforeItsAnswer()
{
    const UsbDeviceHandle handle = openBox([this](char type, const Bytes& payload) {
        // Each write leaves 0x0A queued after its answer.
        if (type == 'W')
            return Msg('w', {0}) + Msg('D', {0x0A});
        // Each flush sends two bytes before its answer f and one after it.
        if (type == 'F')
            return Msg('D', {0x0B, 0x0B}) + Msg('f') + Msg('D', {0x0C});
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(WriteBytes(handle, {1}), 0);
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    // With the receive flag, 0x0A and the two 0x0B bytes came before f and are dropped; only 0x0C,
    // sent after f, stays.
    QCOMPARE(ReadUpTo(handle, 64), (Bytes{0x0C}));

    // Without the receive flag nothing is dropped.
    QCOMPARE(WriteBytes(handle, {1}), 0);
    QCOMPARE(UsbFlushBuffers(handle, 1, 0), 0);
    // Queue is 0x0A from the write, then the flush's 0x0B 0x0B before f and 0x0C after it, all
    // kept.
    QCOMPARE(ReadUpTo(handle, 64), (Bytes{0x0A, 0x0B, 0x0B, 0x0C}));
}

// An exchange flushes and writes at once: the old reply's bytes may reach
// the host after the flush went out but before its answer, and must go;
// the new reply, before or after its w, must stay.
void TestSocketBackend::flushFollowedByWriteDropsOnlyTheOldReply_data()
{
    QTest::addColumn<bool>("replyAfterAnswer");
    QTest::newRow("new reply before w") << false;
    QTest::newRow("new reply after w") << true;
}

void TestSocketBackend::flushFollowedByWriteDropsOnlyTheOldReply()
{
    QFETCH(bool, replyAfterAnswer);
    const UsbDeviceHandle handle = openBox([this, replyAfterAnswer](char type, const Bytes& payload) {
        // The first write, {1}, is answered with w only; its reply bytes come with the flush
        // below.
        if (type == 'W' && payload == Bytes{1})
            return Msg('w', {0});
        // The second write's reply, 0xBB 0xBC, comes before or after its w depending on the row.
        if (type == 'W')
            return replyAfterAnswer ? Msg('w', {0}) + Msg('D', {0xBB, 0xBC}) : Msg('D', {0xBB, 0xBC}) + Msg('w', {0});
        // The rest of the old reply, 0xAA 0xAB, arrives before the flush answer and must be
        // dropped.
        if (type == 'F')
            return Msg('D', {0xAA, 0xAB}) + Msg('f');
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(WriteBytes(handle, {1}), 0);
    // Part of the old reply is already waiting when the flush is asked for.
    box_->push(Msg('D', {0xA0}));
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    QCOMPARE(WriteBytes(handle, {2}), 0);
    QCOMPARE(ReadUpTo(handle, 64), (Bytes{0xBB, 0xBC}));
    QCOMPARE(Queued(handle), 0u);
    // Dropping the old bytes sent no request beyond those the test made.
    QCOMPARE(box_->log(), (std::vector<std::string>{"O", "W 01", "F 01 01", "W 02"}));
}

void TestSocketBackend::receiveFlushAfterTransmitFlushEmptiesTheQueue()
{
    const UsbDeviceHandle handle = openBox([this](char type, const Bytes& payload) {
        // Each write leaves 0x0A queued after its answer.
        if (type == 'W')
            return Msg('w', {0}) + Msg('D', {0x0A});
        // Each flush sends 0x0B before its answer, so that byte is dropped only when the receive
        // flag is set.
        if (type == 'F')
            return Msg('D', {0x0B}) + Msg('f');
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(WriteBytes(handle, {1}), 0);
    // The transmit-only flush keeps 0x0A and its own 0x0B in the queue.
    QCOMPARE(UsbFlushBuffers(handle, 1, 0), 0);
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    // Everything came before the second flush.
    QCOMPARE(Queued(handle), 0u);
}

void TestSocketBackend::deviceGoneAfterAQueuedFlushFailsTheWrite()
{
    const UsbDeviceHandle handle = openBox();
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    // The device closes every connection after the flush has succeeded.
    box_->dropClients();
    QVERIFY(WriteBytes(handle, {1}) != 0);
    // Once the connection is gone, later flushes fail too.
    QVERIFY(UsbFlushBuffers(handle, 1, 1) != 0);
}

void TestSocketBackend::readTakesAtMostTheCountAndReturnsEarly()
{
    const UsbDeviceHandle handle = openBox([this](char type, const Bytes& payload) {
        // The write's answer brings five bytes of data with it.
        if (type == 'W')
            return Msg('w', {0}) + Msg('D', {1, 2, 3, 4, 5});
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    // Long timeouts make an early return measurable: a read that waited for its full count would
    // take seconds.
    QCOMPARE(UsbSetTimeouts(4000, 4000), 0);
    QCOMPARE(WriteBytes(handle, {9}), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    // The first read stops at the two asked for. The second returns the three left without waiting
    // for the 64 asked.
    QCOMPARE(ReadUpTo(handle, 2), (Bytes{1, 2}));
    QCOMPARE(ReadUpTo(handle, 64), (Bytes{3, 4, 5}));
    QVERIFY(elapsed.elapsed() < 2000);
}

void TestSocketBackend::silentDeviceTimesOut()
{
    // The one real-time wait of these tests: two time-outs of 20 ms.
    const UsbDeviceHandle handle = openBox([this](char type, const Bytes& payload) {
        // A write of 0xEE gets no answer at all, so only the write timeout can end it.
        if (type == 'W' && payload == Bytes{0xEE})
            return Bytes{};
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(UsbSetTimeouts(20, 20), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    uint8_t buffer[4];
    uint32_t got = 7;
    // A read with nothing queued waits the 20 ms read timeout, fails, and sets got back from 7 to
    // 0.
    QVERIFY(UsbRead(handle, buffer, 4, &got) != 0);
    QCOMPARE(got, 0u);
    // A read that found nothing leaves the device usable.
    QCOMPARE(WriteBytes(handle, {1}), 0);

    // The unanswered write waits the 20 ms write timeout. Together with the read above that makes
    // at least 40 ms.
    QVERIFY(WriteBytes(handle, {0xEE}) != 0);
    QVERIFY(elapsed.elapsed() >= 40);
    // A request left unanswered puts the device out of step: a late answer
    // must not be taken for the next request's, so the connection is over.
    box_->push(Msg('w', {1}));
    QVERIFY(WriteBytes(handle, {1}) != 0);
    // The queue check fails as well, showing the connection was closed and not just the write
    // refused.
    QCOMPARE(Queued(handle), 9999u);
}

void TestSocketBackend::queueCheckTakesInWaitingData()
{
    const UsbDeviceHandle handle = openBox();
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(Queued(handle), 0u);
    // Two data messages pushed at once arrive as three bytes in order.
    box_->push(Msg('D', {7, 7}) + Msg('D', {8}));
    // The check itself takes in the data waiting on the socket; no read is needed first.
    QCOMPARE(Queued(handle), 3u);
    QCOMPARE(ReadUpTo(handle, 64), (Bytes{7, 7, 8}));
    QCOMPARE(Queued(handle), 0u);
}

// Callers poll the queue until their time-out: on a silent device each check
// sleeps about a millisecond instead of returning at once.
void TestSocketBackend::emptyQueueCheckWaitsForTheDevice()
{
    const UsbDeviceHandle handle = openBox();
    QVERIFY(handle != kUsbInvalidHandle);
    QElapsedTimer elapsed;
    elapsed.start();
    int checks = 0;
    // Each empty check sleeps about a millisecond, so 100 ms of polling allows at most about 101
    // checks.
    while (elapsed.elapsed() < 100) {
        QCOMPARE(Queued(handle), 0u);
        ++checks;
    }
    QVERIFY2(checks <= 101, qPrintable(QString::number(checks)));
    // A check that outwaits its millisecond by far leaves room for one or two.
    QVERIFY2(checks >= 3, qPrintable(QString::number(checks)));
    // Queued data is reported without a wait, also on many checks.
    box_->push(Msg('D', {1}));
    // The push reaches the backend asynchronously, so this waits until the byte arrives.
    QTRY_COMPARE(Queued(handle), 1u);
    elapsed.restart();
    for (int i = 0; i < 500; ++i)
        QCOMPARE(Queued(handle), 1u);
    // 500 waits of a millisecond would take 500 ms; the margin is for a loaded machine.
    QVERIFY2(elapsed.elapsed() < 450, qPrintable(QString::number(elapsed.elapsed())));
}

void TestSocketBackend::openIsExclusive()
{
    bool refuse = false;
    const UsbDeviceHandle first = openBox([this, &refuse](char type, const Bytes& payload) {
        // When refused, the device answers the open with status 1.
        if (type == 'O' && refuse)
            return Msg('o', {1});
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(first != kUsbInvalidHandle);
    UsbDeviceHandle second = 3;
    // The device is already open on this backend, so the second open fails and resets second from
    // 3. The log shows it sent nothing.
    QVERIFY(UsbOpen(0, &second) != 0);
    QCOMPARE(second, kUsbInvalidHandle);
    QCOMPARE(UsbClose(first), 0);
    // The device refuses, for example when open on another connection.
    refuse = true;
    QVERIFY(UsbOpen(0, &second) != 0);
    QCOMPARE(second, kUsbInvalidHandle);
    // Log: one O for the first open, C for its close, O for the refused open; the failed second
    // open is missing.
    QCOMPARE(box_->log(), (std::vector<std::string>{"O", "C", "O"}));
}

void TestSocketBackend::closedConnectionFailsEveryOperation()
{
    QFETCH(Op, op);
    const UsbDeviceHandle handle = openBox([this](char type, const Bytes& payload) {
        if (type == 'W')
            return Msg('w', {0}) + Msg('D', {1, 2});
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(WriteBytes(handle, {1}), 0);
    // Bytes already queued do not keep a closed connection alive.
    box_->dropClients();
    QVERIFY(op(handle) != 0);
    // After the row's operation fails, flush and queue check fail as well, so the connection stays
    // closed.
    QVERIFY(UsbFlushBuffers(handle, 1, 1) != 0);
    uint32_t n = 0, s = 0;
    QVERIFY(UsbCheckRxQueue(handle, &n, &s) != 0);
}

void TestSocketBackend::malformedAnswerEndsTheConnection_data()
{
    QTest::addColumn<Bytes>("answer");
    // Each row is an answer the write of 0xEE must reject. Z is not a known type, W is a request
    // type, and w needs exactly one status byte. f answers a flush, not a write.
    QTest::newRow("unknown type") << Msg('Z');
    QTest::newRow("answer of a request type") << Msg('W', {0});
    QTest::newRow("w without status") << Msg('w');
    QTest::newRow("w with two bytes") << Msg('w', {0, 0});
    QTest::newRow("answer to another request") << Msg('f');
}

void TestSocketBackend::malformedAnswerEndsTheConnection()
{
    QFETCH(Bytes, answer);
    const UsbDeviceHandle handle = openBox([this, answer](char type, const Bytes& payload) {
        if (type == 'W' && payload == Bytes{0xEE})
            return answer;
        return box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    // The malformed answer fails this write and ends the connection. The next write and the queue
    // check fail too.
    QVERIFY(WriteBytes(handle, {0xEE}) != 0);
    QVERIFY(WriteBytes(handle, {1}) != 0);
    QCOMPARE(Queued(handle), 9999u);
}

void TestSocketBackend::longWriteGoesInPieces()
{
    const UsbDeviceHandle handle = openBox();
    QVERIFY(handle != kUsbInvalidHandle);
    // 70000 bytes are more than one request carries: they go as one W of 65535 bytes and one of
    // the remaining 4465.
    Bytes big(70000, 0x5A);
    uint32_t written = 0;
    QCOMPARE(UsbWrite(handle, big.data(), static_cast<uint32_t>(big.size()), &written), 0);
    QCOMPARE(written, 70000u);
    const std::vector<std::string> log = box_->log();
    // Log is one O plus two W entries. Each W entry is the letter plus three characters per byte,
    // a space and two hex digits.
    QCOMPARE(log.size(), size_t(3));
    QCOMPARE(log[1].size(), size_t(1 + 3 * 65535));
    QCOMPARE(log[2].size(), size_t(1 + 3 * (70000 - 65535)));
}

// A device that has left the bus leaves nothing to close; one still there
// that does not answer the close has not closed.
void TestSocketBackend::closeSucceedsOnlyWhenNothingIsLeftOpen_data()
{
    QTest::addColumn<bool>("leaves");
    // When set, a write is made to fail before the close, so the backend has already seen the
    // connection end.
    QTest::addColumn<bool>("noticed");  // an operation failed on it before the close
    QTest::addColumn<Bytes>("answer");  // to the close
    // The expected outcome of UsbClose for the row.
    QTest::addColumn<bool>("closes");
    QTest::newRow("answered") << false << false << Msg('c') << true;
    QTest::newRow("device left") << true << false << Msg('c') << true;
    QTest::newRow("device left, a write failed since") << true << true << Msg('c') << true;
    // An answer of the wrong type, or a broken one, means the device has not confirmed the close,
    // so the close fails.
    QTest::newRow("answer to another request") << false << false << Msg('f') << false;
    QTest::newRow("broken answer") << false << false << Msg('Z') << false;
}

void TestSocketBackend::closeSucceedsOnlyWhenNothingIsLeftOpen()
{
    QFETCH(Bytes, answer);
    const UsbDeviceHandle handle = openBox([this, answer](char type, const Bytes& payload) {
        // Only the close request gets the row's answer; everything else is answered normally.
        return type == 'C' ? answer : box_->plainAnswer(type, payload);
    });
    QVERIFY(handle != kUsbInvalidHandle);
    QFETCH(bool, leaves);
    QFETCH(bool, noticed);
    if (leaves)
        box_->dropClients();
    if (noticed)
        QVERIFY(WriteBytes(handle, {1}) != 0);
    // QTEST compares the result with the closes column of the current row.
    QTEST(UsbClose(handle) == 0, "closes");
    // Either way the handle is gone.
    QVERIFY(UsbClose(handle) != 0);
}

QTEST_GUILESS_MAIN(TestSocketBackend)
#include "test_socket_backend.moc"
