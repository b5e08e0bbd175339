#pragma once
// The real MainWindow on the in-process bus with the simulated box attached,
// its combo boxes filled, every status message and prompt recorded, and the
// box's request log emptied: what a test sees is what the test itself caused.
#include <QButtonGroup>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QStringList>

#include <cstring>
#include <memory>
#include <string>

#include "boxsim/inprocess_box.h"
#include "devicelink/device_requests.h"
#include "ep_state.h"
#include "mainwindow.h"
#include "platform/desktop.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "prompt.h"
#include "vocabularies.h"

using Message = QPair<QString, int>;

class RecordingWindow : public MainWindow {
public:
    QList<Message> messages;
    void showStatusMessage(const QString& text, int milliseconds) override {
        messages.append({text, milliseconds});
        MainWindow::showStatusMessage(text, milliseconds);
    }
};

// No handler asks anything: every prompt is a fault.
class RecordingPrompt : public Prompt {
public:
    QStringList shown;
    QMessageBox::StandardButton message(QWidget*, PromptKind, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        shown << title + ": " + text;
        return QMessageBox::Ok;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override {
        shown << caption;
        return {};
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override {
        shown << caption;
        return {};
    }
};

struct WindowOnBox {
    platform::FakeClock clock;
    std::shared_ptr<usb::InProcessBus> bus = usb::UseInProcessBus();
    std::shared_ptr<boxsim::InProcessBox> device = std::make_shared<boxsim::InProcessBox>();
    RecordingPrompt prompt;
    QStringList warnings;
    std::unique_ptr<RecordingWindow> window;

    explicit WindowOnBox(uint8_t deviceReady) {
        DeviceReady = 0;
        std::memset(EpState, 0, kEpStateSize);
        SetWindowPrompt(&prompt);
        platform::SetOwnerlessWarning([this](const std::string& text) { warnings << QString::fromStdString(text); });
        bus->attach(device);
        window = std::make_unique<RecordingWindow>();
        // Start-up fills the boxes; where it has not (yet), fill them here in
        // its order, still before the device is ready.
        for (const vocab::ComboFill& fill : vocab::kComboFills) {
            QComboBox* box = find<QComboBox>(fill.box);
            if (box->count() == 0)
                box->addItems(*fill.items);
        }
        DeviceReady = deviceReady;
        forget();
    }
    ~WindowOnBox() {
        window.reset();
        DeviceReady = 0;
        SetWindowPrompt(nullptr);
        platform::SetOwnerlessWarning(nullptr);
        usb::SetBackend(nullptr);
    }

    boxsim::Box& box() { return device->box(); }

    // Drops what came before: the requests, the messages, the prompts.
    void forget() {
        box().log().clear();
        window->messages.clear();
        prompt.shown.clear();
        warnings.clear();
    }

    template <typename T = QObject>
    T* find(const char* name) {
        T* object = window->findChild<T*>(QString::fromLatin1(name));
        if (!object)
            qFatal("no object %s in the window", name);
        return object;
    }

    // An exclusive group cannot be unchecked by its members' setters.
    void uncheckGroup(const char* name) {
        QButtonGroup* group = find<QButtonGroup>(name);
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }

    std::vector<std::vector<uint8_t>> requests() {
        std::vector<std::vector<uint8_t>> sent;
        for (const boxsim::LogEntry& entry : box().log().entries())
            sent.push_back(entry.request);
        return sent;
    }
};
