#pragma once
// Takes the place of the owner-less message box: records each text instead
// of blocking. A test may hold a text back until it releases it, to keep a
// run busy.
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/desktop.h"

class WarningRecorder {
public:
    WarningRecorder()
    {
        platform::SetOwnerlessWarning([this](const std::string& text) {
            std::unique_lock<std::mutex> lock(mutex_);
            texts_ << QString::fromStdString(text);
            changed_.notify_all();
            changed_.wait(lock, [&] { return holdOn_.empty() || text != holdOn_; });
        });
    }
    ~WarningRecorder() { platform::SetOwnerlessWarning(nullptr); }

    QStringList texts() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.clear();
    }
    // The box with this text stays up until release().
    void holdOn(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holdOn_ = text;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holdOn_.clear();
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QStringList texts_;
    std::string holdOn_;
};
