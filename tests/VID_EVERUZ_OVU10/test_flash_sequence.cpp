// The version questions, the flash sequence and the whole update run,
// against the simulated box on the in-process bus and the fake clock.
#include <QtTest>

#include <memory>

#include "boxsim/inprocess_box.h"
#include "bootloader_commands.h"
#include "device_search.h"
#include "flash_sequence.h"
#include "image_load.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "question.h"
#include "stdout_capture.h"
#include "update_run.h"
#include "warning_recorder.h"

using namespace updater;
using boxsim::Bootloader;

using Question = QPair<QString, QString>;

namespace {

// Caption and text of the question asked when the image carries version FF.FF; the data rows show
// it is asked whatever the box reports, even FF.FF.
const Question kNoVersion{" ", "Error Getting Data From Hex File"};
// Asked only when the image's version is below the box's and the box does not report FF.FF; rows
// "image older" and "minor byte below" raise it, while "box at FFFF" does not.
const Question kOlder{"Warning!!",
                      "It appears that you are trying to update a newer version of the firmware with an older "
                      "version.\nAre you sure you want to replace device firmware version?"};
// What the run prints to standard output while it asks kNoVersion; versionQuestions compares it
// through StdoutOf.
const char kNoVersionOut[] = "It appears that the hex file you are trying to download does not have a valid version "
                            "number.\nAre you sure you want to proceed?";
// Here %1 is the box's version and %2 the image's: the row with image 0x0105 and box 0x0106 gives
// arg("1.6", "1.5"), and minors print in decimal, so 0x00FF shows as "0.255".
const char kOlderOut[] = "It appears that you are trying to update a newer version of the firmware with an older "
                         "version.\nAre you sure you want to replace device firmware version %1 with %2?";
// The closing warning after any failed flash step; each fault row ends with it.
const char kFailed[] = "Failed to Load Image Properly\nPlease Check Settings and Try Again";

// The pages that the carried image writes, and the page it leaves alone.
const QList<int> kImagePages{10, 11, 12, 13, 29};
// Page 20 lies between the image's page 13 and page 29, so every test expects it to keep kOldByte.
constexpr int kUntouchedPage = 20;
// This differs from the erased value 0xFF, so pageState can tell "old" apart from "erased".
constexpr uint8_t kOldByte = 0x11;

// The answers of the user, in order; records every question.
struct ScriptedQuestions {
    // Every (caption, text) pair, in the order the run asked them.
    QList<Question> asked;
    // Answers are consumed from the front; once the list is empty, every further question gets
    // false, which is No.
    QList<bool> answers;
    ScriptedQuestions()
    {
        // This replaces the one global question hook, so only one ScriptedQuestions should be
        // alive at a time.
        SetQuestion([this](const std::string& caption, const std::string& text) {
            asked << Question(QString::fromStdString(caption), QString::fromStdString(text));
            return answers.isEmpty() ? false : answers.takeFirst();
        });
    }
    // Clearing the hook here stops later code from calling a lambda whose captured this has
    // already been destroyed.
    ~ScriptedQuestions() { SetQuestion(nullptr); }
};

// Renders each logged request as its opcode in hex and appends its operands: one byte for 0x01 and
// 0x03, two for 0x06 and 0x07, none for any other opcode.
QString Commands(const boxsim::RequestLog& log)
{
    QStringList lines;
    for (const auto& entry : log.entries()) {
        const auto& r = entry.request;
        QString line = QString::asprintf("%02X", r[0]);
        // For example, the request {0x01, 0x0A, ...} becomes "01 0A", and {0x03, 0x00, ...}
        // becomes "03 00".
        if (r[0] == 0x01 || r[0] == 0x03) line += QString::asprintf(" %02X", r[1]);
        if (r[0] == 0x06 || r[0] == 0x07) line += QString::asprintf(" %02X %02X", r[1], r[2]);
        lines << line;
    }
    // Joining with ", " lets a test check the whole command order with a single string comparison.
    return lines.join(", ");
}

}  // namespace

class FlashSequenceTest : public QObject {
    Q_OBJECT

private:
    // A fresh clock in each test, so slept() counts only that test's waits.
    std::unique_ptr<platform::FakeClock> clock;
    std::shared_ptr<usb::InProcessBus> bus;
    // The simulated box; its bootloader flash, request log and faults are what the tests inspect.
    std::shared_ptr<boxsim::InProcessBox> device;
    std::unique_ptr<WarningRecorder> warnings;
    // Holds the loaded image, the box info and the versions for the flash functions.
    std::unique_ptr<UpdateSession> session;

    boxsim::Box& box() { return device->box(); }
    Bootloader& loader() { return box().bootloader(); }
    // Pages are 512 bytes from the start of the bootloader's flash, so page 29 begins at byte
    // 14848.
    uint8_t* page(int n) { return loader().flash().data() + n * 512; }

    // An older firmware, 3.41 and validated, fills every application page.
    void flashOldFirmware()
    {
        // page(30) is the end pointer, so pages 10 through 29 are filled: 20 pages, 10240 bytes.
        std::fill(page(10), page(30), kOldByte);
        // These five tail bytes, 0x1FB to 0x1FF, are the ones pageIs skips; 0x1FC and 0x1FD hold
        // version 3.41, and the last two hold the signature that signature() reads as 0x5AC3.
        page(29)[0x1FB] = 0x81;
        page(29)[0x1FC] = 3;
        page(29)[0x1FD] = 41;
        page(29)[0x1FE] = 0x5A;
        page(29)[0x1FF] = 0xC3;
    }
    // The page's body: the identity and signature bytes are checked apart.
    bool pageIs(int n, const std::function<uint8_t(size_t)>& byte)
    {
        // Only bytes 0 to 0x1FA are compared, so a page whose tail holds a version or signature is
        // still judged by its body.
        for (size_t i = 0; i < 0x1FB; ++i)
            if (page(n)[i] != byte(i)) return false;
        return true;
    }
    QString pageState(int n)
    {
        // Compares against the image at the same absolute offset n * 512 + i, so loadCarriedImage
        // or openAndLoad must have run first.
        if (pageIs(n, [&](size_t i) { return session->image[n * 512 + i]; })) return "image";
        if (pageIs(n, [](size_t) { return 0xFF; })) return "erased";
        if (pageIs(n, [](size_t) { return kOldByte; })) return "old";
        // Anything else, such as a page that was partly written.
        return "mixed";
    }
    // Byte 0x1FE is the high byte and 0x1FF the low byte; an erased page gives 0xFFFF.
    uint16_t signature() { return uint16_t(page(29)[0x1FE] << 8 | page(29)[0x1FF]); }
    // The pages the run should write, for comparing the box's flash.
    void loadCarriedImage()
    {
        // The family code and last application page are taken from the simulator's constants
        // rather than from an opened device, because here the box is still running its
        // application.
        session->info.familyCode = Bootloader::kFamilyCode;
        session->lastAppPage = Bootloader::kLastAppPage;
        // UpdateOk is shared global state; each test sets it to 1 before a step that can clear it.
        UpdateOk = 1;
        LoadFirmwareImage(*session);
    }
    void openAndLoad()
    {
        // Opening reads the box's info into session->info; flashWritesExactlyTheImage relies on
        // this for version 3.41.
        QVERIFY(OpenDevice(*session));
        UpdateOk = 1;
        LoadFirmwareImage(*session);
        QCOMPARE(warnings->texts(), QStringList{});
        // Clearing the log makes Commands show only the requests that the flash sequence sends.
        box().log().clear();
    }

private slots:
    void init()
    {
        // Replaced in every test, so sleeps from one test never reach the next.
        clock = std::make_unique<platform::FakeClock>(1000, 1);
        // The in-process bus becomes the USB backend; cleanup removes it with SetBackend(nullptr).
        bus = usb::UseInProcessBus();
        device = std::make_shared<boxsim::InProcessBox>();
        bus->attach(device);
        warnings = std::make_unique<WarningRecorder>();
        session = std::make_unique<UpdateSession>();
        // Every test starts with firmware 3.41, validated, in pages 10 to 29.
        flashOldFirmware();
    }
    void cleanup()
    {
        usb::SetBackend(nullptr);
        warnings.reset();
        clock.reset();
    }

    void versionQuestions_data()
    {
        // For example, 0x0106 is version 1.6 and 0xFFFF is FF.FF.
        QTest::addColumn<int>("image");  // major * 256 + minor
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QList<Question>>("asked");
        QTest::addColumn<QString>("output");
        const struct {
            const char* name;
            int image, box;
            QList<Question> asked;
            QString output;
        } rows[] = {
            {"image FF.FF", 0xFFFF, 0x0106, {kNoVersion}, kNoVersionOut},
            {"image FF.FF, box FF.FF", 0xFFFF, 0xFFFF, {kNoVersion}, kNoVersionOut},
            {"image older", 0x0105, 0x0106, {kOlder}, QString(kOlderOut).arg("1.6", "1.5")},
            {"minor byte below", 0x00FF, 0x0100, {kOlder}, QString(kOlderOut).arg("1.0", "0.255")},
            {"equal", 0x0106, 0x0106, {}, ""},
            {"newer", 0x0107, 0x0106, {}, ""},
            {"box at FFFF", 0x0105, 0xFFFF, {}, ""},
        };
        // Each row runs twice, once answered Yes and once No: 14 rows in all.
        for (const auto& r : rows)
            for (bool yes : {true, false})
                QTest::newRow(qPrintable(QString(r.name) + (yes ? ", Yes" : ", No")))
                    << r.image << r.box << yes << r.asked << r.output;
    }
    // With no box open the flash fails at once, which shows whether it ran.
    void versionQuestions()
    {
        QFETCH(int, image);
        QFETCH(int, box);
        QFETCH(bool, yes);
        QFETCH(QList<Question>, asked);
        ScriptedQuestions questions;
        questions.answers = {yes};
        // Splits the packed value into its bytes: 0x0105 gives major 1 and minor 5.
        session->imageVersionMajor = uint8_t(image >> 8);
        session->imageVersionMinor = uint8_t(image);
        session->info.appVersionMajor = uint8_t(box >> 8);
        session->info.appVersionMinor = uint8_t(box);
        UpdateOk = 1;
        // StdoutOf returns everything ConfirmAndFlash printed while it ran.
        const QString output = StdoutOf([&] { ConfirmAndFlash(*session); });
        QCOMPARE(questions.asked, asked);
        QTEST(output, "output");
        // The flash runs when no question is asked or the answer is Yes; with no device open it
        // fails at its first step, the keys. UpdateOk ends at 0 either way.
        const bool flashed = asked.isEmpty() || yes;
        QCOMPARE(warnings->texts(), flashed ? (QStringList{"Error setting Flash key codes", kFailed}) : QStringList{});
        QCOMPARE(int(UpdateOk), 0);
    }

    void flashWritesExactlyTheImage()
    {
        // The box starts in its bootloader, so OpenDevice reaches the bootloader directly.
        box().runBootloader();
        openAndLoad();
        // The box reports the 3.41 written by flashOldFirmware; the carried image is newer, so no
        // question is asked.
        QCOMPARE(int(session->info.appVersionMajor), 3);
        QCOMPARE(int(session->info.appVersionMinor), 41);
        ScriptedQuestions questions;
        ConfirmAndFlash(*session);
        QCOMPARE(questions.asked, QList<Question>{});
        QCOMPARE(warnings->texts(), QStringList{"Successfully Loaded Image"});
        QCOMPARE(int(UpdateOk), 1);
        for (int n : kImagePages) QCOMPARE(pageState(n), QString("image"));
        QCOMPARE(pageState(kUntouchedPage), QString("old"));
        // The old signature is restored only because the run writes it again at the end.
        QCOMPARE(signature(), uint16_t(0x5AC3));
        QVERIFY(!loader().keysSet());
        // The fault table maps 06 to the keys, 02 to an erase, 03 to a write, 07 to the signature
        // and 00 to the info read. Signature page 0x1D (29) is erased first, then pages 0x0A to
        // 0x0D and 0x1D get their commands; the signature and the clearing of the keys come last.
        QCOMPARE(Commands(box().log()),
                 QString("06 A5 F1, 01 1D, 02, "
                         "01 0A, 02, 03 00, 03 01, 01 0B, 02, 03 00, 03 01, 01 0C, 02, 03 00, 03 01, "
                         "01 0D, 02, 03 00, 03 01, 01 1D, 02, 03 00, 03 01, "
                         "07 C3 5A, 00, 06 00 00"));
    }

    // Each row names where the fault lands and what page 10, page 29, the signature and the keys
    // show afterwards.
    void faultAtEachStep_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("page10");
        QTest::addColumn<QString>("page29");
        QTest::addColumn<int>("signature");
        QTest::addColumn<bool>("keysSet");
        // Nothing was touched, and the keys were never set.
        QTest::newRow("keys refused") << "status 06" << QStringList{"Error setting Flash key codes", kFailed} << "old" << "old" << 0x5AC3
                                      << false;
        // The keys stay set, but nothing was erased.
        QTest::newRow("signature page erase refused") << "status 02" << QStringList{"Error erasing Validation Signature page", kFailed}
                                                      << "old" << "old" << 0x5AC3 << true;
        // Page 29 was already erased, and page 10 is erased but not written, so the signature
        // reads 0xFFFF.
        QTest::newRow("page write refused") << "status 03" << QStringList{"Error Writing Page ", kFailed} << "erased" << "erased"
                                            << 0xFFFF << true;
        // Page 10 holds the image but the run stops at its CRC, before page 29 is written.
        QTest::newRow("wrong CRC") << "crc" << QStringList{"CRC Mismatch on Page ", kFailed} << "image" << "erased" << 0xFFFF << true;
        QTest::newRow("CRC never comes") << "silent 03" << QStringList{"CRC Mismatch on Page ", kFailed} << "image" << "erased" << 0xFFFF
                                         << true;
        QTest::newRow("signature refused") << "status 07" << QStringList{"Error writing Validation Signature", kFailed} << "image"
                                           << "image" << 0xFFFF << true;
        // The signature is in place, yet the read-back fails, which adds "Validation Signature
        // Mismatch".
        QTest::newRow("info silent after the signature") << "silent 00" << QStringList{"Error reading device bootloader version", "Validation Signature Mismatch", kFailed}
                                                         << "image" << "image" << 0x5AC3 << true;
        // The first 06, which sets the keys, succeeds; only the second, which clears them, is
        // refused.
        QTest::newRow("keys not cleared") << "status 06 second" << QStringList{"Error clearing Flash key codes", kFailed} << "image"
                                          << "image" << 0x5AC3 << true;
    }
    void faultAtEachStep()
    {
        QFETCH(QString, fault);
        box().runBootloader();
        openAndLoad();
        if (fault == "crc") {
            loader().spoilCrc(true);
        } else if (fault.startsWith("status")) {
            // Characters 7 and 8 hold the hex opcode: "status 06" gives 0x06.
            const uint8_t command = uint8_t(fault.mid(7, 2).toInt(nullptr, 16));
            // The last argument is 1 for rows ending in "second", so the first 06 passes and the
            // second one fails.
            loader().failStatus(command, 0x01, fault.endsWith("second") ? 1 : 0);
        } else {
            boxsim::Fault silent;
            silent.target.bootloader = true;
            // "silent " is also seven characters, so "silent 03" gives opcode 0x03 and "silent 00"
            // gives 0x00.
            silent.target.opcode = uint8_t(fault.mid(7, 2).toInt(nullptr, 16));
            silent.kind = boxsim::FaultKind::NoAnswer;
            box().faults().add(silent);
        }
        UpdateOk = 1;
        ConfirmAndFlash(*session);
        QTEST(warnings->texts(), "messages");
        QCOMPARE(int(UpdateOk), 0);
        QTEST(pageState(10), "page10");
        QTEST(pageState(29), "page29");
        // No fault ever reaches the page between the image's pages.
        QCOMPARE(pageState(kUntouchedPage), QString("old"));
        QTEST(int(signature()), "signature");
        QTEST(loader().keysSet(), "keysSet");
    }

    // From a box running its application to the new firmware, in one run.
    void wholeRun()
    {
        // The box begins in its application, so the image is loaded from the simulator's constants
        // before the run.
        loadCarriedImage();
        QList<QPair<int, QString>> lines;
        ScriptedQuestions questions;
        // The callback receives each painted line's y position and text.
        const int exitCode = UpdateThread(
            [&](int y, const std::string& text) { lines << qMakePair(y, QString::fromStdString(text)); });
        QCOMPARE(exitCode, 0);
        QCOMPARE(warnings->texts(), QStringList{"Successfully Loaded Image"});
        QCOMPARE(questions.asked, QList<Question>{});
        QCOMPARE(lines.value(2), qMakePair(10, QString("Firmware update ok           ")));
        QCOMPARE(lines.size(), 4);
        // The run's only sleep is the switch wait, done on the fake clock.
        QCOMPARE(clock->slept(), uint64_t(kSwitchWaitMs));
        for (int n : kImagePages) QCOMPARE(pageState(n), QString("image"));
        QCOMPARE(pageState(kUntouchedPage), QString("old"));
        QVERIFY(box().mode() == boxsim::Mode::Application);
        // Moving the fake clock past the box's leave and return times brings it back on the bus in
        // its application.
        clock->advance(box().timing().leaveAfterMs + box().timing().appReturnMs);
        std::string serial;
        QVERIFY(box().usbString(0, &serial));
        QCOMPARE(serial, std::string("3959"));
        // Reads the start of the box's state page 0 as a NUL-terminated Latin-1 string.
        const char* firmwareText = reinterpret_cast<const char*>(box().state().pages[0].data());
        QCOMPARE(QString::fromLatin1(firmwareText), QString("FW: 3.42"));
    }

    // The image is in; a start command that cannot be written does not undo that.
    void startCommandNotWritten()
    {
        boxsim::Fault refused;
        refused.target.bootloader = true;
        // Opcode 0x05 is the bootloader's start command; the fault makes its write fail.
        refused.target.opcode = 0x05;
        refused.kind = boxsim::FaultKind::FailedWrite;
        box().faults().add(refused);
        ScriptedQuestions questions;
        QList<QPair<int, QString>> lines;
        UpdateThread([&](int y, const std::string& text) { lines << qMakePair(y, QString::fromStdString(text)); });
        QCOMPARE(warnings->texts(), (QStringList{"Successfully Loaded Image", "Error Resetting Firmware"}));
        QCOMPARE(lines.value(2), qMakePair(10, QString("Firmware update ok           ")));
        QCOMPARE(lines.value(3), qMakePair(40, QString("You must power cycle your unit                       ")));
        // The start command never arrived, so the box stays in its bootloader.
        QVERIFY(box().mode() == boxsim::Mode::Bootloader);
    }

    void runEndsNotUpdated_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("page10");
        // The box takes 3000 ms to return to the bus, so the search after the run's wait does not
        // find it.
        QTest::newRow("slow return") << "slow" << QStringList{"Error finding the selected device!"} << "old";
        // Byte 0x1FD set to 50 makes the box report 3.50, newer than the image, so kOlder is asked
        // and answered No.
        QTest::newRow("No to the older image") << "newer box" << QStringList{} << "old";
        // The first page write is refused after page 10 has been erased.
        QTest::newRow("write refused") << "write" << QStringList{"Error Writing Page ", kFailed} << "erased";
    }
    void runEndsNotUpdated()
    {
        QFETCH(QString, scenario);
        loadCarriedImage();
        ScriptedQuestions questions;
        // One No for the one question the "newer box" case asks; the other scenarios ask nothing.
        questions.answers = {false};
        if (scenario == "slow") box().timing().bootReturnMs = 3000;
        if (scenario == "newer box") page(29)[0x1FD] = 50;
        if (scenario == "write") loader().failStatus(0x03, 0x01);
        QList<QPair<int, QString>> lines;
        UpdateThread([&](int y, const std::string& text) { lines << qMakePair(y, QString::fromStdString(text)); });
        QTEST(warnings->texts(), "messages");
        QCOMPARE(questions.asked, scenario == "newer box" ? QList<Question>{kOlder} : QList<Question>{});
        QCOMPARE(lines.value(2), qMakePair(10, QString("Firmware  not updated            ")));
        QCOMPARE(lines.value(3), qMakePair(40, QString("You must power cycle your unit                       ")));
        QTEST(pageState(10), "page10");
        // No start command went out.
        for (const auto& entry : box().log().entries()) QVERIFY(entry.request != std::vector<uint8_t>{0x05});
        // Not checked in the slow case, where the box had not come back during the run.
        if (scenario != "slow") QVERIFY(box().mode() == boxsim::Mode::Bootloader);
    }
};

QTEST_GUILESS_MAIN(FlashSequenceTest)
#include "test_flash_sequence.moc"
