// One poll tick (settings refresh and status readout, 19 exchanges and the
// widget updates) of the configuration window against quelta-boxsim over
// the socket backend.
#include <QApplication>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "boxsim_process.h"
#include "devicelink/device_requests.h"
#include "mainwindow.h"
#include "mainwindow/poll_timer.h"

int main(int argc, char* argv[])
{
    BoxsimProcess boxsim;
    if (!boxsim.running()) {
        std::fprintf(stderr, "quelta-boxsim did not come up\n");
        return 1;
    }
    QApplication app(argc, argv);
    MainWindow window;
    if (DeviceReady != 1) {
        std::fprintf(stderr, "the window did not connect to quelta-boxsim\n");
        return 1;
    }
    // Ticks are delivered by hand; the real timer would add its own.
    const int timerId = PollTimerId;
    const auto tick = [&] {
        QTimerEvent event(timerId);
        QCoreApplication::sendEvent(&window, &event);
    };
    for (int i = 0; i < 50; ++i)
        tick();

    constexpr int kTicks = 1000;
    std::vector<double> millis;
    millis.reserve(kTicks);
    for (int i = 0; i < kTicks; ++i) {
        const auto start = std::chrono::steady_clock::now();
        tick();
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    const double median = millis[millis.size() / 2];
    const double p99 = millis[millis.size() * 99 / 100];
    std::printf("poll tick (settings refresh + status readout via socket, %d ticks): median %.2f ms, p99 %.2f ms"
                "  [budget: median < 5 ms] %s\n",
                kTicks, median, p99, median < 5.0 ? "OK" : "OVER");
    return 0;
}
