// Start-up of the configuration window connected to quelta-boxsim, and the
// peak memory that takes. The protocol's own waits (the EDID read's 300 ms)
// are counted apart, as the box's time rather than the program's.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "app_font.h"
#include "boxsim_process.h"
#include "mainwindow.h"
#include "platform/desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 100.0;
constexpr double kBudgetMb = 45.0;

double waitedMs = 0;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ShowWindow()
{
    waitedMs = 0;
    const auto start = Clock::now();
    MainWindow window;
    window.show();
    QApplication::processEvents();
    return MillisecondsSince(start);
}

}  // namespace

int main(int argc, char* argv[])
{
    BoxsimProcess boxsim;
    if (!boxsim.running()) {
        std::fprintf(stderr, "quelta-boxsim did not come up\n");
        return 1;
    }
    // Counted, not slept: the box needs that time, the program does not.
    platform::SetSleep([](uint32_t ms) { waitedMs += ms; });
    const auto start = Clock::now();
    QApplication app(argc, argv);
    UseFormFont();
    const double first = [&] {
        MainWindow window;
        window.show();
        QApplication::processEvents();
        return MillisecondsSince(start);
    }();
    const double waited = waitedMs;

    std::vector<double> again;
    for (int i = 0; i < 15; ++i)
        again.push_back(ShowWindow());
    std::sort(again.begin(), again.end());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = usage.ru_maxrss / 1024.0;

    std::printf("start-up to the shown window (application object and font included, %.0f ms of the protocol's "
                "own waits apart): %.1f ms  [budget: < %.0f ms] %s\n",
                waited, first, kBudgetMs, first < kBudgetMs ? "OK" : "OVER");
    std::printf("  window alone, median of %zu more: %.1f ms\n", again.size(), again[again.size() / 2]);
    std::printf("peak memory: %.1f MB  [budget: < %.0f MB] %s\n", peakMb, kBudgetMb, peakMb < kBudgetMb ? "OK" : "OVER");
    return 0;
}
