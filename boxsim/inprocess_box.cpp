/*
 * Wraps one Box behind a mutex so that calls from any thread reach it one at a time; each method
 * takes the lock and forwards.
 */
#include "inprocess_box.h"

namespace boxsim {

InProcessBox::InProcessBox(Box::Clock clock) : box_(std::move(clock)) {}

bool InProcessBox::usbString(uint32_t option, std::string* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    return box_.usbString(option, text);
}

bool InProcessBox::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    return box_.open();
}

// Always reports success.
bool InProcessBox::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    box_.close();
    return true;
}

bool InProcessBox::write(const uint8_t* data, size_t count, std::vector<uint8_t>* fromDevice) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The reply is appended to fromDevice rather than replacing it; reply_ is reused under the
    // lock.
    const bool accepted = box_.write(data, count, &reply_);
    fromDevice->insert(fromDevice->end(), reply_.begin(), reply_.end());
    return accepted;
}

bool InProcessBox::queueCheckFails() {
    std::lock_guard<std::mutex> lock(mutex_);
    return box_.queueCheckFails();
}

bool InProcessBox::onBus() {
    std::lock_guard<std::mutex> lock(mutex_);
    return box_.onBus();
}

uint32_t InProcessBox::busEpoch() {
    std::lock_guard<std::mutex> lock(mutex_);
    return box_.busEpoch();
}

}  // namespace boxsim
