// The replaceable desktop calls: the fake clock and the warning seam.
#include <QtTest>

#include <chrono>
#include <string>
#include <vector>

#include "desktop.h"
#include "fake_clock.h"

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void fakeClockStepsOnEveryRead();
    void fakeClockSleepAdvancesTime();
    void fakeClockRestoresRealTicks();
    void warningGoesToTheInstalledSink();
};

void TestDesktop::fakeClockStepsOnEveryRead()
{
    // Starts at 5000 and steps 3 after each read: the reads give 5000, then 5003, leaving 5006.
    // With step 0 and advance(100), both later reads give 5106.
    platform::FakeClock clock(5000, 3);
    QCOMPARE(platform::GetTickCount(), 5000u);
    QCOMPARE(platform::GetTickCount(), 5003u);
    clock.setStep(0);
    clock.advance(100);
    QCOMPARE(platform::GetTickCount(), 5106u);
    QCOMPARE(platform::GetTickCount(), 5106u);
}

void TestDesktop::fakeClockSleepAdvancesTime()
{
    // Near the wrap, as the callers subtract unsigned.
    platform::FakeClock clock(0xFFFFFF00u, 0);
    // From 0xFFFFFF00, 4100 ms later the ticks wrap to 3844, and the unsigned difference still
    // comes to 4100.
    const uint32_t start = platform::GetTickCount();
    platform::Sleep(4000);
    platform::Sleep(100);
    QCOMPARE(clock.slept(), uint64_t(4100));
    QCOMPARE(uint32_t(platform::GetTickCount() - start), 4100u);
}

void TestDesktop::fakeClockRestoresRealTicks()
{
    { platform::FakeClock clock(7, 0); }
    using namespace std::chrono;
    // The clock was destroyed at the end of the block above, so ticks follow steady_clock
    // milliseconds cut to 32 bits again. The 1000 ms margin allows for the time between the two
    // reads.
    const auto real = static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    QVERIFY(uint32_t(platform::GetTickCount() - real) < 1000u);
}

void TestDesktop::warningGoesToTheInstalledSink()
{
    std::vector<std::string> shown;
    platform::SetOwnerlessWarning([&shown](const std::string& text) { shown.push_back(text); });
    platform::OwnerlessWarning("Error Checking RX Queue");
    platform::OwnerlessWarning("Usb device open error!");
    // Removing the sink before shown goes out of scope keeps later warnings from writing into a
    // destroyed vector.
    platform::SetOwnerlessWarning(nullptr);
    QCOMPARE(shown, (std::vector<std::string>{"Error Checking RX Queue", "Usb device open error!"}));
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "test_desktop.moc"
