#pragma once
// The real MainWindow after its start-up on the in-process bus with the
// simulated box attached, every status message recorded, any box or dialog a
// failure, and the box's request log emptied: what a test sees is what the
// test itself caused.
#include <QButtonGroup>
#include <QComboBox>
#include <QStringList>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "boxsim/inprocess_box.h"
#include "devicelink/device_requests.h"
#include "ep_state.h"
#include "mainwindow.h"
#include "platform/desktop.h"
#include "platform/fake_clock.h"
#include "platform/inprocess_bus.h"
#include "recording_window.h"
#include "scripted_prompt.h"

struct WindowOnBox {
    platform::FakeClock clock;
    std::shared_ptr<usb::InProcessBus> bus = usb::UseInProcessBus();
    std::shared_ptr<boxsim::InProcessBox> device = std::make_shared<boxsim::InProcessBox>();
    ScriptedPrompt prompt;
    QStringList warnings;
    std::unique_ptr<RecordingWindow> window;

    // `beforeStartUp` sets up the box before the window first reads it.
    explicit WindowOnBox(uint8_t deviceReady, const std::function<void(boxsim::Box&)>& beforeStartUp = {}) {
        DeviceReady = 0;
        std::memset(EpState, 0, kEpStateSize);
        platform::SetOwnerlessWarning([this](const std::string& text) { warnings << QString::fromStdString(text); });
        if (beforeStartUp)
            beforeStartUp(device->box());
        bus->attach(device);
        window = std::make_unique<RecordingWindow>();
        if (DeviceReady != 1 || find<QComboBox>("cmbEdidTop")->count() != 101)
            qFatal("start-up did not finish");
        DeviceReady = deviceReady;
        forget();
    }
    ~WindowOnBox() {
        window.reset();
        DeviceReady = 0;
        platform::SetOwnerlessWarning(nullptr);
        usb::SetBackend(nullptr);
    }

    boxsim::Box& box() { return device->box(); }

    // Drops what came before: the requests, the messages, the warnings.
    void forget() {
        box().log().clear();
        window->messages.clear();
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
