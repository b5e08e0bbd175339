#pragma once
// One simulated box as the USB bus sees it: the firmware that runs (the
// application or the bootloader), its strings, the exclusive open, the
// restarts that take it off the bus for a while, the fault switches and the
// request log.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app_firmware.h"
#include "bootloader.h"
#include "box_state.h"
#include "faults.h"
#include "request_log.h"

namespace boxsim {

constexpr char kApplicationSerial[] = "3959";
constexpr char kBootloaderSerial[] = "wv3m0~";
constexpr char kApplicationProduct[] = "QUELTA HDMI Processor";
constexpr char kBootloaderProduct[] = "QUELTA Bootloader";

enum class Mode { Application, Bootloader };

// Milliseconds of a restart.
struct Timing {
    uint32_t leaveAfterMs = 20;   // still on the bus after the request that restarts it
    uint32_t bootReturnMs = 500;  // then off the bus until the bootloader runs
    uint32_t appReturnMs = 500;   // or until the application runs again
};

class Box {
public:
    // Milliseconds, wrapping; the injected clock drives every restart.
    using Clock = std::function<uint32_t()>;

    explicit Box(Clock clock);  // the built-in demo state
    Box(const BoxState& state, Clock clock);
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // The bus side.
    bool onBus();
    uint32_t busEpoch();
    // False when the box has no such string or is off the bus.
    bool usbString(uint32_t option, std::string* text);
    // Exclusive: a second open fails until close.
    bool open();
    void close();
    bool isOpen();
    // One host write; false for a failed write. `reply` gets what the box
    // sends back, empty for none.
    bool write(const uint8_t* data, size_t size, std::vector<uint8_t>* reply);
    bool queueCheckFails() { return faults_.takeQueueCheckFailure(); }
    // Milliseconds until the box leaves or comes back on its own; negative
    // when no restart is under way.
    int64_t msUntilChange();

    // The firmware that runs now, or that will run when the box is back.
    Mode mode();
    // Puts the box into its bootloader at once, on the bus (scenarios).
    void runBootloader();

    BoxState& state() { return state_; }
    AppFirmware& firmware() { return firmware_; }
    Bootloader& bootloader() { return bootloader_; }
    Faults& faults() { return faults_; }
    Timing& timing() { return timing_; }
    RequestLog& log() { return log_; }

private:
    enum class Phase { OnBus, Leaving, OffBus };

    void update();
    void restartInto(Mode next);
    bool handle(const uint8_t* data, size_t size, std::vector<uint8_t>* reply, LogEntry* entry);
    static bool Reached(uint32_t now, uint32_t deadline);

    Clock clock_;
    BoxState state_;
    AppFirmware firmware_;
    Bootloader bootloader_;
    Faults faults_;
    Timing timing_;
    RequestLog log_;
    Mode mode_ = Mode::Application;
    Mode nextMode_ = Mode::Application;
    Phase phase_ = Phase::OnBus;
    uint32_t deadline_ = 0;
    uint32_t epoch_ = 0;
    bool open_ = false;
};

}  // namespace boxsim
