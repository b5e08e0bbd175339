// Time of one full flash of the carried image on the simulated bootloader:
// open, image check, keys, erase, every page written and checked, signature,
// start. The run's 2000 ms wait and the box's restarts are not part of it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "boxsim/inprocess_box.h"
#include "bootloader_commands.h"
#include "device_search.h"
#include "flash_sequence.h"
#include "image_load.h"
#include "platform/desktop.h"
#include "platform/inprocess_bus.h"

using namespace updater;

namespace {

constexpr int kRuns = 25;
constexpr double kBudgetMs = 1000.0;

// Milliseconds of one flash on a fresh box; negative when it failed.
double FlashOnce()
{
    auto bus = usb::UseInProcessBus();
    auto device = std::make_shared<boxsim::InProcessBox>();
    device->box().runBootloader();
    bus->attach(device);
    auto session = std::make_unique<UpdateSession>();
    const auto start = std::chrono::steady_clock::now();
    UpdateOk = 1;
    const bool opened = OpenDevice(*session);
    LoadFirmwareImage(*session);
    const bool flashed = opened && UpdateOk == 1 && FlashImage(*session) && StartApplication(*session);
    CloseDevice(*session);
    const auto end = std::chrono::steady_clock::now();
    usb::SetBackend(nullptr);
    return flashed ? std::chrono::duration<double, std::milli>(end - start).count() : -1.0;
}

}  // namespace

int main()
{
    // A box that would ask or warn has failed the run; it must not block here.
    platform::SetOwnerlessWarning([](const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double ms = FlashOnce();
        if (ms < 0) {
            std::fprintf(stderr, "the flash failed\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("full flash of the carried image on the simulated bootloader: median %.3f ms, worst %.3f ms "
                "over %d runs (budget: under %.0f ms, apart from the protocol's own waits)\n",
                times[times.size() / 2], times.back(), kRuns, kBudgetMs);
    return times[times.size() / 2] < kBudgetMs ? 0 : 1;
}
