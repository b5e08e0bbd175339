#pragma once
// The simulated box on the in-process bus of the tests: serial "3959" while
// the application runs, "wv3m0~" while the bootloader does.
#include <mutex>

#include "box.h"
#include "platform/desktop.h"
#include "platform/usb_backend.h"

namespace boxsim {

class InProcessBox : public usb::InProcessDevice {
public:
    // The restarts run on `clock`; with a platform::FakeClock installed the
    // default costs no real time.
    explicit InProcessBox(Box::Clock clock = platform::GetTickCount);

    // For the test's own thread, while no other thread talks to the box.
    Box& box() { return box_; }

    bool usbString(uint32_t option, std::string* text) override;
    bool open() override;
    bool close() override;
    bool write(const uint8_t* data, size_t count, std::vector<uint8_t>* fromDevice) override;
    bool queueCheckFails() override;
    bool onBus() override;
    uint32_t busEpoch() override;

private:
    // The updater talks from its worker thread.
    std::mutex mutex_;
    Box box_;
    std::vector<uint8_t> reply_;
};

}  // namespace boxsim
