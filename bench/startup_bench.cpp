// Start-up of the configuration window connected to quelta-boxsim, and the
// peak memory that takes.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "boxsim_process.h"
#include "mainwindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ShowWindow()
{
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
    const auto start = Clock::now();
    QApplication app(argc, argv);
    const double first = [&] {
        MainWindow window;
        window.show();
        QApplication::processEvents();
        return MillisecondsSince(start);
    }();

    std::vector<double> again;
    for (int i = 0; i < 15; ++i)
        again.push_back(ShowWindow());
    std::sort(again.begin(), again.end());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = usage.ru_maxrss / 1024.0;

    std::printf("start-up to the shown window (application object included): %.1f ms  [budget: < 150 ms] %s\n", first,
                first < 150.0 ? "OK" : "OVER");
    std::printf("  window alone, median of %zu more: %.1f ms\n", again.size(), again[again.size() / 2]);
    std::printf("peak memory: %.1f MB  [budget: < 60 MB] %s\n", peakMb, peakMb < 60.0 ? "OK" : "OVER");
    return 0;
}
