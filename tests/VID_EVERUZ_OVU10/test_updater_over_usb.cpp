// The whole update run through the hardware backend: the simulated box sits
// behind a scripted USB host, leaves the bus for its bootloader and comes
// back at a new address with the bootloader's serial string.
#include <QtTest>

#include <memory>

#include "platform/fake_clock.h"
#include "platform/hardware_backend.h"
#include "platform/inprocess_bus.h"
#include "support/scripted_usb_host.h"
#include "update_run.h"
#include "warning_recorder.h"

using namespace updater;

namespace {

const ControlRequest kEnable{0x40, 0x02, 0x0002, 0};
const ControlRequest kDisable{0x40, 0x02, 0x0004, 0};

}  // namespace

class UpdaterOverUsbTest : public QObject {
    Q_OBJECT

private slots:
    void leaveAndReturnWithTheNewSerial()
    {
        platform::FakeClock clock(1000, 1);
        WarningRecorder warnings;
        auto host = std::make_shared<ScriptedUsbHost>();
        auto device = std::make_shared<BoxOnUsb>();
        host->devices.push_back(device);
        usb::SetBackend(std::make_shared<usb::HardwareBackend>(host, std::vector<usb::UsbId>{{0x10c4, 0xea61}}));

        QStringList lines;
        const int exitCode = UpdateThread([&](int, const std::string& text) {
            lines << QString::fromStdString(text).trimmed();
        });
        usb::SetBackend(std::make_shared<usb::InProcessBus>());

        QCOMPARE(exitCode, 0);
        QCOMPARE(warnings.texts(), QStringList{"Successfully Loaded Image"});
        QCOMPARE(lines.value(2), QString("Firmware update ok"));
        // Open the application, switch it, close; open the bootloader, flash,
        // start the application, close.
        QCOMPARE(device->controls, (std::vector<ControlRequest>{kEnable, kDisable, kEnable, kDisable}));
        QCOMPARE(device->claims, 2);
        QCOMPARE(device->releases, 2);
        QCOMPARE(device->linksOpen, 0);
        // The application's boot request came first, the bootloader's start command last.
        QCOMPARE(device->packetsOut.front().size(), size_t(32));
        QCOMPARE(device->packetsOut.back(), std::vector<uint8_t>{0x05});
        QVERIFY(device->box.mode() == boxsim::Mode::Application);
        // Twice off the bus: into the bootloader and back into the application.
        clock.advance(device->box.timing().leaveAfterMs + device->box.timing().appReturnMs);
        QCOMPARE(device->box.busEpoch(), 2u);
        QCOMPARE(device->serialText().value_or("none"), std::string("3959"));
    }
};

QTEST_GUILESS_MAIN(UpdaterOverUsbTest)
#include "test_updater_over_usb.moc"
