/*
 * Routes each host write to whichever firmware runs, the application or the bootloader, and logs
 * it with its reply. A request that restarts the box moves it from on the bus to leaving, then off
 * the bus, then back on in the new mode. Every public query calls update first, so these steps
 * follow the injected clock without a timer.
 */
#include "box.h"

#include <algorithm>

#include "demo_state.h"

namespace boxsim {

Box::Box(Clock clock) : Box(DemoState(), std::move(clock)) {}

Box::Box(const BoxState& state, Clock clock)
    : clock_(std::move(clock)), state_(state), firmware_(&state_) {}

bool Box::Reached(uint32_t now, uint32_t deadline) {
    // The signed difference stays right across the clock's wrap: deadline 0xFFFFFFF0 is reached at
    // now 5, since 5 minus it is 21.
    return static_cast<int32_t>(now - deadline) >= 0;
}

void Box::update() {
    const uint32_t now = clock_();
    if (phase_ == Phase::Leaving && Reached(now, deadline_)) {
        phase_ = Phase::OffBus;
        ++epoch_;
        open_ = false;
        // Leaving bumps the epoch and drops the open handle. The return time is added to the
        // leaving deadline, not to now, so time off the bus counts from the moment of leaving even
        // when update runs late.
        deadline_ += nextMode_ == Mode::Bootloader ? timing_.bootReturnMs : timing_.appReturnMs;
    }
    if (phase_ == Phase::OffBus && Reached(now, deadline_)) {
        phase_ = Phase::OnBus;
        mode_ = nextMode_;
        // A freshly flashed application reports the version of its image.
        std::string text;
        if (mode_ == Mode::Application && bootloader_.firmwareText(&text)) {
            // Cleared first so that a shorter text leaves none of the old page's bytes behind.
            state_.pages[0].fill(0);
            std::copy(text.begin(), text.end(), state_.pages[0].begin());
        }
    }
}

void Box::restartInto(Mode next) {
    // A restart asked for while one is under way is ignored.
    if (phase_ != Phase::OnBus) return;
    phase_ = Phase::Leaving;
    nextMode_ = next;
    deadline_ = clock_() + timing_.leaveAfterMs;
}

bool Box::onBus() {
    update();
    return phase_ != Phase::OffBus;
}

uint32_t Box::busEpoch() {
    update();
    return epoch_;
}

Mode Box::mode() {
    update();
    // While restarting, this is the mode the box comes back in.
    return phase_ == Phase::OnBus ? mode_ : nextMode_;
}

void Box::runBootloader() {
    // Skips the leaving and off-bus phases and leaves the epoch and deadline as they are.
    mode_ = nextMode_ = Mode::Bootloader;
    phase_ = Phase::OnBus;
}

int64_t Box::msUntilChange() {
    update();
    if (phase_ == Phase::OnBus) return -1;
    return static_cast<int32_t>(deadline_ - clock_());
}

bool Box::usbString(uint32_t option, std::string* text) {
    if (!onBus()) return false;
    const bool boot = mode_ == Mode::Bootloader;
    if (option == 0) *text = boot ? kBootloaderSerial : kApplicationSerial;
    else if (option == 2) *text = boot ? kBootloaderProduct : kApplicationProduct;
    else return false;
    return true;
}

bool Box::open() {
    // The open-failure switch is consulted only when the box is on the bus and not already open.
    if (!onBus() || open_ || faults_.takeOpenFailure()) return false;
    open_ = true;
    return true;
}

void Box::close() { open_ = false; }

bool Box::isOpen() {
    update();
    return open_;
}

bool Box::write(const uint8_t* data, size_t size, std::vector<uint8_t>* reply) {
    reply->clear();
    // A write while off the bus fails and goes unlogged, with the reply already cleared.
    if (!onBus()) return false;
    LogEntry entry;
    entry.request.assign(data, data + size);
    const bool accepted = handle(data, size, reply, &entry);
    entry.accepted = accepted;
    entry.reply = *reply;
    log_.add(std::move(entry));
    return accepted;
}

bool Box::handle(const uint8_t* data, size_t size, std::vector<uint8_t>* reply, LogEntry* entry) {
    const bool boot = mode_ == Mode::Bootloader;
    const Fault* fault = faults_.take(data, size, boot);
    // A failed-write fault stops the request before either firmware sees it, so the state is
    // unchanged and the reply is empty.
    if (fault && fault->kind == FaultKind::FailedWrite) {
        entry->note = std::string("fault: ") + FaultName(fault->kind);
        return false;
    }
    if (boot) {
        if (bootloader_.handle(data, size, reply)) {
            restartInto(Mode::Application);
            entry->note = "start the application";
        }
    } else {
        Outcome outcome = firmware_.handle(data, size, reply);
        // The reply still goes back, because the box leaves only after leaveAfterMs.
        if (outcome.kind == Outcome::Kind::EnterBootloader) restartInto(Mode::Bootloader);
        entry->note = std::move(outcome.note);
    }
    if (fault) {
        // Every other fault changes the reply only after the firmware has acted on the request.
        ApplyToReply(*fault, reply);
        if (!entry->note.empty()) entry->note += "; ";
        entry->note += std::string("fault: ") + FaultName(fault->kind);
    }
    return true;
}

}  // namespace boxsim
