#pragma once
// A manual clock for tests: installs itself as the tick source and the sleep
// of platform/desktop.h while it lives. Each tick read may advance it by a
// step, so that busy polls against a silent device end.
#include <atomic>
#include <cstdint>

namespace platform {

class FakeClock {
public:
    explicit FakeClock(uint32_t start = 1000, uint32_t stepPerRead = 1);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    uint32_t now() const { return now_.load(); }
    void advance(uint32_t ms) { now_ += ms; }
    void setStep(uint32_t step) { step_ = step; }
    // Total of every Sleep call while installed.
    uint64_t slept() const { return slept_.load(); }

private:
    std::atomic<uint32_t> now_;
    std::atomic<uint32_t> step_;
    std::atomic<uint64_t> slept_{0};
};

}  // namespace platform
