// The update run's order and its painted lines, against a scripted USB
// backend and the fake clock.
#include <QtTest>

#include <memory>

#include "bootloader_commands.h"
#include "platform/fake_clock.h"
#include "scripted_bus.h"
#include "update_run.h"
#include "update_session.h"
#include "warning_recorder.h"

using namespace updater;

namespace {

using Line = QPair<int, QString>;

// The trailing spaces belong to the expected text; lineLengths pins each length.
const Line kUpdating{10, "Updating Firmware                  "};
const Line kDoNotTurnOff{40, "Do NOT turn power OFF                "};
const Line kNotUpdated{10, "Firmware  not updated            "};
const Line kPowerCycle{40, "You must power cycle your unit                       "};

}  // namespace

class UpdateRunTest : public QObject {
    Q_OBJECT

private:
    // The scripted backend records every write; its devices list decides what the searches find.
    std::shared_ptr<ScriptedBus> bus;
    std::unique_ptr<platform::FakeClock> clock;
    std::unique_ptr<WarningRecorder> warnings;
    QList<Line> lines;
    // At each painted line: the time slept so far and the writes so far.
    QList<QPair<uint64_t, size_t>> atPaint;

    // Each paint records the line and a snapshot of the time slept and the writes made so far, so
    // a test can place every paint within the run's steps.
    int run()
    {
        return UpdateThread([this](int y, const std::string& text) {
            lines << Line(y, QString::fromStdString(text));
            atPaint << qMakePair(clock->slept(), bus->writes.size());
        });
    }

private slots:
    void init()
    {
        bus = std::make_shared<ScriptedBus>();
        usb::SetBackend(bus);
        // New for each test, so slept() starts at 0.
        clock = std::make_unique<platform::FakeClock>(1000, 1);
        warnings = std::make_unique<WarningRecorder>();
        lines.clear();
        atPaint.clear();
    }
    void cleanup()
    {
        usb::SetBackend(nullptr);
        warnings.reset();
        clock.reset();
    }

    void lineLengths()
    {
        // Expected lengths in characters: 35, 37, 33 and 53.
        const QList<QPair<Line, int>> table{{kUpdating, 35}, {kDoNotTurnOff, 37}, {kNotUpdated, 33}, {kPowerCycle, 53}};
        for (const auto& [line, length] : table) QCOMPARE(line.second.size(), length);
    }

    void noBoxPaintsNothing()
    {
        // With no device, the run returns 1 before it paints or sleeps.
        QCOMPARE(run(), 1);
        QCOMPARE(lines, QList<Line>{});
        QCOMPARE(warnings->texts(), QStringList{"Error finding the selected device!"});
        QCOMPARE(clock->slept(), uint64_t(0));
    }

    void boxThatStaysInItsApplication()
    {
        // The box keeps the serial "3959" on both searches, so the run never finds a bootloader to
        // flash.
        bus->devices = {ScriptedDevice{std::string("3959"), true}};
        QCOMPARE(run(), 0);
        QCOMPARE(lines, (QList<Line>{kUpdating, kDoNotTurnOff, kNotUpdated, kPowerCycle}));
        QCOMPARE(clock->slept(), uint64_t(kSwitchWaitMs));
        // Both searches sent the request; nothing else was written.
        QCOMPARE(bus->writes.size(), size_t(2));
        // The first write is the 32-byte request sent to the box's application.
        QCOMPARE(bus->writes[0].size(), size_t(32));
        // The wait comes before "Updating Firmware", the second search after it.
        QCOMPARE(atPaint.value(0), qMakePair(uint64_t(kSwitchWaitMs), size_t(1)));
        QCOMPARE(atPaint.value(2), qMakePair(uint64_t(kSwitchWaitMs), size_t(2)));
        // Every open was matched by a close.
        QCOMPARE(bus->opened, bus->closed);
        QCOMPARE(int(UpdateOk), 0);
    }

    void bootloaderThatFailsItsInfo()
    {
        // With this serial the run skips the switch and sends the info command, its only write;
        // that command fails.
        bus->devices = {ScriptedDevice{std::string("wv3m0~"), true}};
        QCOMPARE(run(), 0);
        QCOMPARE(clock->slept(), uint64_t(kSwitchWaitMs));
        QCOMPARE(lines, (QList<Line>{kUpdating, kDoNotTurnOff, kNotUpdated, kPowerCycle}));
        QCOMPARE(warnings->texts(),
                 (QStringList{"Error reading device bootloader version", "Failed to read device info!"}));
        QCOMPARE(bus->writes, std::vector<Bytes>{Bytes{kCmdGetInfo}});
        QCOMPARE(bus->opened, bus->closed);
    }
};

QTEST_GUILESS_MAIN(UpdateRunTest)
#include "test_update_run.moc"
