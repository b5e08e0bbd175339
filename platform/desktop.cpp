/*
 * Holds the process-wide tick, sleep and warning functions behind one mutex, with real defaults:
 * steady-clock milliseconds, a thread sleep and a line on stderr. The public calls copy the
 * current function under the lock and call the copy after the lock is released, so a long sleep or
 * warning never holds it. The setters restore the real function when handed an empty one.
 */
#include "desktop.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform {
namespace {

uint32_t RealTickCount()
{
    using namespace std::chrono;
    // Wraps like the desktop's own tick count; callers subtract unsigned.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealSleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void StderrWarning(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

// The updater's worker thread uses these too, so every swap is guarded.
std::mutex gMutex;
TickSource gTickSource = RealTickCount;
SleepFn gSleep = RealSleep;
WarningFn gWarning = StderrWarning;

// Returns a copy so the caller runs it unlocked, and the copy stays usable even if the slot is
// replaced meanwhile.
template <typename Fn>
Fn Current(const Fn& fn)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return fn;
}

template <typename Fn>
void Replace(Fn* slot, Fn fn, Fn real)
{
    std::lock_guard<std::mutex> lock(gMutex);
    *slot = fn ? std::move(fn) : std::move(real);
}

}  // namespace

uint32_t GetTickCount()
{
    return Current(gTickSource)();
}

void Sleep(uint32_t ms)
{
    Current(gSleep)(ms);
}

void OwnerlessWarning(const std::string& text)
{
    Current(gWarning)(text);
}

void SetTickSource(TickSource source)
{
    Replace(&gTickSource, std::move(source), TickSource(RealTickCount));
}

void SetSleep(SleepFn sleep)
{
    Replace(&gSleep, std::move(sleep), SleepFn(RealSleep));
}

void SetOwnerlessWarning(WarningFn show)
{
    Replace(&gWarning, std::move(show), WarningFn(StderrWarning));
}

}  // namespace platform
