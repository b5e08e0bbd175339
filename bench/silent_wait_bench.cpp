// CPU used while one exchange waits out its 4000 ms on a box that never
// answers (quelta-boxsim with the page read's answer switched off).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "open_boxsim_device.h"

namespace {

constexpr double kBudgetPercent = 10.0;

// CPU time of the whole process, user plus system, in seconds.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main()
{
    BoxsimProcess boxsim("box0", "fault E0 noanswer\n");
    if (!OpenBoxsimDevice(boxsim))
        return 1;
    const uint8_t request[] = {0x11, 0x1B, 0xE0, 0x00};
    uint8_t reply[kUsbReplySize];
    // CPU and wall time bracket just the one exchange, so the simulator's start and the device
    // open stay out of the figure.
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool answered = UsbTransfer(reply, request, 27, sizeof request);
    const auto end = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds() - cpuBefore;
    CloseUsbDevice();
    const double wall = std::chrono::duration<double>(end - start).count();
    // For example, 0.04 s of CPU over a 4 s wait gives 1 %, inside the 10 % budget.
    const double percent = 100.0 * cpu / wall;
    std::printf("exchange on a silent box: %.0f ms, CPU %.3f s = %.1f %% of a core  [budget: at most %.0f %%] %s\n",
                wall * 1000.0, cpu, percent, kBudgetPercent, percent <= kBudgetPercent ? "OK" : "OVER");
    // An answer means the fault did not take effect, so the figures did not measure a wait.
    if (answered) {
        std::printf("  the silent box answered\n");
        return 1;
    }
    // The CPU budget only chooses between OK and OVER in the output; the exit status depends only
    // on whether the box answered.
    return 0;
}
