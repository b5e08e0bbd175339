// One exchange (a page read) through the socket backend with quelta-boxsim.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "open_boxsim_device.h"

int main()
{
    BoxsimProcess boxsim;
    if (!OpenBoxsimDevice(boxsim))
        return 1;
    // A page read as the simulated firmware parses it: direction 0x11, count 0x1B (27 reply
    // bytes), opcode 0xE0, page 0.
    const uint8_t request[] = {0x11, 0x1B, 0xE0, 0x00};
    uint8_t reply[kUsbReplySize];
    // 500 untimed exchanges first, so start-up costs of the socket and the box stay out of the
    // figures.
    for (int i = 0; i < 500; ++i)
        UsbTransfer(reply, request, 27, sizeof request);

    constexpr int kExchanges = 20000;
    std::vector<double> micros;
    micros.reserve(kExchanges);
    int failures = 0;
    for (int i = 0; i < kExchanges; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // A failed exchange is still timed and counted, and any failure makes the exit status 1.
        if (!UsbTransfer(reply, request, 27, sizeof request) || reply[0] != 0xE0)
            ++failures;
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    CloseUsbDevice();
    std::sort(micros.begin(), micros.end());
    // With 20000 sorted samples, the median is element 10000 and p99 is element 19800.
    const double median = micros[micros.size() / 2];
    const double p99 = micros[micros.size() * 99 / 100];
    std::printf("exchange (page read via socket, %d runs): median %.1f us, p99 %.1f us  [budget: median < 50 us] %s\n",
                kExchanges, median, p99, median < 50.0 ? "OK" : "OVER");
    if (failures)
        std::printf("  %d exchanges failed\n", failures);
    return failures ? 1 : 0;
}
