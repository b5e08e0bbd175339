// The hardware backend over the real libusb, against a box that umockdev
// emulates at the usbfs level the way a Linux kernel shows a real one:
// enumeration, the serial string, the claim (taken from a kernel driver, or
// refused while another program holds the box), the enable and disable
// requests, bulk transfers filled packet by packet, zero-length packets,
// stalls, a time-out and a box that leaves the bus, also with a transfer
// pending. Runs under umockdev-wrapper.
// glib's headers come before Qt's, whose "signals" keyword they use as a name.
#include <umockdev.h>

#include <QtTest>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hardware_backend.h"
#include "inprocess_bus.h"
#include "libusb_host.h"
#include "usb_library.h"

using Bytes = std::vector<uint8_t>;

namespace {

constexpr char kSysPath[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
constexpr char kDevNode[] = "/dev/bus/usb/001/005";
constexpr int kPacketSize = 64;
constexpr uint8_t kBulkOut = 0x01;
constexpr uint8_t kBulkIn = 0x82;
// libusb spins on the emulated node while it waits: keep waits short.
constexpr uint32_t kTimeoutMs = 1000;

// The box as public descriptions give it: one vendor interface, bulk OUT 0x01
// and bulk IN 0x82, 64-byte packets, serial string index 3.
const char kDescription[] =
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
    "N: bus/usb/001/005\n"
    "E: SUBSYSTEM=usb\n"
    "E: DEVTYPE=usb_device\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=005\n"
    "E: DEVNAME=/dev/bus/usb/001/005\n"
    "A: busnum=1\n"
    "A: devnum=5\n"
    "A: speed=12\n"
    "A: bConfigurationValue=1\n"
    "A: dev=189:4\n"
    "H: descriptors=12010002000000" "40C41061EA0001010203" "01"
    "0902200001010080" "32"
    "0904000002FF000000"
    "07050102400000"
    "07058202400000\n";

// What the box does wrong, once, in a row of the fault table.
enum class Fault {
    None,
    ClaimBusy,            // another program holds the interface
    EnableStall,          // the enable request stalls
    InStall,              // bulk IN halts instead of answering, until cleared
    UnplugNoDevice,       // leaves the bus while a read waits: the kernel ends it with -ESHUTDOWN
    UnplugProtocolError,  // the same, but the host controller saw a broken transfer first (-EPROTO)
    UnplugBeforeClose,    // leaves the bus after the exchange, before anything else is asked of it
    DisableStall,         // the disable request stalls
};

const QByteArray kFailed("<failed>");

// The emulated box. The handler runs on umockdev's thread.
struct EmulatedBox {
    struct PendingIn {
        UMockdevIoctlData* urb;
        UMockdevIoctlData* buffer;
        int filled;
    };

    std::mutex mutex;
    std::string serial = "3959";
    std::string kernelDriver;  // what the kernel binds to the interface when it is free
    std::string boundTo;       // who holds the interface: kernelDriver, "usbfs" or nobody
    bool ours = false;         // "usbfs" through our file, not another program's
    Fault fault = Fault::None;
    bool requested = false;    // faults strike after the first request
    bool inHalted = false;
    bool gone = false;
    int idleReaps = 0;
    QStringList events;        // interface, control and halt events, in order
    std::optional<std::deque<Bytes>> firstReply;  // the packets sent for the first request
    std::deque<Bytes> packets;     // what the box has still to send; an empty one is a zero-length packet
    std::deque<PendingIn> pendingIn;
    std::deque<UMockdevIoctlData*> reapable;

    ~EmulatedBox()
    {
        for (const PendingIn& in : pendingIn)
            umockdev_ioctl_data_unref(in.urb);
        for (UMockdevIoctlData* urb : reapable)
            umockdev_ioctl_data_unref(urb);
    }

    // Another program lets the box go (its libusb gives the kernel driver
    // back), and the box stops misbehaving.
    void settle()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (boundTo == "usbfs" && !ours)
            boundTo = kernelDriver;
        fault = Fault::None;
    }

    // A request gets its bytes reversed, "S" nothing, the first one the
    // reply the case sets, if any.
    void answer(const Bytes& request)
    {
        requested = true;
        if (firstReply) {
            packets.insert(packets.end(), firstReply->begin(), firstReply->end());
            firstReply.reset();
            return;
        }
        if (request == Bytes{'S'})
            return;
        const Bytes reply(request.rbegin(), request.rend());
        for (size_t at = 0; at < reply.size(); at += kPacketSize)
            packets.emplace_back(reply.begin() + at, reply.begin() + std::min(reply.size(), at + kPacketSize));
    }

    static void Update(UMockdevIoctlData* data, size_t offset, const void* bytes, size_t size)
    {
        umockdev_ioctl_data_update(data, offset, static_cast<guint8*>(const_cast<void*>(bytes)), int(size));
    }

    static usbdevfs_urb* Urb(UMockdevIoctlData* urbData) { return reinterpret_cast<usbdevfs_urb*>(urbData->data); }

    static void SetUrb(UMockdevIoctlData* urbData, int status, int actualLength)
    {
        usbdevfs_urb* urb = Urb(urbData);
        urb->status = status;
        urb->actual_length = actualLength;
        Update(urbData, offsetof(usbdevfs_urb, status), &urb->status, sizeof urb->status);
        Update(urbData, offsetof(usbdevfs_urb, actual_length), &urb->actual_length, sizeof urb->actual_length);
    }

    void finish(const PendingIn& in, int status)
    {
        SetUrb(in.urb, status, in.filled);
        reapable.push_back(in.urb);
    }

    // Fills waiting IN transfers as a host controller does: packet after
    // packet, until a short one (a zero-length one too) or a full buffer.
    void deliver()
    {
        while (!pendingIn.empty() && !packets.empty()) {
            PendingIn& in = pendingIn.front();
            const int size = Urb(in.urb)->buffer_length;
            int status = 0;
            bool ended = false;
            while (!packets.empty() && !ended) {
                const Bytes packet = packets.front();
                packets.pop_front();
                const int fits = std::min(size - in.filled, int(packet.size()));
                if (fits > 0)
                    Update(in.buffer, size_t(in.filled), packet.data(), size_t(fits));
                in.filled += fits;
                if (fits < int(packet.size()))
                    status = -EOVERFLOW;
                ended = status != 0 || int(packet.size()) < kPacketSize || in.filled == size;
            }
            if (!ended)
                return;
            finish(in, status);
            pendingIn.pop_front();
        }
    }

    // The kernel ends every transfer still pending when the device leaves.
    void unplug(int status)
    {
        gone = true;
        for (const PendingIn& in : pendingIn)
            finish(in, status);
        pendingIn.clear();
    }

    // Setup packet, then for an IN request the data stage.
    int control(UMockdevIoctlData* urbData, int* actual)
    {
        usbdevfs_urb* urb = Urb(urbData);
        UMockdevIoctlData* buffer = Resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length);
        if (!buffer || urb->buffer_length < 8)
            return -EINVAL;
        const uint8_t* setup = buffer->data;
        const uint16_t value = uint16_t(setup[2] | setup[3] << 8);
        const uint16_t index = uint16_t(setup[4] | setup[5] << 8);
        const uint16_t length = uint16_t(setup[6] | setup[7] << 8);
        *actual = 0;
        if (!(setup[0] & 0x80)) {
            const bool vendorRequest = setup[0] == 0x40 && setup[1] == 0x02 && index == 0;
            if (vendorRequest && value == 0x0002) {
                events << "enable";
                return fault == Fault::EnableStall ? -EPIPE : 0;
            }
            if (vendorRequest && value == 0x0004) {
                events << "disable";
                return fault == Fault::DisableStall ? -EPIPE : 0;
            }
            events << QString::asprintf("request %02x %02x %04x %04x", setup[0], setup[1], value, index);
            return 0;
        }
        Bytes reply;
        if (setup[1] == 0x06 && (value >> 8) == 0x03) {
            if ((value & 0xFF) == 0) {
                reply = {4, 3, 0x09, 0x04};
            } else if ((value & 0xFF) == 3 && index == 0x0409) {
                reply = {uint8_t(2 + 2 * serial.size()), 3};
                for (char c : serial)
                    reply.insert(reply.end(), {uint8_t(c), 0});
            } else {
                return -EPIPE;
            }
        } else {
            return -EPIPE;
        }
        reply.resize(std::min<size_t>(reply.size(), length));
        Update(buffer, 8, reply.data(), reply.size());
        *actual = int(reply.size());
        return 0;
    }

    // usbfs's claim: only a free interface, or one already ours.
    int claim(unsigned int interface)
    {
        if (interface != 0)
            return EINVAL;
        if (ours)
            return 0;
        if (!boundTo.empty()) {
            events << "claim refused";
            return EBUSY;
        }
        boundTo = "usbfs";
        ours = true;
        events << "claim";
        return 0;
    }

    // What the kernel's USBDEVFS_DISCONNECT_CLAIM does: take the interface
    // from whatever driver has it, unless the flags spare that driver.
    int disconnectAndClaim(const usbdevfs_disconnect_claim& request)
    {
        if (request.interface != 0)
            return EINVAL;
        if (!boundTo.empty() && !ours) {
            const bool named = boundTo == request.driver;
            if (((request.flags & USBDEVFS_DISCONNECT_CLAIM_IF_DRIVER) && !named)
                || ((request.flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) && named)) {
                events << "claim refused";
                return EBUSY;
            }
            events << QString::fromStdString("detach " + boundTo);
            boundTo.clear();
        }
        return claim(request.interface);
    }

    // USBDEVFS_IOCTL: a driver's connect and disconnect.
    int driverControl(const usbdevfs_ioctl& request)
    {
        if (request.ifno != 0)
            return EINVAL;
        if (request.ioctl_code == int(USBDEVFS_DISCONNECT)) {
            if (boundTo.empty())
                return ENODATA;
            events << QString::fromStdString("detach " + boundTo);
            boundTo.clear();
            ours = false;
            return 0;
        }
        if (request.ioctl_code == int(USBDEVFS_CONNECT)) {
            if (!boundTo.empty())
                return EBUSY;
            if (!kernelDriver.empty()) {
                boundTo = kernelDriver;
                events << QString::fromStdString("bind " + kernelDriver);
            }
            return 0;
        }
        return ENOTTY;
    }

    int submit(UMockdevIoctlData* urbData)
    {
        usbdevfs_urb* urb = Urb(urbData);
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
            int actual = 0;
            const int status = control(urbData, &actual);
            umockdev_ioctl_data_ref(urbData);
            SetUrb(urbData, status, actual);
            reapable.push_back(urbData);
            return 0;
        }
        if (urb->type != USBDEVFS_URB_TYPE_BULK || (urb->endpoint != kBulkOut && urb->endpoint != kBulkIn))
            return EINVAL;
        UMockdevIoctlData* buffer = Resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length);
        if (!buffer)
            return EFAULT;
        umockdev_ioctl_data_ref(urbData);
        const PendingIn transfer{urbData, buffer, 0};
        if (urb->endpoint == kBulkOut) {
            answer(Bytes(buffer->data, buffer->data + urb->buffer_length));
            SetUrb(urbData, 0, urb->buffer_length);
            reapable.push_back(urbData);
        } else if (requested && fault == Fault::InStall) {
            fault = Fault::None;
            inHalted = true;
        }
        if (urb->endpoint == kBulkIn && inHalted)
            finish(transfer, -EPIPE);
        else if (urb->endpoint == kBulkIn)
            pendingIn.push_back(transfer);
        deliver();
        return 0;
    }

    int reap(UMockdevIoctlData* arg)
    {
        const bool unplugs = fault == Fault::UnplugNoDevice || fault == Fault::UnplugProtocolError;
        // Leaves only once libusb is really waiting on the read's transfer.
        if (reapable.empty() && !pendingIn.empty() && requested && unplugs && ++idleReaps >= 5)
            unplug(fault == Fault::UnplugNoDevice ? -ESHUTDOWN : -EPROTO);
        if (reapable.empty())
            return gone ? ENODEV : EAGAIN;
        UMockdevIoctlData* slot = Resolve(arg, 0, sizeof(void*));
        if (!slot)
            return EFAULT;
        UMockdevIoctlData* urbData = reapable.front();
        reapable.pop_front();
        umockdev_ioctl_data_set_ptr(slot, 0, urbData);
        umockdev_ioctl_data_unref(urbData);
        return 0;
    }

    // An errno, 0 for success.
    int handle(gulong request, UMockdevIoctlData* arg)
    {
        // usbfs reaps even after the device has left.
        if (request == USBDEVFS_REAPURBNDELAY || request == USBDEVFS_REAPURB)
            return reap(arg);
        if (gone)
            return ENODEV;
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData* caps = Resolve(arg, 0, sizeof(uint32_t));
            if (!caps)
                return EFAULT;
            const uint32_t none = 0;
            Update(caps, 0, &none, sizeof none);
            return 0;
        }
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE: {
            unsigned int interface = 0;
            if (!Argument(arg, &interface))
                return EFAULT;
            if (request == USBDEVFS_CLAIMINTERFACE)
                return claim(interface);
            if (interface != 0 || !ours)
                return EINVAL;
            boundTo.clear();
            ours = false;
            events << "release";
            return 0;
        }
        case USBDEVFS_DISCONNECT_CLAIM: {
            usbdevfs_disconnect_claim request{};
            if (!Argument(arg, &request))
                return EFAULT;
            request.driver[USBDEVFS_MAXDRIVERNAME] = '\0';
            return disconnectAndClaim(request);
        }
        case USBDEVFS_GETDRIVER: {
            UMockdevIoctlData* data = Resolve(arg, 0, sizeof(usbdevfs_getdriver));
            if (!data)
                return EFAULT;
            if (boundTo.empty())
                return ENODATA;
            Update(data, offsetof(usbdevfs_getdriver, driver), boundTo.c_str(), boundTo.size() + 1);
            return 0;
        }
        case USBDEVFS_IOCTL: {
            usbdevfs_ioctl request{};
            return Argument(arg, &request) ? driverControl(request) : EFAULT;
        }
        case USBDEVFS_CLEAR_HALT: {
            unsigned int endpoint = 0;
            if (!Argument(arg, &endpoint))
                return EFAULT;
            events << QString::asprintf("clear halt %02x", endpoint);
            if (endpoint == kBulkIn)
                inHalted = false;
            return 0;
        }
        case USBDEVFS_SUBMITURB: {
            UMockdevIoctlData* urbData = Resolve(arg, 0, sizeof(usbdevfs_urb));
            return urbData ? submit(urbData) : EFAULT;
        }
        case USBDEVFS_DISCARDURB:
            // Only one transfer at a time is ever waiting: the one timed out.
            for (const PendingIn& in : pendingIn)
                finish(in, -ENOENT);
            pendingIn.clear();
            return 0;
        default:
            events << QString::asprintf("unexpected ioctl %lx", request);
            return ENOTTY;
        }
    }

    // The ioctl's argument is a pointer into the client; this is what it
    // points at, `offset` bytes in.
    static UMockdevIoctlData* Resolve(UMockdevIoctlData* data, size_t offset, size_t size)
    {
        GError* error = nullptr;
        UMockdevIoctlData* pointee = umockdev_ioctl_data_resolve(data, offset, size, &error);
        g_clear_error(&error);
        return pointee;
    }

    // A copy of what the ioctl's argument points at.
    template <typename T>
    static bool Argument(UMockdevIoctlData* arg, T* value)
    {
        UMockdevIoctlData* data = Resolve(arg, 0, sizeof(T));
        if (data)
            std::memcpy(value, data->data, sizeof(T));
        return data != nullptr;
    }

    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        auto* box = static_cast<EmulatedBox*>(self);
        std::lock_guard<std::mutex> lock(box->mutex);
        const int error = box->handle(umockdev_ioctl_client_get_request(client), umockdev_ioctl_client_get_arg(client));
        umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
        return TRUE;
    }
};

uint32_t Count()
{
    uint32_t count = 99;
    return UsbGetDeviceCount(&count) == 0 ? count : 99;
}

std::string Serial()
{
    char buffer[kUsbStringBufferSize];
    return UsbGetDeviceString(0, buffer, kUsbStringSerial) == 0 ? std::string(buffer) : "<failed>";
}

int Write(UsbDeviceHandle handle, const QByteArray& bytes)
{
    uint32_t written = 0;
    const int result = UsbWrite(handle, bytes.data(), uint32_t(bytes.size()), &written);
    return result == 0 && written == uint32_t(bytes.size()) ? 0 : 1;
}

QByteArray Read(UsbDeviceHandle handle)
{
    char reply[256];
    uint32_t got = 0;
    return UsbRead(handle, reply, sizeof reply, &got) == 0 ? QByteArray(reply, int(got)) : kFailed;
}

uint32_t Waiting(UsbDeviceHandle handle)
{
    uint32_t waiting = 0, status = 0;
    return UsbCheckRxQueue(handle, &waiting, &status) == 0 ? waiting : 9999;
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class TestHardwareOnUmockdev : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wholeSession();
    void faults_data();
    void faults();

private:
    // The kernel's side of an unplug: the remove uevent, the node gone.
    void unplug();
    QStringList events();

    UMockdevTestbed* testbed_ = nullptr;
    UMockdevIoctlBase* ioctls_ = nullptr;
    std::unique_ptr<EmulatedBox> box_;
};

void TestHardwareOnUmockdev::initTestCase()
{
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "umockdev-preload"))
        QFAIL("run this test under umockdev-wrapper");
}

// A fresh bus, box and libusb for every case.
void TestHardwareOnUmockdev::init()
{
    box_ = std::make_unique<EmulatedBox>();
    testbed_ = umockdev_testbed_new();
    GError* error = nullptr;
    QVERIFY(umockdev_testbed_add_from_string(testbed_, kDescription, &error));
    ioctls_ = umockdev_ioctl_base_new();
    g_signal_connect(ioctls_, "handle-ioctl", G_CALLBACK(&EmulatedBox::OnIoctl), box_.get());
    QVERIFY(umockdev_testbed_attach_ioctl(testbed_, kDevNode, ioctls_, &error));
    // The real libusb starts with the first count, after the device exists.
    usb::SetBackend(std::make_shared<usb::HardwareBackend>(std::make_shared<usb::LibusbHost>(),
                                                           std::vector<usb::UsbId>{{0x10c4, 0xea61}}));
    QCOMPARE(UsbSetTimeouts(kTimeoutMs, kTimeoutMs), 0);
}

void TestHardwareOnUmockdev::cleanup()
{
    // libusb ends before the testbed goes.
    usb::SetBackend(std::make_shared<usb::InProcessBus>());
    if (testbed_) {
        umockdev_testbed_detach_ioctl(testbed_, kDevNode, nullptr);
        g_object_unref(ioctls_);
        g_object_unref(testbed_);
        testbed_ = nullptr;
    }
    box_.reset();
}

void TestHardwareOnUmockdev::unplug()
{
    umockdev_testbed_uevent(testbed_, kSysPath, "remove");
    umockdev_testbed_remove_device(testbed_, kSysPath);
}

QStringList TestHardwareOnUmockdev::events()
{
    std::lock_guard<std::mutex> lock(box_->mutex);
    return box_->events;
}

void TestHardwareOnUmockdev::wholeSession()
{
    QCOMPARE(Count(), 1u);
    QCOMPARE(Serial(), std::string("3959"));

    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    QCOMPARE(events(), (QStringList{"claim", "enable"}));

    // One exchange as the programs make it: flush, write, wait for the
    // queue, read.
    QCOMPARE(UsbSetTimeouts(200, 200), 0);
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    const QByteArray request("\xE0\x01\x02", 3);
    QCOMPARE(Write(handle, request), 0);
    uint32_t waiting = 0;
    for (int i = 0; i < 50 && waiting == 0; ++i)
        waiting = Waiting(handle);
    QCOMPARE(waiting, 3u);
    QCOMPARE(Read(handle), QByteArray("\x02\x01\xE0", 3));

    // A silent box: the read ends with its time-out.
    QCOMPARE(Write(handle, "S"), 0);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Read(handle), kFailed);
    QVERIFY(timer.elapsed() >= 150);
    QVERIFY(timer.elapsed() < 5000);

    // Close sends the disable request and gives the interface back; the box
    // opens again.
    QCOMPARE(UsbClose(handle), 0);
    QCOMPARE(events(), (QStringList{"claim", "enable", "disable", "release"}));
    QCOMPARE(UsbOpen(0, &handle), 0);

    // The box leaves the bus while nothing is pending: every operation fails
    // at once, the count is 0.
    {
        std::lock_guard<std::mutex> lock(box_->mutex);
        box_->unplug(-ESHUTDOWN);
    }
    unplug();
    timer.restart();
    QCOMPARE(Write(handle, request), 1);
    QCOMPARE(Read(handle), kFailed);
    QCOMPARE(Waiting(handle), 9999u);
    QVERIFY(timer.elapsed() < 100);
    QCOMPARE(Count(), 0u);
    QCOMPARE(UsbClose(handle), 0);
}

void TestHardwareOnUmockdev::faults_data()
{
    QTest::addColumn<QString>("driver");   // bound to the interface by the kernel; on Linux cp210x for the factory ids
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QList<QByteArray>>("reply");  // the packets of the first reply
    QTest::addColumn<QByteArray>("read");          // what the read after the first request returns
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("closes");  // the close reports success

    const QByteArray three("\x03\x02\x01", 3);
    QByteArray full(kPacketSize, 0);
    for (int i = 0; i < kPacketSize; ++i)
        full[i] = char(0x80 + i);
    // Open takes the interface from the kernel driver and close gives it
    // back, as on every Linux machine where cp210x knows the box's ids.
    const QStringList session{"detach cp210x", "claim", "enable", "disable", "release", "bind cp210x"};
    const QStringList failedOpen{"detach cp210x", "claim", "enable", "release", "bind cp210x"};

    QTest::newRow("kernel driver bound") << "cp210x" << Fault::None << QList<QByteArray>{three} << three << session
                                         << true;
    QTest::newRow("no kernel driver") << "" << Fault::None << QList<QByteArray>{three} << three
                                      << QStringList{"claim", "enable", "disable", "release"} << true;
    // Refused without a request to the box; it opens once the other lets go.
    QTest::newRow("claim refused, busy") << "cp210x" << Fault::ClaimBusy << QList<QByteArray>{three} << three
                                         << QStringList{"claim refused"} + session << true;
    // The interface goes back, and the driver with it.
    QTest::newRow("enable request stalls") << "cp210x" << Fault::EnableStall << QList<QByteArray>{three} << three
                                           << failedOpen + session << true;
    // The read fails at once and clears the halt, so the next exchange works.
    QTest::newRow("bulk IN stalls") << "cp210x" << Fault::InStall << QList<QByteArray>{three} << kFailed
                                    << QStringList{"detach cp210x", "claim", "enable", "clear halt 82", "disable",
                                                   "release", "bind cp210x"} << true;
    QTest::newRow("zero-length packet before the reply") << "cp210x" << Fault::None
                                                         << QList<QByteArray>{QByteArray(), three} << three << session
                                                         << true;
    // A full packet ends the backend's one-packet transfer: no wait for more.
    QTest::newRow("reply of exactly one packet") << "cp210x" << Fault::None << QList<QByteArray>{full} << full
                                                 << session << true;
    QTest::newRow("one packet, ended by a zero-length packet")
        << "cp210x" << Fault::None << QList<QByteArray>{full, QByteArray()} << full << session << true;
    // Nothing is sent to a box that has gone, and no time-out is waited out;
    // its handle closes, as there is nothing left to close.
    QTest::newRow("unplugged while a read waits") << "cp210x" << Fault::UnplugNoDevice << QList<QByteArray>{}
                                                  << kFailed << QStringList{"detach cp210x", "claim", "enable"} << true;
    QTest::newRow("unplugged, the read broken first") << "cp210x" << Fault::UnplugProtocolError
                                                      << QList<QByteArray>{} << kFailed
                                                      << QStringList{"detach cp210x", "claim", "enable"} << true;
    QTest::newRow("unplugged, then closed") << "cp210x" << Fault::UnplugBeforeClose << QList<QByteArray>{three}
                                            << three << QStringList{"detach cp210x", "claim", "enable"} << true;
    // A box still there that refuses the close has not closed.
    QTest::newRow("disable request stalls") << "cp210x" << Fault::DisableStall << QList<QByteArray>{three} << three
                                            << session << false;
}

void TestHardwareOnUmockdev::faults()
{
    QFETCH(QString, driver);
    QFETCH(Fault, fault);
    QFETCH(QList<QByteArray>, reply);
    {
        std::lock_guard<std::mutex> lock(box_->mutex);
        box_->kernelDriver = driver.toStdString();
        box_->boundTo = fault == Fault::ClaimBusy ? "usbfs" : box_->kernelDriver;
        box_->fault = fault;
        box_->firstReply.emplace();
        for (const QByteArray& packet : reply)
            box_->firstReply->emplace_back(packet.begin(), packet.end());
    }
    QCOMPARE(Count(), 1u);
    // Whoever holds the interface, the serial string reads.
    QCOMPARE(Serial(), std::string("3959"));

    UsbDeviceHandle handle = kUsbInvalidHandle;
    const bool opensAtFirst = fault != Fault::ClaimBusy && fault != Fault::EnableStall;
    QCOMPARE(UsbOpen(0, &handle) == 0, opensAtFirst);
    if (!opensAtFirst) {
        QCOMPARE(handle, kUsbInvalidHandle);
        box_->settle();
        QCOMPARE(UsbOpen(0, &handle), 0);
    }

    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    QCOMPARE(Write(handle, QByteArray("\xE0\x01\x02", 3)), 0);
    QElapsedTimer timer;
    timer.start();
    QTEST(Read(handle), "read");
    // Neither an answer nor a fault waits for the time-out.
    QVERIFY2(timer.elapsed() < kTimeoutMs / 2, qPrintable(QString::number(timer.elapsed())));

    if (fault == Fault::UnplugNoDevice || fault == Fault::UnplugProtocolError) {
        unplug();
        timer.restart();
        QCOMPARE(Write(handle, "S"), 1);
        QCOMPARE(Read(handle), kFailed);
        QCOMPARE(Waiting(handle), 9999u);
        QVERIFY(UsbFlushBuffers(handle, 1, 1) != 0);
        QVERIFY(timer.elapsed() < 100);
        QCOMPARE(Count(), 0u);
    } else if (fault == Fault::UnplugBeforeClose) {
        {
            std::lock_guard<std::mutex> lock(box_->mutex);
            box_->unplug(-ESHUTDOWN);
        }
        unplug();
    } else {
        // The handle works on: the next exchange gets its own answer whole.
        QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
        QCOMPARE(Write(handle, QByteArray("\xE1\x05", 2)), 0);
        QCOMPARE(Read(handle), QByteArray("\x05\xE1", 2));
    }
    QTEST(UsbClose(handle) == 0, "closes");
    // Whatever the close reported, the handle is gone.
    QVERIFY(UsbClose(handle) != 0);
    QTEST(events(), "events");
}

QTEST_GUILESS_MAIN(TestHardwareOnUmockdev)
#include "test_hardware_on_umockdev.moc"
