// libFuzzer harness for the configuration import as a whole: the input is
// the file that Config, Import opens, read by the real window (offscreen)
// on the in-process simulated box, every per-key action included. The window
// starts once; before each input the box goes back to its demo state and a
// poll tick brings the settings controls and the mirror back to it. The fake
// clock makes the 100 ms pause per line free.
//
// What an import must do against a box that answers everything: send only
// requests the box takes, never show a box of its own, and end with
// "Import done" (or, for a file without a settings line, say that nothing
// was imported and send nothing) and the poll timer running.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTimerEvent>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "boxsim/demo_state.h"
#include "boxsim/inprocess_box.h"
#include "devicelink/device_requests.h"
#include "mainwindow/config_file.h"
#include "mainwindow/poll_timer.h"
#include "mainwindow/prompt.h"
#include "platform/desktop.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "tests/mainwindow/recording_window.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = QString()) {
    std::fprintf(stderr, "fuzz_config_import: %s %s\n", what, qPrintable(detail));
    std::abort();
}

class FilePrompt : public Prompt {
public:
    explicit FilePrompt(QString name) : name_(std::move(name)) {}

    QMessageBox::StandardButton message(QWidget*, PromptKind, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        Fail("a box during the import:", title + QStringLiteral(": ") + text);
    }
    QMessageBox::StandardButton detailedQuestion(QWidget*, const QString& title, const QString& text,
                                                 const QString&) override {
        Fail("a question during the import:", title + QStringLiteral(": ") + text);
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return name_; }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
        Fail("a save dialog during the import:", caption);
    }

private:
    QString name_;
};

struct Setup {
    platform::FakeClock clock;
    std::shared_ptr<usb::InProcessBus> bus = usb::UseInProcessBus();
    std::shared_ptr<boxsim::InProcessBox> device = std::make_shared<boxsim::InProcessBox>();
    QString fileName;
    std::unique_ptr<FilePrompt> prompt;
    std::unique_ptr<RecordingWindow> window;

    Setup() {
        fileName = QDir::temp().filePath(QStringLiteral("quelta-fuzz-import-%1.txt").arg(QCoreApplication::applicationPid()));
        prompt = std::make_unique<FilePrompt>(fileName);
        SetWindowPrompt(prompt.get());
        platform::SetOwnerlessWarning([](const std::string& text) {
            Fail("an owner-less warning:", QString::fromStdString(text));
        });
        bus->attach(device);
        window = std::make_unique<RecordingWindow>();
        if (DeviceReady != 1)
            Fail("the window did not start on the box");
    }

    boxsim::Box& box() { return device->box(); }

    void resetBox() {
        boxsim::Box& b = box();
        b.state() = boxsim::DemoState();
        b.firmware() = boxsim::AppFirmware(&b.state());
        b.faults().clear();
        // The controls and the mirror follow the box, as after any tick.
        QTimerEvent tick(PollTimerId);
        QCoreApplication::sendEvent(window.get(), &tick);
        b.log().clear();
        window->messages.clear();
    }
};

Setup* setup = nullptr;

}  // namespace

// Fontconfig's caches, kept by Qt until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's tests never reach real USB; the in-process bus is chosen below.
    qputenv("QUELTA_USB_IDS", "");
    new QApplication(*argc, *argv);
    setup = new Setup;
    std::atexit([] { QFile::remove(setup->fileName); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setup->resetBox();
    {
        QFile file(setup->fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            Fail("cannot write", setup->fileName);
    }

    QMetaObject::invokeMethod(setup->window.get(), "LoadParvelinEpStateFromFile");

    // "Import done" when a settings line acted, which it says first; else a
    // file that holds none says so, and sends nothing.
    const QList<Message>& messages = setup->window->messages;
    const bool acted = messages.contains(Message(QStringLiteral("Import in progress"), 4000));
    const Message last = size > size_t(config::kMaxFileSize)
                             ? Message(QStringLiteral("Not a configuration file: larger than 1 MiB"), 4000)
                         : acted ? Message(QStringLiteral("Import done"), 4000)
                                 : Message(QStringLiteral("Nothing imported: no settings in the file"), 4000);
    if (messages.isEmpty() || messages.last() != last) {
        QStringList shown;
        for (const Message& message : messages)
            shown << message.first;
        Fail(qPrintable(QStringLiteral("the import did not end with \"%1\":").arg(last.first)),
             shown.join(QLatin1String(" | ")));
    }
    if (!acted && !setup->box().log().entries().empty())
        Fail("a file with no settings line sent requests");
    if (PollTimerRunning != 1)
        Fail("the poll timer stays stopped after the import");
    for (const boxsim::LogEntry& entry : setup->box().log().entries()) {
        // The box answers every request it takes; a refused one gets nothing.
        if (entry.reply.empty())
            Fail("the box refused a request:", QString::fromStdString(boxsim::FormatLogLine(entry) + " " + entry.note));
    }
    // Only after the checks: the window's own 2 s poll, due by now on a slow
    // run, would add its requests to the import's.
    QCoreApplication::processEvents();
    return 0;
}
