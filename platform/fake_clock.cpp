/*
 * While it lives, it replaces the desktop tick with a read that returns the time and then adds the
 * step, and the desktop sleep with one that advances the clock.
 */
#include "fake_clock.h"

#include "desktop.h"

namespace platform {

FakeClock::FakeClock(uint32_t start, uint32_t stepPerRead) : now_(start), step_(stepPerRead)
{
    SetTickSource([this] { return now_.fetch_add(step_.load()); });
    SetSleep([this](uint32_t ms) {
        now_ += ms;
        slept_ += ms;
    });
}

FakeClock::~FakeClock()
{
    SetTickSource(nullptr);
    SetSleep(nullptr);
}

}  // namespace platform
