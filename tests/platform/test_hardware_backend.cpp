// The ten operations over the hardware backend, with a scripted USB host in
// place of libusb and the fake clock.
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chained_backend.h"
#include "fake_clock.h"
#include "hardware_backend.h"
#include "inprocess_bus.h"
#include "support/scripted_device.h"
#include "support/scripted_usb_host.h"
#include "usb_ids.h"
#include "usb_library.h"

using Bytes = std::vector<uint8_t>;
using usb::HostResult;
using usb::UsbId;

Q_DECLARE_METATYPE(HostResult)
Q_DECLARE_METATYPE(std::vector<UsbId>)

namespace {

// The vendor request of the box, as known from public descriptions.
const ControlRequest kEnable{0x40, 0x02, 0x0002, 0};
// The same vendor request with another value, sent when a handle closes.
const ControlRequest kDisable{0x40, 0x02, 0x0004, 0};
// The id pair listed when QUELTA_USB_IDS is unset, and the only one init() lists.
const UsbId kFactoryIds{0x10c4, 0xea61};

// Reads one device string, giving "<failed>" on failure, which no expected string matches. The
// buffer is filled with 'x' first, so bytes the call leaves unwritten do not read as an empty
// string.
std::string String(uint32_t index, uint32_t option)
{
    char buffer[kUsbStringBufferSize];
    std::memset(buffer, 'x', sizeof(buffer));
    if (UsbGetDeviceString(index, buffer, option) != 0)
        return "<failed>";
    return buffer;
}

// 99 is no count any test expects, so it marks both an unwritten count and a failed call.
uint32_t Count()
{
    uint32_t count = 99;
    return UsbGetDeviceCount(&count) == 0 ? count : 99;
}

// 9999 marks a failed queue check.
uint32_t Waiting(UsbDeviceHandle handle)
{
    uint32_t waiting = 0, status = 0;
    return UsbCheckRxQueue(handle, &waiting, &status) == 0 ? waiting : 9999;
}

// A failed read gives the single byte 0xEE, which no test uses as answer data. Otherwise the
// buffer shrinks to the bytes read.
Bytes Read(UsbDeviceHandle handle, uint32_t wanted)
{
    std::vector<uint8_t> buffer(wanted);
    uint32_t got = 0;
    if (UsbRead(handle, buffer.data(), wanted, &got) != 0)
        return {0xEE};
    buffer.resize(got);
    return buffer;
}

// Returns only the status; the written count goes unchecked.
int Write(UsbDeviceHandle handle, const Bytes& bytes)
{
    uint32_t written = 0;
    return UsbWrite(handle, bytes.data(), uint32_t(bytes.size()), &written);
}

// What `run` writes on stderr.
QByteArray Stderr(const std::function<void()>& run)
{
    QTemporaryFile file;
    if (!file.open())
        return "<no file>";
    // Flushing before and after the swap keeps stdio's buffered output on the side of the redirect
    // it was written on. The dup keeps the real stderr to put back with dup2.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The file was written through fd 2 at its own offset, so it is read back from the start.
    file.seek(0);
    return file.readAll();
}

// Holds from, from + 1 and on, wrapping at 256, so Counting(34, 30) holds 30 to 63.
Bytes Counting(size_t length, uint8_t from = 0)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(from + i);
    return bytes;
}

}  // namespace

class TestHardwareBackend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void idList_data();
    void idList();
    void ignoredIdsLine_data();
    void ignoredIdsLine();
    void idListFromTheEnvironment();
    void listingFollowsIdsAndBusOrder();
    void noIdsLeaveUsbUntouched();
    void usbThatCannotStartHasNoDevices();
    void strings_data();
    void strings();
    void stringDescriptorDecoding_data();
    void stringDescriptorDecoding();
    void openEnablesAndCloseDisables();
    void openFailures_data();
    void openFailures();
    void openIsExclusive();
    void exchangeWithTheBoxModel();
    void readSpansPackets();
    void silentDeviceTimesOut();
    void flushDropsDataInFlight();
    void endpointFaults_data();
    void endpointFaults();
    void deviceLeavesMidExchangeAndComesBack();
    void chainListsHardwareFirst();

private:
    // baseAddress is 5, 15, 25 and on, by the number of devices already on the host. The default
    // serial is 3959.
    std::shared_ptr<ScriptedUsbDevice> addDevice(const std::string& serial = "3959");
    // Opens index 0, giving kUsbInvalidHandle on any failure.
    UsbDeviceHandle openFirst();

    std::unique_ptr<platform::FakeClock> clock_;
    std::shared_ptr<ScriptedUsbHost> host_;
};

// Each test starts from a fake clock at 1000 that steps 1 per read, an empty scripted host and a
// hardware backend listing only the factory ids. The default time-outs are restored because some
// tests change them.
void TestHardwareBackend::init()
{
    clock_ = std::make_unique<platform::FakeClock>(1000, 1);
    host_ = std::make_shared<ScriptedUsbHost>();
    usb::SetBackend(std::make_shared<usb::HardwareBackend>(host_, std::vector<UsbId>{kFactoryIds}));
    UsbSetTimeouts(kUsbDefaultReadTimeoutMs, kUsbDefaultWriteTimeoutMs);
}

void TestHardwareBackend::cleanup()
{
    // The in-process bus replaces the hardware backend first, dropping its share of the host, so
    // resetting host_ frees it. The fake clock goes last, giving back real ticks.
    usb::SetBackend(std::make_shared<usb::InProcessBus>());
    host_.reset();
    clock_.reset();
}

std::shared_ptr<ScriptedUsbDevice> TestHardwareBackend::addDevice(const std::string& serial)
{
    auto device = std::make_shared<ScriptedUsbDevice>();
    device->serial = serial;
    device->baseAddress = uint8_t(5 + 10 * host_->devices.size());
    host_->devices.push_back(device);
    return device;
}

UsbDeviceHandle TestHardwareBackend::openFirst()
{
    UsbDeviceHandle handle = kUsbInvalidHandle;
    return UsbOpen(0, &handle) == 0 ? handle : kUsbInvalidHandle;
}

void TestHardwareBackend::idList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<UsbId>>("ids");
    QTest::addColumn<QStringList>("ignored");
    QTest::newRow("factory default") << "10c4:ea61" << std::vector<UsbId>{{0x10c4, 0xea61}} << QStringList();
    QTest::newRow("two") << "10c4:ea61,10c4:8a5b" << std::vector<UsbId>{{0x10c4, 0xea61}, {0x10c4, 0x8a5b}}
                         << QStringList();
    // Entries are trimmed of blanks and tabs, capitals are read as hex digits, and short values
    // such as 1:2 pass.
    QTest::newRow("blanks and capitals") << " 10C4:EA61 ,\t1:2 " << std::vector<UsbId>{{0x10c4, 0xea61}, {1, 2}}
                                         << QStringList();
    // Skipped entries are named in input order: no colon, non-hex digits, empty parts, a
    // five-digit vendor and two colons. Empty entries between commas are dropped unnamed.
    QTest::newRow("bad entries skipped") << "10c4,zz:1,10c4:ea61,:,1:,12345:1,1:2:3,,"
                                         << std::vector<UsbId>{{0x10c4, 0xea61}}
                                         << QStringList{"10c4", "zz:1", ":", "1:", "12345:1", "1:2:3"};
    // Only bare hex digits count, so a sign or a 0x prefix rejects the entry.
    QTest::newRow("sign is no digit") << "+1:2,-1:2,0x1:2" << std::vector<UsbId>{}
                                      << QStringList{"+1:2", "-1:2", "0x1:2"};
    QTest::newRow("mistyped") << " bogus , 10c4ea61,10c4:8a5b" << std::vector<UsbId>{{0x10c4, 0x8a5b}}
                              << QStringList{"bogus", "10c4ea61"};
    QTest::newRow("blank entries pass quietly") << " , ,\t," << std::vector<UsbId>{} << QStringList();
    QTest::newRow("empty") << "" << std::vector<UsbId>{} << QStringList();
}

// ParseUsbIds returns the kept ids and fills skipped with the rejected entries, trimmed, in order.
void TestHardwareBackend::idList()
{
    QFETCH(QString, text);
    QFETCH(std::vector<UsbId>, ids);
    QFETCH(QStringList, ignored);
    std::vector<std::string> skipped;
    QVERIFY(usb::ParseUsbIds(text.toStdString(), &skipped) == ids);
    QStringList named;
    for (const std::string& entry : skipped)
        named << QString::fromStdString(entry);
    QCOMPARE(named, ignored);
}

// One printable line, whatever the entries hold.
void TestHardwareBackend::ignoredIdsLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("named");  // what the line says between "ignored " and " (each entry"
    QTest::newRow("mistyped") << QByteArray(" bogus , 10c4ea61") << QByteArray("\"bogus\", \"10c4ea61\"");
    // Blanks are trimmed but line breaks are not, so "10c4:ea61\n" keeps its newline, is rejected,
    // and shows with \x0A.
    QTest::newRow("line breaks") << QByteArray("10c4:ea61\n,\r\nx") << QByteArray("\"10c4:ea61\\x0A\", \"\\x0D\\x0Ax\"");
    // Control bytes, DEL and bytes above 0x7F appear as \x with two capital hex digits, and a
    // quote or backslash gets a backslash before it.
    QTest::newRow("escape sequence") << QByteArray("\x1b[2J\x1b]0;t\x07") << QByteArray("\"\\x1B[2J\\x1B]0;t\\x07\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
    QTest::newRow("beyond ASCII") << QByteArray("caf\xc3\xa9,\x7f") << QByteArray("\"caf\\xC3\\xA9\", \"\\x7F\"");
}

void TestHardwareBackend::ignoredIdsLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, named);
    std::vector<std::string> ignored;
    // Every entry here is rejected, so the id list is empty and only the warning text is compared.
    QVERIFY(usb::ParseUsbIds(text.toStdString(), &ignored).empty());
    QCOMPARE(QByteArray::fromStdString(usb::IgnoredUsbIdsWarning(ignored)),
             "QUELTA_USB_IDS: ignored " + named + " (each entry is vvvv:pppp, hexadecimal, as in 10c4:ea61)");
}

void TestHardwareBackend::idListFromTheEnvironment()
{
    // Both the value and whether the variable was set at all are saved, so the end of the test can
    // put back either state.
    const QByteArray saved = qgetenv("QUELTA_USB_IDS");
    const bool wasSet = qEnvironmentVariableIsSet("QUELTA_USB_IDS");
    qunsetenv("QUELTA_USB_IDS");
    // Unset gives the factory id, while set but empty gives no ids at all.
    QVERIFY(usb::ListedUsbIds() == std::vector<UsbId>{kFactoryIds});
    qputenv("QUELTA_USB_IDS", "");
    QVERIFY(usb::ListedUsbIds().empty());
    qputenv("QUELTA_USB_IDS", "10c4:8a5b");
    QVERIFY((usb::ListedUsbIds() == std::vector<UsbId>{{0x10c4, 0x8a5b}}));

    // Mistyped entries are named once on stderr, however often the library
    // is set up again and counts its devices.
    QTemporaryDir folder;
    const QByteArray savedFolder = qgetenv("QUELTA_USB_DIR");
    qputenv("QUELTA_USB_DIR", folder.path().toLocal8Bit());
    qputenv("QUELTA_USB_IDS", "bogus, 10c4ea61");
    // The whole run goes through Stderr, so the comparison below sees every byte written to fd 2
    // across the six counts.
    const QByteArray said = Stderr([] {
        for (int i = 0; i < 3; ++i) {
            usb::SetBackend(nullptr);
            QCOMPARE(Count(), 0u);
            QCOMPARE(Count(), 0u);
        }
        QVERIFY(usb::ListedUsbIds().empty());
    });
    QCOMPARE(said, QByteArray("QUELTA_USB_IDS: ignored \"bogus\", \"10c4ea61\" (each entry is vvvv:pppp, hexadecimal, "
                              "as in 10c4:ea61)\n"));
    // Restores both variables as they were, unset included.
    savedFolder.isNull() ? qunsetenv("QUELTA_USB_DIR") : qputenv("QUELTA_USB_DIR", savedFolder);
    if (wasSet)
        qputenv("QUELTA_USB_IDS", saved);
    else
        qunsetenv("QUELTA_USB_IDS");
}

// The listed ids are 8a5b then ea61, yet devices come in bus order: "first" (ea61) gets index 0
// and "second" (8a5b) index 1. "foreign" and "not listed" match neither pair.
void TestHardwareBackend::listingFollowsIdsAndBusOrder()
{
    usb::SetBackend(std::make_shared<usb::HardwareBackend>(
        host_, std::vector<UsbId>{{0x10c4, 0x8a5b}, {0x10c4, 0xea61}}));
    addDevice("first");
    auto foreign = addDevice("foreign");
    foreign->productId = 0x1234;
    auto other = addDevice("second");
    other->productId = 0x8a5b;
    auto sameVendorOtherProduct = addDevice("not listed");
    sameVendorOtherProduct->productId = 0xea60;

    QCOMPARE(Count(), 2u);
    QCOMPARE(String(0, kUsbStringSerial), std::string("first"));
    QCOMPARE(String(1, kUsbStringSerial), std::string("second"));
    // Index 2 is past the two listed devices, so the string read fails.
    QCOMPARE(String(2, kUsbStringSerial), std::string("<failed>"));

    // Read afresh by every call: a device that leaves is gone from the count.
    host_->devices.front()->onBus = false;
    QCOMPARE(Count(), 1u);
    QCOMPARE(String(0, kUsbStringSerial), std::string("second"));
}

void TestHardwareBackend::noIdsLeaveUsbUntouched()
{
    // With an empty id list the backend never asks the host for a listing, which is why listings
    // stays 0.
    usb::SetBackend(std::make_shared<usb::HardwareBackend>(host_, std::vector<UsbId>{}));
    addDevice();
    QCOMPARE(Count(), 0u);
    QCOMPARE(String(0, kUsbStringSerial), std::string("<failed>"));
    QCOMPARE(openFirst(), kUsbInvalidHandle);
    QCOMPARE(host_->listings, 0);
}

void TestHardwareBackend::usbThatCannotStartHasNoDevices()
{
    addDevice();
    // A host that cannot start reports zero devices through a successful count, not an error.
    host_->usable = false;
    uint32_t count = 99;
    QCOMPARE(UsbGetDeviceCount(&count), 0);
    QCOMPARE(count, 0u);
    QCOMPARE(String(0, kUsbStringSerial), std::string("<failed>"));
    QCOMPARE(openFirst(), kUsbInvalidHandle);
}

// Option 0 is the serial string. Option 2 is a location: the bus number, a dash, then the port
// chain joined by dots, so bus 3 with ports 1 and 4 gives 3-1.4.
void TestHardwareBackend::strings_data()
{
    QTest::addColumn<QByteArray>("serial");  // empty: no serial descriptor
    QTest::addColumn<int>("bus");
    QTest::addColumn<QByteArray>("ports");
    QTest::addColumn<HostResult>("openFault");
    QTest::addColumn<QString>("option0");
    QTest::addColumn<QString>("option2");
    QTest::newRow("application") << QByteArray("3959") << 1 << QByteArray("\x02") << HostResult::Ok << "3959"
                                 << "1-2";
    QTest::newRow("behind a hub") << QByteArray("wv3m0~") << 3 << QByteArray("\x01\x04") << HostResult::Ok
                                  << "wv3m0~" << "3-1.4";
    // A serial with a NUL is cut at it. A missing serial descriptor or a refused open fails option
    // 0, while the location still comes through.
    QTest::newRow("NUL inside the serial") << QByteArray("3959\0X", 6) << 1 << QByteArray("\x02") << HostResult::Ok
                                           << "3959" << "1-2";
    QTest::newRow("no serial descriptor") << QByteArray() << 2 << QByteArray("\x07") << HostResult::Ok
                                          << "<failed>" << "2-7";
    QTest::newRow("no permission") << QByteArray("3959") << 1 << QByteArray("\x02") << HostResult::Access
                                   << "<failed>" << "1-2";
}

void TestHardwareBackend::strings()
{
    QFETCH(QByteArray, serial);
    QFETCH(int, bus);
    QFETCH(QByteArray, ports);
    QFETCH(HostResult, openFault);
    auto device = addDevice();
    // An empty serial column becomes std::nullopt, a device with no serial descriptor.
    device->serial = serial.isEmpty() ? std::nullopt : std::optional<std::string>(serial.toStdString());
    device->bus = uint8_t(bus);
    device->ports.assign(ports.begin(), ports.end());
    device->openFault = openFault;
    QTEST(QString::fromStdString(String(0, kUsbStringSerial)), "option0");
    QTEST(QString::fromStdString(String(0, kUsbStringProduct)), "option2");
    // Option 1 fails on every row. linksOpen 0 shows that reading strings leaves no link open.
    QCOMPARE(String(0, 1), std::string("<failed>"));
    QCOMPARE(device->linksOpen, 0);
}

void TestHardwareBackend::stringDescriptorDecoding_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("ascii") << QByteArray("\x0a\x03" "3\0" "9\0" "5\0" "9\0", 10) << true << QByteArray("3959");
    QTest::newRow("not ascii") << QByteArray("\x08\x03" "a\0" "\xe9\0" "\x00\x04", 8) << true << QByteArray("a??");
    QTest::newRow("length past the data") << QByteArray("\x40\x03" "A\0" "B", 5) << true << QByteArray("A");
    QTest::newRow("data past the length") << QByteArray("\x04\x03" "A\0" "B\0", 6) << true << QByteArray("A");
    QTest::newRow("empty string") << QByteArray("\x02\x03", 2) << true << QByteArray();
    // Ends at the first NUL, so that NUL padding reads (and is found) as
    // the plain serial.
    QTest::newRow("NUL inside") << QByteArray("\x0e\x03" "3\0" "9\0" "5\0" "9\0" "\0\0" "X\0", 14) << true
                                << QByteArray("3959");
    QTest::newRow("NUL padding") << QByteArray("\x0e\x03" "3\0" "9\0" "5\0" "9\0" "\0\0" "\0\0", 14) << true
                                 << QByteArray("3959");
    QTest::newRow("NUL first") << QByteArray("\x06\x03" "\0\0" "A\0", 6) << true << QByteArray();
    // A type other than 3, a length below 2, or fewer than two bytes each fail.
    QTest::newRow("wrong type") << QByteArray("\x04\x02" "A\0", 4) << false << QByteArray();
    QTest::newRow("length below 2") << QByteArray("\x01\x03" "A\0", 4) << false << QByteArray();
    QTest::newRow("too short") << QByteArray("\x04", 1) << false << QByteArray();
}

void TestHardwareBackend::stringDescriptorDecoding()
{
    QFETCH(QByteArray, descriptor);
    // text starts as "untouched" and is compared only when decoding succeeds.
    std::string text = "untouched";
    QTEST(usb::AsciiFromStringDescriptor(Bytes(descriptor.begin(), descriptor.end()), &text), "ok");
    QFETCH(bool, ok);
    if (ok)
        QTEST(QByteArray::fromStdString(text), "text");
}

// Open claims the interface once, sends the enable request and holds one link. Close then sends
// the disable request, releases the interface and closes the link.
void TestHardwareBackend::openEnablesAndCloseDisables()
{
    auto device = addDevice();
    const UsbDeviceHandle handle = openFirst();
    QVERIFY(handle != kUsbInvalidHandle);
    QCOMPARE(device->claims, 1);
    QCOMPARE(device->controls, std::vector<ControlRequest>{kEnable});
    QCOMPARE(device->linksOpen, 1);

    QCOMPARE(UsbClose(handle), 0);
    QCOMPARE(device->controls, (std::vector<ControlRequest>{kEnable, kDisable}));
    QCOMPARE(device->releases, 1);
    QCOMPARE(device->linksOpen, 0);
    // A closed handle is no handle.
    QVERIFY(UsbClose(handle) != 0);
    QVERIFY(Write(handle, {0x00}) != 0);
}

// controlsSent and releases show how far open got before failing. A refused open, a busy interface
// or a missing bulk endpoint stop before any request. Only a failed or timed-out enable request
// leaves an interface to release.
void TestHardwareBackend::openFailures_data()
{
    QTest::addColumn<HostResult>("openFault");
    QTest::addColumn<HostResult>("claimFault");
    QTest::addColumn<HostResult>("controlFault");
    QTest::addColumn<bool>("bulkIn");
    QTest::addColumn<bool>("bulkOut");
    QTest::addColumn<int>("controlsSent");
    QTest::addColumn<int>("releases");
    const auto ok = HostResult::Ok;
    QTest::newRow("no permission") << HostResult::Access << ok << ok << true << true << 0 << 0;
    QTest::newRow("held by another program") << ok << HostResult::Busy << ok << true << true << 0 << 0;
    QTest::newRow("enable request fails") << ok << ok << HostResult::Stall << true << true << 1 << 1;
    QTest::newRow("enable request times out") << ok << ok << HostResult::Timeout << true << true << 1 << 1;
    QTest::newRow("no bulk IN") << ok << ok << ok << false << true << 0 << 0;
    QTest::newRow("no bulk OUT") << ok << ok << ok << true << false << 0 << 0;
}

void TestHardwareBackend::openFailures()
{
    auto device = addDevice();
    QFETCH(HostResult, openFault);
    QFETCH(HostResult, claimFault);
    QFETCH(HostResult, controlFault);
    device->openFault = openFault;
    device->claimFault = claimFault;
    device->controlFault = controlFault;
    QFETCH(bool, bulkIn);
    QFETCH(bool, bulkOut);
    device->hasBulkIn = bulkIn;
    device->hasBulkOut = bulkOut;

    // 1234 is set first so the test sees UsbOpen write kUsbInvalidHandle on failure.
    UsbDeviceHandle handle = 1234;
    QVERIFY(UsbOpen(0, &handle) != 0);
    QCOMPARE(handle, kUsbInvalidHandle);
    QTEST(int(device->controls.size()), "controlsSent");
    QTEST(device->releases, "releases");
    QCOMPARE(device->linksOpen, 0);
    // The fault was once: the next open goes through.
    device->hasBulkIn = device->hasBulkOut = true;
    QVERIFY(openFirst() != kUsbInvalidHandle);
    // Index 7 has no device, so that open fails.
    QVERIFY(UsbOpen(7, &handle) != 0);
}

void TestHardwareBackend::openIsExclusive()
{
    auto device = addDevice();
    const UsbDeviceHandle first = openFirst();
    QVERIFY(first != kUsbInvalidHandle);
    // A second open of a held device fails.
    QCOMPARE(openFirst(), kUsbInvalidHandle);
    // The serial string stays readable while the device is held.
    QCOMPARE(String(0, kUsbStringSerial), std::string("3959"));
    QCOMPARE(UsbClose(first), 0);
    const UsbDeviceHandle second = openFirst();
    QVERIFY(second != kUsbInvalidHandle);
    // Reopening gives a new handle value, not the closed one.
    QVERIFY(second != first);
}

void TestHardwareBackend::exchangeWithTheBoxModel()
{
    // BoxOnUsb puts the box model behind the scripted USB device. In its bootloader it reports the
    // serial wv3m0~.
    auto device = std::make_shared<BoxOnUsb>();
    host_->devices.push_back(device);
    device->box.runBootloader();
    QCOMPARE(String(0, kUsbStringSerial), std::string("wv3m0~"));
    const UsbDeviceHandle handle = openFirst();
    QVERIFY(device->box.isOpen());

    // The bootloader's info command: a 9-byte answer, taken in two reads.
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    QCOMPARE(Write(handle, {0x00}), 0);
    QCOMPARE(device->packetsOut, std::vector<Bytes>{{0x00}});
    QCOMPARE(Waiting(handle), 9u);
    // A read for 4 of the 9 queued bytes returns 4. A read for 64 then returns only the 5 left,
    // without waiting for more.
    const Bytes first = Read(handle, 4);
    const Bytes rest = Read(handle, 64);
    QCOMPARE(first.size(), size_t(4));
    QCOMPARE(rest.size(), size_t(5));
    Bytes info = first;
    info.insert(info.end(), rest.begin(), rest.end());
    QCOMPARE(info, device->box.log().entries().back().reply);
    // Byte 8 of the answer is the bootloader's family code.
    QCOMPARE(info[8], boxsim::Bootloader::kFamilyCode);

    QCOMPARE(UsbClose(handle), 0);
    QVERIFY(!device->box.isOpen());
}

void TestHardwareBackend::readSpansPackets()
{
    auto device = addDevice();
    const Bytes answer = Counting(100);
    // Every write is answered with bytes 0 to 99, which arrive as a 64-byte packet and a 36-byte
    // packet.
    device->answer = [answer](const Bytes&) { return answer; };
    const UsbDeviceHandle handle = openFirst();

    // Each queue check takes in one packet; a read takes what is queued.
    QCOMPARE(Write(handle, {0xE0}), 0);
    // The first check takes in the 64-byte packet and the second the 36-byte rest, making 100.
    QCOMPARE(Waiting(handle), 64u);
    QCOMPARE(Waiting(handle), 100u);
    QCOMPARE(Read(handle, 100), answer);

    // A read on an empty queue waits for one packet only, never cutting one.
    QCOMPARE(Write(handle, {0xE0}), 0);
    // The 30-byte read takes part of the first packet. The next 64-byte read returns only the 34
    // bytes left of it (30 to 63), and the one after returns the 36-byte second packet (64 to 99).
    QCOMPARE(Read(handle, 30), Counting(30));
    QCOMPARE(Read(handle, 64), Counting(34, 30));
    QCOMPARE(Read(handle, 64), Counting(36, 64));
    QCOMPARE(Waiting(handle), 0u);
}

void TestHardwareBackend::silentDeviceTimesOut()
{
    auto device = addDevice();
    const UsbDeviceHandle handle = openFirst();
    // With a 250 ms read time-out the transfer gets 250. Since the device stays silent, the fake
    // clock records 250 ms slept.
    QCOMPARE(UsbSetTimeouts(250, 0), 0);
    QCOMPARE(Read(handle, 64), Bytes{0xEE});
    QCOMPARE(device->inTimeouts, std::vector<uint32_t>{250});
    QCOMPARE(clock_->slept(), uint64_t(250));

    // A read time-out of 0 does not wait: libusb would take 0 as for ever.
    QCOMPARE(UsbSetTimeouts(0, 0), 0);
    QCOMPARE(Read(handle, 64), Bytes{0xEE});
    // The 0 time-out reaches the transfer as 1 ms.
    QCOMPARE(device->inTimeouts.back(), 1u);

    // Zero-length packets do not end the wait before its time-out.
    QCOMPARE(UsbSetTimeouts(100, 0), 0);
    // The two empty packets before 0x42 are passed over within the 100 ms.
    device->packetsIn = {{}, {}, {0x42}};
    QCOMPARE(Read(handle, 64), Bytes{0x42});
    device->packetsIn = {{}};
    device->inTimeouts.clear();
    // With only one empty packet, the read makes a second transfer with what is left of the 100
    // ms, then fails.
    QCOMPARE(Read(handle, 64), Bytes{0xEE});
    QCOMPARE(device->inTimeouts.size(), size_t(2));
    QVERIFY(device->inTimeouts[1] < 100u);

    // A queue check waits only a millisecond for what is already sent.
    device->inTimeouts.clear();
    QCOMPARE(Waiting(handle), 0u);
    // 1 ms is the one transfer time-out the check uses.
    QCOMPARE(device->inTimeouts, std::vector<uint32_t>{1});
}

void TestHardwareBackend::flushDropsDataInFlight()
{
    auto device = addDevice();
    const UsbDeviceHandle handle = openFirst();
    // An old answer of three packets: one taken in, two still in flight.
    device->queueAnswer(Counting(150));
    // queueAnswer splits the 150 bytes into packets of 64, 64 and 22, and the check takes in the
    // first.
    QCOMPARE(Waiting(handle), 64u);

    // A transmit flush leaves the receive side alone.
    QCOMPARE(UsbFlushBuffers(handle, 1, 0), 0);
    // After a transmit-only flush, the next check takes in the second packet, so 128 bytes are
    // queued.
    QCOMPARE(Waiting(handle), 128u);

    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    // A full flush drops both the queued bytes and every packet still in flight.
    QCOMPARE(device->packetsIn.size(), size_t(0));
    device->answer = [](const Bytes&) { return Bytes{0xE0, 0x01}; };
    QCOMPARE(Write(handle, {0xE0}), 0);
    // The exchange after the flush sees only its own answer.
    QCOMPARE(Read(handle, 64), (Bytes{0xE0, 0x01}));

    // A device that keeps sending does not hold the flush.
    for (int i = 0; i < 1000; ++i)
        device->packetsIn.push_back({0x55});
    // The flush stops after draining some of the thousand packets, so more than 900 remain. A
    // check then takes in one 1-byte packet.
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    QVERIFY(device->packetsIn.size() > 900);
    QCOMPARE(Waiting(handle), 1u);
}

// halted lists the endpoints whose halt the backend cleared: 0x82 for bulk IN and 0x01 for bulk
// OUT, and only a stall clears one. bytesWithFault is the data that comes with the fault. A
// time-out on a check or read, or another read failure, still succeeds with those bytes, while a
// write time-out fails.
void TestHardwareBackend::endpointFaults_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<HostResult>("fault");
    QTest::addColumn<int>("bytesWithFault");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QByteArray>("halted");
    QTest::newRow("queue check, stall") << "check" << HostResult::Stall << 0 << true << QByteArray("\x82");
    QTest::newRow("queue check, overflow") << "check" << HostResult::Overflow << 0 << true << QByteArray();
    QTest::newRow("queue check, time-out with bytes") << "check" << HostResult::Timeout << 3 << false << QByteArray();
    QTest::newRow("read, stall") << "read" << HostResult::Stall << 0 << true << QByteArray("\x82");
    QTest::newRow("read, time-out with bytes") << "read" << HostResult::Timeout << 2 << false << QByteArray();
    QTest::newRow("read, other failure keeps bytes") << "read" << HostResult::Failed << 2 << false
                                                     << QByteArray();
    QTest::newRow("write, stall") << "write" << HostResult::Stall << 0 << true << QByteArray("\x01");
    QTest::newRow("write, time-out") << "write" << HostResult::Timeout << 0 << true << QByteArray();
    QTest::newRow("flush, stall") << "flush" << HostResult::Stall << 0 << true << QByteArray("\x82");
}

void TestHardwareBackend::endpointFaults()
{
    QFETCH(QString, operation);
    QFETCH(HostResult, fault);
    QFETCH(int, bytesWithFault);
    QFETCH(bool, fails);
    auto device = addDevice();
    const UsbDeviceHandle handle = openFirst();
    const Bytes kSent{0xA1, 0xA2, 0xA3};
    device->queueAnswer(kSent);
    device->inFaultBytes = uint32_t(bytesWithFault);
    if (operation == "write")
        device->outFault = fault;
    else
        device->inFault = fault;

    // Each operation's outcome becomes nonzero on failure; for a read this goes through the 0xEE
    // marker.
    int result = 0;
    if (operation == "check") {
        uint32_t waiting = 0, status = 0;
        result = UsbCheckRxQueue(handle, &waiting, &status);
        if (!fails)
            QCOMPARE(waiting, uint32_t(bytesWithFault));
    } else if (operation == "read") {
        const Bytes got = Read(handle, 64);
        result = got == Bytes{0xEE} ? 1 : 0;
        if (!fails)
            QCOMPARE(got, Bytes(kSent.begin(), kSent.begin() + bytesWithFault));
    } else if (operation == "write") {
        result = Write(handle, {0x00, 0x01});
    } else {
        result = UsbFlushBuffers(handle, 1, 1);
    }
    QCOMPARE(result != 0, fails);
    QFETCH(QByteArray, halted);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(device->clearedHalts.data()), int(device->clearedHalts.size())),
             halted);

    // The handle works on after the fault.
    device->packetsIn.clear();
    device->queueAnswer({0x77});
    QCOMPARE(UsbFlushBuffers(handle, 0, 0), 0);
    uint32_t waiting = 0, status = 0;
    QCOMPARE(UsbCheckRxQueue(handle, &waiting, &status), 0);
    QVERIFY(waiting >= 1);
    QCOMPARE(Write(handle, {0x00}), 0);
}

void TestHardwareBackend::deviceLeavesMidExchangeAndComesBack()
{
    auto device = addDevice();
    // The device answers 0x01 to any write and leaves with that answer unread.
    device->answer = [](const Bytes&) { return Bytes{0x01}; };
    const UsbDeviceHandle handle = openFirst();
    QCOMPARE(Write(handle, {0x00}), 0);

    device->onBus = false;
    const uint64_t sleptBefore = clock_->slept();
    // The first check after the device leaves fails.
    QVERIFY(Waiting(handle) == 9999u);
    // These two counts are the baseline for the three calls below.
    const size_t transfersWhenGone = device->inTimeouts.size();
    // Every operation fails at once, without touching the bus again.
    QCOMPARE(Read(handle, 64), Bytes{0xEE});
    QVERIFY(Write(handle, {0x00}) != 0);
    QVERIFY(UsbFlushBuffers(handle, 1, 1) != 0);
    QCOMPARE(clock_->slept(), sleptBefore);
    QCOMPARE(device->inTimeouts.size(), transfersWhenGone);
    // A device off the bus is not counted.
    QCOMPARE(Count(), 0u);

    // It comes back at a new address with another serial string.
    device->serial = "wv3m0~";
    device->comeBacks = 1;
    device->onBus = true;
    QCOMPARE(Count(), 1u);
    QCOMPARE(String(0, kUsbStringSerial), std::string("wv3m0~"));
    // The old handle stays failed after the device returns; only a new open reaches the device.
    QVERIFY(Waiting(handle) == 9999u);
    const UsbDeviceHandle again = openFirst();
    QVERIFY(again != kUsbInvalidHandle);
    QCOMPARE(Write(again, {0x00}), 0);
    QCOMPARE(Read(again, 64), Bytes{0x01});

    // The old handle closes, as nothing is left to close, and sends nothing
    // to the new device.
    const size_t controls = device->controls.size();
    QCOMPARE(UsbClose(handle), 0);
    // No disable request reaches the new device.
    QCOMPARE(device->controls.size(), controls);
    QCOMPARE(UsbClose(again), 0);
    // After both closes no link is open.
    QCOMPARE(device->linksOpen, 0);
}

// Hardware devices come first in the chained list and the in-process bus's devices after them.
// Each handle reaches only its own device, so 0x01 goes to sim, 0x02 goes to hw, and each read
// gets its own device's answer.
void TestHardwareBackend::chainListsHardwareFirst()
{
    auto hardware = addDevice("hw");
    hardware->answer = [](const Bytes&) { return Bytes{0x48}; };
    auto sockets = std::make_shared<usb::InProcessBus>();
    auto simulated = std::make_shared<ScriptedDevice>("sim");
    simulated->answer = Always({0x53});
    sockets->attach(simulated);
    usb::SetBackend(std::make_shared<usb::ChainedBackend>(std::vector<std::shared_ptr<usb::Backend>>{
        std::make_shared<usb::HardwareBackend>(host_, std::vector<UsbId>{kFactoryIds}), sockets}));

    QCOMPARE(Count(), 2u);
    QCOMPARE(String(0, kUsbStringSerial), std::string("hw"));
    QCOMPARE(String(1, kUsbStringSerial), std::string("sim"));
    QCOMPARE(String(2, kUsbStringSerial), std::string("<failed>"));

    UsbDeviceHandle simHandle = kUsbInvalidHandle, hwHandle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(1, &simHandle), 0);
    QCOMPARE(UsbOpen(0, &hwHandle), 0);
    // Handles from the two backends do not coincide.
    QVERIFY(simHandle != hwHandle);
    QCOMPARE(Write(simHandle, {0x01}), 0);
    QCOMPARE(Write(hwHandle, {0x02}), 0);
    QCOMPARE(simulated->writes, std::vector<Bytes>{{0x01}});
    QCOMPARE(hardware->packetsOut, std::vector<Bytes>{{0x02}});
    QCOMPARE(Read(simHandle, 64), Bytes{0x53});
    QCOMPARE(Read(hwHandle, 64), Bytes{0x48});

    // The hardware device leaves: the simulated one moves to index 0.
    QCOMPARE(UsbClose(hwHandle), 0);
    hardware->onBus = false;
    // The list is read afresh, so index 0 now falls to the simulated device.
    QCOMPARE(Count(), 1u);
    QCOMPARE(String(0, kUsbStringSerial), std::string("sim"));
    QCOMPARE(UsbClose(simHandle), 0);
    // A second close of the same handle fails.
    QVERIFY(UsbClose(simHandle) != 0);
}

QTEST_GUILESS_MAIN(TestHardwareBackend)
#include "test_hardware_backend.moc"
