// The updater's side of the bootloader link: the search for the box, the
// boot-mode request, the open, and every command's reply handling, against a
// scripted USB backend.
#include <QtTest>

#include <map>
#include <memory>

#include "bootloader_commands.h"
#include "device_search.h"
#include "platform/fake_clock.h"
#include "scripted_bus.h"
#include "stdout_capture.h"
#include "warning_recorder.h"

using namespace updater;

// Registers Bytes with Qt's meta-type system so values of that type can be held in a QVariant
// alongside the other test data.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Warning text expected whenever the updater refuses a bootloader family, as in the 0x80 and 0x87
// rows below.
const char kIncompatible[] =
    "This device has a version of the bootloader firmware that is incompatible with this bootloader software";

// The 32 bytes BuildBootModeRequest must produce exactly; Sent also looks for this exact vector
// among the bus writes to tell whether the request went out.
const Bytes kBootModeRequest = {0x00, 0x16, 0xA8, 0x00, 0x00, 0x15, 'Q', 'U', 'E', 'L', 'T', 'A', '-', 'B', 'O', 'O',
                                'T', '-', 'R', 'E', 'Q', '!', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// "!" stands for a device whose serial string cannot be read.
std::vector<ScriptedDevice> Devices(const QStringList& serials)
{
    // Each serial in the list makes one device, kept in list order, so a row can place one device
    // ahead of another and openedIndex can name a position in this list.
    std::vector<ScriptedDevice> devices;
    for (const QString& s : serials) {
        ScriptedDevice device;
        // A device built from "!" keeps its default serial, which is how the scripted bus models
        // an unreadable serial string.
        if (s != "!") device.serial = s.toStdString();
        devices.push_back(device);
    }
    return devices;
}

bool Sent(const ScriptedBus& bus, const Bytes& request)
{
    // True if any single recorded write equals the request byte for byte; the order and number of
    // writes do not matter.
    return std::find(bus.writes.begin(), bus.writes.end(), request) != bus.writes.end();
}

}  // namespace

// Each test slot runs with a fresh bus, clock, recorder and session built by init, so no state
// carries over from one row to the next.
class BootloaderLinkTest : public QObject {
    Q_OBJECT

private:
    // Shared with the USB layer through usb::SetBackend, so the code under test talks to this bus
    // while the test reads back its writes, opens and closes.
    std::shared_ptr<ScriptedBus> bus;
    // Fake time source: replyWaitsRunFromTheWrite measures waits with now() and moves time forward
    // with advance() from inside the bus answer.
    std::unique_ptr<platform::FakeClock> clock;
    // Collects the warning texts raised during a test; rows compare the whole list, so both order
    // and count matter.
    std::unique_ptr<WarningRecorder> warnings;
    // State shared by the functions under test: handle, bootSerial, info, lastAppPage and the
    // image fields.
    std::unique_ptr<UpdateSession> session;

    // Opens a scripted bootloader of family 0x81 so that commands can run.
    void openBootloader()
    {
        // "wv3m0~" is the serial the findDevice and openDevice rows treat as a box already in boot
        // mode.
        bus->devices = Devices({"wv3m0~"});
        // Only get info gets an answer, with family 0x81, which CheckBootloader accepts with last
        // page 29, so the open succeeds.
        bus->answer = [](const Bytes& w) { return w[0] == kCmdGetInfo ? InfoReply(1, 2, 0, 0x81) : Bytes{}; };
        QVERIFY(OpenDevice(*session));
        // Drops the open's own get-info request so that later comparisons of bus->writes see only
        // the command under test.
        bus->writes.clear();
    }

private slots:
    void init()
    {
        // Created and installed before the session exists, so nothing in the updater can reach a
        // backend left over from an earlier test.
        bus = std::make_shared<ScriptedBus>();
        usb::SetBackend(bus);
        // Constructor arguments are passed as given; the tests only rely on now() and advance().
        clock = std::make_unique<platform::FakeClock>(5000, 1);
        warnings = std::make_unique<WarningRecorder>();
        session = std::make_unique<UpdateSession>();
        // Both globals are cleared here because the updater code changes them and the rows check
        // their values afterwards.
        UpdateOk = 0;
        AppModeFound = 0;
    }
    void cleanup()
    {
        // Detaches the backend before the bus pointer is replaced; the session is not reset here
        // because init makes a new one.
        usb::SetBackend(nullptr);
        warnings.reset();
        clock.reset();
    }

    void bootModeRequestBytes()
    {
        const BootModeRequest request = BuildBootModeRequest();
        // Compares through begin and end so any container type BuildBootModeRequest returns can be
        // checked against the byte vector.
        QCOMPARE(Bytes(request.begin(), request.end()), kBootModeRequest);
    }

    void findDevice_data()
    {
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<bool>("countFails");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("updateOk");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("requestSent");
        QTest::addColumn<QString>("output");

        // The test sets UpdateOk to 1 first, so a 0 in this column shows that FindDevice cleared
        // it.
        QTest::newRow("no device") << QStringList{} << false << false << false << 0
                                   << QStringList{"Error finding the selected device!"} << false << QString("");
        QTest::newRow("count fails") << QStringList{"wv3m0~"} << true << false << false << 0
                                     << QStringList{"Device not found!"} << false << QString("");
        // A device already in boot mode leaves UpdateOk at 1 and sends nothing.
        QTest::newRow("bootloader") << QStringList{"wv3m0~"} << false << false << true << 1 << QStringList{} << false << QString("Device is in bootmode\n");
        // An application-mode box with serial "3959" gets the boot-mode request and reports
        // success while UpdateOk drops to 0.
        QTest::newRow("application") << QStringList{"3959"} << false << false << true << 0 << QStringList{} << true << QString("Boot mode request sent\n");
        // A foreign serial listed first makes the search fail even though "3959" follows it; the
        // row expects the version line shown.
        QTest::newRow("foreign first") << QStringList{"ABC1", "3959"} << false << false << false << 0
                                       << QStringList{"Firmware version is not correct!"} << false << QString("Application Firmware  Version: 3959\n");
        QTest::newRow("other boot-mode device") << QStringList{"xx~", "wv3m0~"} << false << false << false << 0
                                                << QStringList{"Firmware version is not correct!"} << false << QString("Application Firmware  Version: 3959\n");
        // "39590" is refused, so the serial has to match in full, not just begin with "3959".
        QTest::newRow("serial one longer") << QStringList{"39590"} << false << false << false << 0
                                           << QStringList{"Firmware version is not correct!"} << false << QString("Application Firmware  Version: 3959\n");
        // An unreadable serial is skipped and the search goes on to the next device.
        QTest::newRow("unreadable then bootloader") << QStringList{"!", "wv3m0~"} << false << false << true << 1
                                                    << QStringList{} << false << QString("Device is in bootmode\n");
        QTest::newRow("none readable") << QStringList{"!", "!"} << false << false << false << 0
                                       << QStringList{"Error finding the selected device!"} << false << QString("");
        // The request cannot be sent because the open fails, yet FindDevice still returns true
        // with one warning.
        QTest::newRow("application, open fails") << QStringList{"3959"} << false << true << true << 0
                                                 << QStringList{"Unable to open handle to device!"} << false << QString("1 0 ");
    }
    void findDevice()
    {
        QFETCH(QStringList, serials);
        QFETCH(bool, countFails);
        QFETCH(bool, openFails);
        bus->devices = Devices(serials);
        bus->countFails = countFails;
        bus->openFails = openFails;
        // Preset to 1 so each row can show whether FindDevice keeps it or clears it.
        UpdateOk = 1;

        bool result = false;
        const QString output = StdoutOf([&] { result = FindDevice(*session); });
        QTEST(result, "result");
        QTEST(output, "output");
        QTEST(int(UpdateOk), "updateOk");
        QTEST(warnings->texts(), "messages");
        QTEST(Sent(*bus, kBootModeRequest), "requestSent");
        // In every row each handle the search opened has been closed again.
        QCOMPARE(bus->closed, bus->opened);
        // FindDevice never leaves the session holding a handle, whatever the outcome.
        QCOMPARE(session->handle, kUsbInvalidHandle);
    }

    void openDevice_data()
    {
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("appModeFound");
        QTest::addColumn<int>("openedIndex");  // -1: nothing left open
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("output");

        // Get info answers 1.2, which the open prints; AppModeFound falls from its preset 1 to 0.
        QTest::newRow("bootloader") << QStringList{"wv3m0~"} << "" << 0x81 << true << 0 << 0 << QStringList{} << QString("Application Version: 1.2\n");
        // An application-mode box is opened and kept without printing anything, and AppModeFound
        // stays at 1.
        QTest::newRow("application") << QStringList{"3959"} << "" << 0x81 << true << 1 << 0 << QStringList{} << QString("");
        // The first boot-mode device "xx~" is passed over and the second is opened, so index 1
        // stays open; family 0x83 is accepted.
        QTest::newRow("passes another boot-mode device") << QStringList{"xx~", "wv3m0~"} << "" << 0x83 << true << 0
                                                         << 1 << QStringList{} << QString("Application Version: 1.2\n");
        // A foreign application serial ahead of the bootloader stops the open without any warning.
        QTest::newRow("foreign application first") << QStringList{"ABC1", "wv3m0~"} << "" << 0x81 << false << 0 << -1
                                                   << QStringList{} << QString("");
        QTest::newRow("unreadable serial") << QStringList{"!", "wv3m0~"} << "" << 0x81 << false << 0 << -1
                                           << QStringList{"Error retrieving serial string!"} << QString("");
        QTest::newRow("no match") << QStringList{"xx~"} << "" << 0x81 << false << 0 << -1
                                  << QStringList{"Error finding selected device!"} << QString("1 1 ");
        // A failing count gives two warnings, the count error followed by the general search
        // failure.
        QTest::newRow("count fails") << QStringList{"wv3m0~"} << "count" << 0x81 << false << 0 << -1
                                     << QStringList{"Error checking number of devices!",
                                                    "Error finding selected device!"} << QString("0 0 ");
        QTest::newRow("no product string") << QStringList{"wv3m0~"} << "product" << 0x81 << false << 0 << -1
                                           << QStringList{"Unable to retrive product string!"} << QString("1 1 ");
        QTest::newRow("open fails") << QStringList{"wv3m0~"} << "open" << 0x81 << false << 0 << -1
                                    << QStringList{"Unable to open handle to device!"} << QString("1 1 ");
        QTest::newRow("flush fails") << QStringList{"wv3m0~"} << "flush" << 0x81 << false << 0 << -1
                                     << QStringList{"Unable to flush device bufers!"} << QString("1 1 ");
        // When the flush fails and the close fails too, both warnings are raised, in that order.
        QTest::newRow("close fails too") << QStringList{"wv3m0~"} << "flush close" << 0x81 << false << 0 << -1
                                         << QStringList{"Unable to flush device bufers!",
                                                        "Unable to close device handle!"} << QString("1 1 ");
        // A get info with no reply raises a version error and a device-info error, and the handle
        // is closed.
        QTest::newRow("info silent") << QStringList{"wv3m0~"} << "info" << 0x81 << false << 0 << -1
                                     << QStringList{"Error reading device bootloader version",
                                                    "Failed to read device info!"} << QString("1 1 ");
        // The version line is printed before the family check refuses 0x87 and closes the device.
        QTest::newRow("family 0x87") << QStringList{"wv3m0~"} << "" << 0x87 << false << 0 << -1
                                     << QStringList{kIncompatible, "Failed to read device info!"} << QString("Application Version: 1.2\n1 1 ");
    }
    void openDevice()
    {
        QFETCH(QStringList, serials);
        QFETCH(QString, failure);
        QFETCH(int, family);
        bus->devices = Devices(serials);
        // Failure flags are chosen by substring, so "flush close" sets both the flush and the
        // close failures.
        bus->countFails = failure.contains("count");
        // Only the last device loses its product string, which is the one the open reaches.
        bus->devices.back().hasProduct = !failure.contains("product");
        bus->openFails = failure.contains("open");
        bus->flushFails = failure.contains("flush");
        bus->closeFails = failure.contains("close");
        const bool silent = failure.contains("info");
        bus->answer = [=](const Bytes& w) {
            // When silent, every request gets an empty reply, so get info finds nothing to read.
            return w[0] == kCmdGetInfo && !silent ? InfoReply(1, 2, 0x1234, uint8_t(family)) : Bytes{};
        };
        // Preset to 1 so the rows can tell whether finding a bootloader cleared it.
        AppModeFound = 1;

        bool result = false;
        const QString output = StdoutOf([&] { result = OpenDevice(*session); });
        QTEST(result, "result");
        QTEST(output, "output");
        QTEST(int(AppModeFound), "appModeFound");
        QTEST(warnings->texts(), "messages");
        QFETCH(int, openedIndex);
        const bool leftOpen = session->handle != kUsbInvalidHandle;
        // A valid handle must remain exactly when the row names an index; in that case it must be
        // the device the bus opened last.
        QCOMPARE(leftOpen, openedIndex >= 0);
        if (leftOpen) QCOMPARE(int(*bus->openIndex), openedIndex);
        else QCOMPARE(bus->closed, bus->opened);
        // Every row expects this serial in bootSerial, including the rows whose devices never
        // carry it.
        QCOMPARE(session->bootSerial, std::string("wv3m0~"));
    }

    // The bootloader that the open stopped at must not stay open.
    void enterBootModeClosesBootloader()
    {
        bus->devices = Devices({"wv3m0~"});
        bus->answer = [](const Bytes&) { return InfoReply(1, 2, 0, 0x81); };
        // Finding a box already in boot mode makes EnterBootMode return false after one open and
        // one close, with no request sent.
        QVERIFY(!EnterBootMode(*session));
        QCOMPARE(bus->opened, 1);
        QCOMPARE(bus->closed, 1);
        QCOMPARE(session->handle, kUsbInvalidHandle);
        QVERIFY(!Sent(*bus, kBootModeRequest));
    }

    void checkBootloaderFamilies_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("lastPage");  // 0: refused
        QTest::newRow("0x80") << 0x80 << 0;
        // Last application page per family: 0x81 and 0x82 give 29, 0x83 and 0x85 give 62, 0x84 and
        // 0x86 give 124.
        QTest::newRow("0x81") << 0x81 << 29;
        QTest::newRow("0x82") << 0x82 << 29;
        QTest::newRow("0x83") << 0x83 << 62;
        QTest::newRow("0x84") << 0x84 << 124;
        QTest::newRow("0x85") << 0x85 << 62;
        QTest::newRow("0x86") << 0x86 << 124;
        QTest::newRow("0x87") << 0x87 << 0;
    }
    void checkBootloaderFamilies()
    {
        QFETCH(int, family);
        QFETCH(int, lastPage);
        openBootloader();
        bus->answer = [=](const Bytes&) { return InfoReply(3, 4, 0xBEEF, uint8_t(family)); };
        // Zeroed first so a refused family can be seen leaving lastAppPage untouched.
        session->lastAppPage = 0;
        QCOMPARE(CheckBootloader(*session), lastPage != 0);
        QCOMPARE(int(session->lastAppPage), lastPage);
        QCOMPARE(warnings->texts(), lastPage ? QStringList{} : QStringList{kIncompatible});
        // The version and signature are stored even when the family is refused.
        QCOMPARE(int(session->info.appVersionMajor), 3);
        QCOMPARE(int(session->info.appVersionMinor), 4);
        QCOMPARE(int(session->info.signature), 0xBEEF);
        // Get info is a single write of the byte 0x00.
        QCOMPARE(bus->writes, std::vector<Bytes>{Bytes{0x00}});
    }

    void getInfoFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("closed handle") << "closed" << QStringList{"Invalid Device Handle"};
        QTest::newRow("write fails") << "write" << QStringList{"Error Sending Code"};
        // A reply one byte short fails without raising any warning.
        QTest::newRow("eight bytes") << "short" << QStringList{};
        // A single failing queue check also fails silently.
        QTest::newRow("queue check fails") << "check" << QStringList{};
        QTest::newRow("read fails") << "read" << QStringList{"Error Reading Data"};
    }
    void getInfoFailures()
    {
        QFETCH(QString, failure);
        openBootloader();
        // Copied before the call so the rows can show that a failed get info leaves the stored
        // info unchanged.
        const BootloaderInfo before = session->info;
        bus->answer = [=](const Bytes&) {
            Bytes reply = InfoReply(9, 9, 0x9999, 0x84);
            if (failure == "short") reply.pop_back();
            return reply;
        };
        // The invalid handle is caught before anything is written.
        if (failure == "closed") session->handle = kUsbInvalidHandle;
        bus->writeFails = failure == "write";
        bus->failingChecks = failure == "check" ? 1 : 0;
        bus->readFails = failure == "read";

        // Every row fails, but only a closed handle, a failed write or a failed read is reported.
        QVERIFY(!GetBootloaderInfo(*session));
        QTEST(warnings->texts(), "messages");
        QCOMPARE(int(session->info.familyCode), int(before.familyCode));
        QCOMPARE(int(session->info.signature), int(before.signature));
        // Get info stops at the first failing check.
        if (failure == "check") QCOMPARE(bus->failingChecks, 0);
    }

    // Every command but get info: the status byte decides, a missing one
    // counts as good.
    void commandReplies_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("result");
        // Five commands times five replies gives 25 rows.
        const QStringList commands{"select", "erase", "keys", "signature", "write page"};
        // A missing reply counts as success; a status of 01, a failed read or a failed queue check
        // counts as failure.
        const struct { const char* reply; bool result; } replies[] = {
            {"status 00", true}, {"status 01", false}, {"missing", true}, {"read fails", false},
            {"check fails", false}};
        for (const QString& command : commands)
            for (const auto& r : replies)
                QTest::newRow(qPrintable(command + ", " + r.reply)) << command << QString(r.reply) << r.result;
    }
    void commandReplies()
    {
        QFETCH(QString, command);
        QFETCH(QString, reply);
        openBootloader();
        // Request opcodes: select 0x01, erase 0x02, write page 0x03, keys 0x06, signature 0x07.
        const std::map<QString, uint8_t> opcodes{
            {"select", 0x01}, {"erase", 0x02}, {"keys", 0x06}, {"signature", 0x07}, {"write page", 0x03}};
        const uint8_t target = opcodes.at(command);
        // Only the command's own request gets the reply of the row; the
        // requests before it are answered 00.
        ScriptedBus* device = bus.get();
        bus->answer = [=](const Bytes& w) -> Bytes {
            uint8_t status = 0x00;
            if (w[0] == target) {
                if (reply == "missing" || reply == "check fails") {
                    // The failure flags are set only when the target request is written, so the
                    // requests before it, such as the select ahead of an erase, still get good
                    // checks and reads.
                    device->failingChecks = reply == "check fails" ? -1 : 0;
                    return {};
                }
                device->readFails = reply == "read fails";
                if (reply == "status 01") status = 0x01;
            }
            // Each write-half reply carries two status bytes; the second half adds the CRC high
            // byte first, so 0xAB, 0xCD comes back as 0xABCD.
            if (w[0] == kCmdWriteHalf) return w[1] == 1 ? Bytes{status, status, 0xAB, 0xCD} : Bytes{status, status};
            return {status};
        };

        std::vector<uint8_t> image(kImageSize);
        // Wraps modulo 256, so the byte at 12 * 512 = 6144 is 43008 mod 256 = 0 and the next is 7,
        // which makes a misplaced half show up.
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7);
        std::optional<uint16_t> crc;
        bool result = false;
        std::vector<Bytes> expected;
        if (command == "select") {
            result = SelectFlashPage(*session, 12);
            expected = {{0x01, 12}};
        } else if (command == "erase") {
            result = ErasePage(*session, 12);
            // An erase selects its page first, so two writes go out.
            expected = {{0x01, 12}, {0x02}};
        } else if (command == "keys") {
            result = SetFlashKeys(*session, 0xA5, 0xF1);
            expected = {{0x06, 0xA5, 0xF1}};
        } else if (command == "signature") {
            result = WriteValidationSignature(*session);
            expected = {{0x07, 0xC3, 0x5A}};
        } else {
            result = WritePage(*session, image.data(), 12, &crc);
            Bytes half0{0x03, 0x00}, half1{0x03, 0x01};
            half0.insert(half0.end(), image.begin() + 12 * 512, image.begin() + 12 * 512 + 256);
            half1.insert(half1.end(), image.begin() + 12 * 512 + 256, image.begin() + 13 * 512);
            // Write page is select, erase, then the first and second 256 bytes of page 12, each
            // sent after the opcode and a half index.
            expected = {{0x01, 12}, {0x02}, half0, half1};
            // A bad status stops the page; a failing check lets the second half go.
            if (reply == "status 01" || reply == "read fails") expected.pop_back();
            // The CRC is reported only when every status reads 00; a missing status gives no CRC.
            QCOMPARE(crc, reply == "status 00" ? std::optional<uint16_t>(0xABCD) : std::nullopt);
        }
        QTEST(result, "result");
        QCOMPARE(bus->writes, expected);
        // No row raises a warning, including the ones that fail.
        QCOMPARE(warnings->texts(), QStringList{});
    }

    // Each write here takes 60 ms; a silent device then costs 100 ms of
    // polling counted from the end of the write, per write.
    void replyWaitsRunFromTheWrite_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("writes");
        // Each row lists how many writes its command makes; erase also selects, and write page
        // makes four writes.
        QTest::newRow("get info") << "info" << 1;
        QTest::newRow("select") << "select" << 1;
        QTest::newRow("erase") << "erase" << 2;
        QTest::newRow("keys") << "keys" << 1;
        QTest::newRow("signature") << "signature" << 1;
        QTest::newRow("write page") << "write page" << 4;
        QTest::newRow("boot request") << "boot request" << 1;
    }
    void replyWaitsRunFromTheWrite()
    {
        QFETCH(QString, command);
        QFETCH(int, writes);
        openBootloader();
        platform::FakeClock* fake = clock.get();
        // Each write costs 60 ms and gets no reply, so every command has to poll until it gives
        // up.
        bus->answer = [=](const Bytes&) {
            fake->advance(60);
            return Bytes{};
        };
        std::vector<uint8_t> image(kImageSize, 0x00);
        std::optional<uint16_t> crc;
        const uint32_t before = clock->now();
        // Only get info fails on a silent device; the other commands treat a missing reply as
        // good.
        if (command == "info") QVERIFY(!GetBootloaderInfo(*session));
        if (command == "select") QVERIFY(SelectFlashPage(*session, 10));
        if (command == "erase") QVERIFY(ErasePage(*session, 10));
        if (command == "keys") QVERIFY(SetFlashKeys(*session, 0xA5, 0xF1));
        if (command == "signature") QVERIFY(WriteValidationSignature(*session));
        if (command == "write page") QVERIFY(WritePage(*session, image.data(), 10, &crc));
        if (command == "boot request") QVERIFY(SendBootRequest(*session, BuildBootModeRequest()));
        const uint32_t elapsed = clock->now() - before;
        QCOMPARE(int(bus->writes.size()), writes);
        // 60 ms for the write plus 100 ms of polling makes 160 ms per write, with up to 5 ms of
        // slack; write page therefore lands between 640 and 660.
        QVERIFY2(elapsed >= uint32_t(writes) * 160 && elapsed <= uint32_t(writes) * 165,
                 qPrintable(QString::number(elapsed)));
    }

    void writePageHalfStatusMissing()
    {
        openBootloader();
        // The first half answers nothing, the second both statuses and its CRC.
        bus->answer = [](const Bytes& w) -> Bytes {
            // Every request other than a write half gets a good status.
            if (w[0] != kCmdWriteHalf) return {0x00};
            return w[1] == 0 ? Bytes{} : Bytes{0x00, 0x00, 0x12, 0x34};
        };
        std::vector<uint8_t> image(kImageSize, 0x5A);
        std::optional<uint16_t> crc;
        // A first half that answers nothing does not stop the page, and the CRC comes from the
        // second half.
        QVERIFY(WritePage(*session, image.data(), 10, &crc));
        QCOMPARE(crc, std::optional<uint16_t>(0x1234));
        QCOMPARE(bus->writes.size(), size_t(4));
    }

    void startCommand()
    {
        openBootloader();
        bus->answer = [](const Bytes&) { return Bytes{}; };
        QVERIFY(StartApplication(*session));
        // Start is the single byte 0x05 and succeeds with no reply.
        QCOMPARE(bus->writes, std::vector<Bytes>{Bytes{0x05}});
        session->handle = kUsbInvalidHandle;
        // With an invalid handle the command fails.
        QVERIFY(!StartApplication(*session));
    }

    void sendBootRequest_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("result");
        // Number of "Error Checking Queue" warnings the row expects.
        QTest::addColumn<int>("messages");
        QTest::newRow("answered") << "answer" << true << 0;
        QTest::newRow("silent") << "silent" << true << 0;
        QTest::newRow("write fails") << "write" << false << 0;
        // Two failing queue checks make the request fail with one warning each.
        QTest::newRow("two failing checks") << "checks" << false << 2;
    }
    void sendBootRequest()
    {
        QFETCH(QString, scenario);
        // An application-mode serial, so the open keeps the handle and the request can be sent on
        // it.
        bus->devices = Devices({"3959"});
        QVERIFY(OpenDevice(*session));
        bus->answer = [=](const Bytes&) { return scenario == "answer" ? Bytes{0x00} : Bytes{}; };
        bus->writeFails = scenario == "write";
        bus->failingChecks = scenario == "checks" ? 2 : 0;
        // Taken after the open so the later counts include only the checks made by
        // SendBootRequest.
        const int checksBefore = bus->checks;
        QTEST(SendBootRequest(*session, BuildBootModeRequest()), "result");
        QFETCH(int, messages);
        // Builds a list holding messages copies of the same warning text.
        QCOMPARE(warnings->texts(), QStringList(QVector<QString>(messages, "Error Checking Queue").toList()));
        // A failed write stops before any queue check is made.
        if (scenario == "write") QCOMPARE(bus->checks, checksBefore);
        // An answered request needs exactly one check.
        if (scenario == "answer") QCOMPARE(bus->checks, checksBefore + 1);
        // Nothing is read: the answer stays queued until the close.
        if (scenario == "silent") QVERIFY(bus->checks - checksBefore >= 90);
    }
};

// Builds a main function that runs the test slots without creating a GUI application object.
QTEST_GUILESS_MAIN(BootloaderLinkTest)
#include "test_bootloader_link.moc"
