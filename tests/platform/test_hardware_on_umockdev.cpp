// The hardware backend over the real libusb, against a box that umockdev
// emulates at the usbfs level: enumeration, the serial string, the claim,
// the enable and disable requests, bulk transfers, a time-out and a device
// that leaves mid-run. Runs under umockdev-wrapper.
// glib's headers come before Qt's, whose "signals" keyword they use as a name.
#include <umockdev.h>

#include <QtTest>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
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

struct ControlOut {
    uint8_t requestType, request;
    uint16_t value, index;
    bool operator==(const ControlOut& o) const
    {
        return requestType == o.requestType && request == o.request && value == o.value && index == o.index;
    }
};

// The emulated box. The handler runs on umockdev's thread.
struct EmulatedBox {
    std::mutex mutex;
    std::string serial = "3959";
    bool gone = false;
    std::vector<ControlOut> controls;
    std::vector<Bytes> bulkOut;
    int claims = 0;
    int releases = 0;
    Bytes toHost;  // what the box has to send
    std::deque<UMockdevIoctlData*> pendingIn;
    std::deque<std::pair<UMockdevIoctlData*, int>> reapable;  // with their status

    // Answers every bulk OUT with its bytes reversed; "S" is silent.
    void answer(const Bytes& request)
    {
        if (request == Bytes{'S'})
            return;
        toHost.insert(toHost.end(), request.rbegin(), request.rend());
    }

    static void SetUrb(UMockdevIoctlData* urbData, int status, int actualLength)
    {
        auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
        urb->status = status;
        urb->actual_length = actualLength;
        umockdev_ioctl_data_update(urbData, offsetof(usbdevfs_urb, status),
                                   urbData->data + offsetof(usbdevfs_urb, status), sizeof urb->status);
        umockdev_ioctl_data_update(urbData, offsetof(usbdevfs_urb, actual_length),
                                   urbData->data + offsetof(usbdevfs_urb, actual_length), sizeof urb->actual_length);
    }

    // Completes waiting IN transfers, one packet each.
    void deliver()
    {
        while (!toHost.empty() && !pendingIn.empty()) {
            UMockdevIoctlData* urbData = pendingIn.front();
            pendingIn.pop_front();
            auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
            const size_t count = std::min<size_t>({toHost.size(), size_t(urb->buffer_length), 64});
            GError* error = nullptr;
            UMockdevIoctlData* buffer =
                umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length, &error);
            if (!buffer) {
                g_clear_error(&error);
                reapable.emplace_back(urbData, -EIO);
                continue;
            }
            umockdev_ioctl_data_update(buffer, 0, toHost.data(), int(count));
            toHost.erase(toHost.begin(), toHost.begin() + count);
            SetUrb(urbData, 0, int(count));
            reapable.emplace_back(urbData, 0);
        }
    }

    // Setup packet, then for an IN request the data stage.
    int control(UMockdevIoctlData* urbData, int* actual)
    {
        auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
        GError* error = nullptr;
        UMockdevIoctlData* buffer =
            umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length, &error);
        if (!buffer || urb->buffer_length < 8) {
            g_clear_error(&error);
            return -EINVAL;
        }
        const uint8_t* setup = buffer->data;
        const uint16_t value = uint16_t(setup[2] | setup[3] << 8);
        const uint16_t index = uint16_t(setup[4] | setup[5] << 8);
        const uint16_t length = uint16_t(setup[6] | setup[7] << 8);
        *actual = 0;
        if (!(setup[0] & 0x80)) {
            controls.push_back({setup[0], setup[1], value, index});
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
        umockdev_ioctl_data_update(buffer, 8, reply.data(), int(reply.size()));
        *actual = int(reply.size());
        return 0;
    }

    gboolean handle(UMockdevIoctlClient* client)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const gulong request = umockdev_ioctl_client_get_request(client);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        if (gone) {
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return TRUE;
        }
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            const uint32_t none = 0;
            UMockdevIoctlData* caps = Pointee(arg, sizeof none);
            if (!caps)
                break;
            umockdev_ioctl_data_update(caps, 0, reinterpret_cast<guint8*>(const_cast<uint32_t*>(&none)), sizeof none);
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        case USBDEVFS_CLAIMINTERFACE:
            ++claims;
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        case USBDEVFS_RELEASEINTERFACE:
            ++releases;
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        case USBDEVFS_GETDRIVER:
        case USBDEVFS_IOCTL:  // driver detach and attach: no kernel driver is bound
            umockdev_ioctl_client_complete(client, -1, ENODATA);
            return TRUE;
        case USBDEVFS_SUBMITURB: {
            UMockdevIoctlData* urbData = Pointee(arg, sizeof(usbdevfs_urb));
            if (!urbData)
                break;
            umockdev_ioctl_data_ref(urbData);
            auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
            if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
                int actual = 0;
                const int status = control(urbData, &actual);
                SetUrb(urbData, status, actual);
                reapable.emplace_back(urbData, status);
            } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == 0x01) {
                GError* error = nullptr;
                UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                                                        urb->buffer_length, &error);
                g_clear_error(&error);
                const Bytes data = buffer ? Bytes(buffer->data, buffer->data + urb->buffer_length) : Bytes{};
                bulkOut.push_back(data);
                answer(data);
                SetUrb(urbData, 0, urb->buffer_length);
                reapable.emplace_back(urbData, 0);
            } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == 0x82) {
                pendingIn.push_back(urbData);
            } else {
                umockdev_ioctl_data_unref(urbData);
                umockdev_ioctl_client_complete(client, -1, EINVAL);
                return TRUE;
            }
            deliver();
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        case USBDEVFS_DISCARDURB:
            // Only one transfer at a time is ever waiting: the one timed out.
            for (UMockdevIoctlData* urbData : pendingIn) {
                SetUrb(urbData, -ENOENT, 0);
                reapable.emplace_back(urbData, -ENOENT);
            }
            pendingIn.clear();
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        case USBDEVFS_REAPURBNDELAY:
        case USBDEVFS_REAPURB: {
            if (reapable.empty()) {
                umockdev_ioctl_client_complete(client, -1, EAGAIN);
                return TRUE;
            }
            UMockdevIoctlData* slot = Pointee(arg, sizeof(void*));
            if (!slot)
                break;
            UMockdevIoctlData* urbData = reapable.front().first;
            reapable.pop_front();
            umockdev_ioctl_data_set_ptr(slot, 0, urbData);
            umockdev_ioctl_data_unref(urbData);
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        default:
            return FALSE;
        }
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return TRUE;
    }

    // The ioctl's argument is a pointer into the client; this is what it points at.
    static UMockdevIoctlData* Pointee(UMockdevIoctlData* arg, size_t size)
    {
        GError* error = nullptr;
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, size, &error);
        g_clear_error(&error);
        return data;
    }

    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        return static_cast<EmulatedBox*>(self)->handle(client);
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

}  // namespace

class TestHardwareOnUmockdev : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeSession();

private:
    UMockdevTestbed* testbed_ = nullptr;
    UMockdevIoctlBase* ioctls_ = nullptr;
    EmulatedBox box_;
};

void TestHardwareOnUmockdev::initTestCase()
{
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "umockdev-preload"))
        QSKIP("needs umockdev-wrapper");
    testbed_ = umockdev_testbed_new();
    GError* error = nullptr;
    QVERIFY(umockdev_testbed_add_from_string(testbed_, kDescription, &error));
    ioctls_ = umockdev_ioctl_base_new();
    g_signal_connect(ioctls_, "handle-ioctl", G_CALLBACK(&EmulatedBox::OnIoctl), &box_);
    QVERIFY(umockdev_testbed_attach_ioctl(testbed_, kDevNode, ioctls_, &error));
    // The real libusb starts with the first count, after the device exists.
    usb::SetBackend(std::make_shared<usb::HardwareBackend>(std::make_shared<usb::LibusbHost>(),
                                                           std::vector<usb::UsbId>{{0x10c4, 0xea61}}));
}

void TestHardwareOnUmockdev::cleanupTestCase()
{
    // libusb ends before the testbed goes.
    usb::SetBackend(std::make_shared<usb::InProcessBus>());
    if (testbed_) {
        umockdev_testbed_detach_ioctl(testbed_, kDevNode, nullptr);
        g_object_unref(ioctls_);
        g_object_unref(testbed_);
    }
}

void TestHardwareOnUmockdev::wholeSession()
{
    QCOMPARE(Count(), 1u);
    QCOMPARE(Serial(), std::string("3959"));

    UsbDeviceHandle handle = kUsbInvalidHandle;
    QCOMPARE(UsbOpen(0, &handle), 0);
    {
        std::lock_guard<std::mutex> lock(box_.mutex);
        QCOMPARE(box_.claims, 1);
        QCOMPARE(box_.controls, std::vector<ControlOut>{(ControlOut{0x40, 0x02, 0x0002, 0})});
    }

    // One exchange: write, wait for the queue, read.
    QCOMPARE(UsbSetTimeouts(200, 200), 0);
    QCOMPARE(UsbFlushBuffers(handle, 1, 1), 0);
    const Bytes request{0xE0, 0x01, 0x02};
    uint32_t written = 0;
    QCOMPARE(UsbWrite(handle, request.data(), uint32_t(request.size()), &written), 0);
    QCOMPARE(written, 3u);
    uint32_t waiting = 0, status = 0;
    for (int i = 0; i < 50 && waiting == 0; ++i)
        QCOMPARE(UsbCheckRxQueue(handle, &waiting, &status), 0);
    QCOMPARE(waiting, 3u);
    uint8_t reply[64] = {};
    uint32_t got = 0;
    QCOMPARE(UsbRead(handle, reply, 64, &got), 0);
    QCOMPARE(Bytes(reply, reply + got), (Bytes{0x02, 0x01, 0xE0}));

    // A silent box: the read ends with its time-out.
    QCOMPARE(UsbWrite(handle, "S", 1, &written), 0);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(UsbRead(handle, reply, 64, &got) != 0);
    QVERIFY(timer.elapsed() < 5000);

    // Close sends the disable request and gives the interface back; the box
    // opens again.
    QCOMPARE(UsbClose(handle), 0);
    {
        std::lock_guard<std::mutex> lock(box_.mutex);
        QCOMPARE(box_.controls,
                 (std::vector<ControlOut>{{0x40, 0x02, 0x0002, 0}, {0x40, 0x02, 0x0004, 0}}));
        QCOMPARE(box_.releases, 1);
    }
    QCOMPARE(UsbOpen(0, &handle), 0);

    // The box leaves the bus: every operation fails, the count is 0.
    {
        std::lock_guard<std::mutex> lock(box_.mutex);
        box_.gone = true;
    }
    umockdev_testbed_uevent(testbed_, kSysPath, "remove");
    umockdev_testbed_remove_device(testbed_, kSysPath);
    QVERIFY(UsbWrite(handle, request.data(), uint32_t(request.size()), &written) != 0);
    timer.restart();
    QVERIFY(UsbRead(handle, reply, 64, &got) != 0);
    QVERIFY(UsbCheckRxQueue(handle, &waiting, &status) != 0);
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(Count(), 0u);
    QVERIFY(UsbClose(handle) != 0);
}

QTEST_GUILESS_MAIN(TestHardwareOnUmockdev)
#include "test_hardware_on_umockdev.moc"
