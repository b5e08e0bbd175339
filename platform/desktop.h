#pragma once
// What the programs need of the desktop that Linux lacks: the millisecond
// tick count, sleep, and the owner-less warning box. Each is replaceable so
// that tests run on a fake clock and never block on a box.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

uint32_t GetTickCount();
void Sleep(uint32_t ms);
// Modal, no owner window, caption " ", warning icon, one OK button.
void OwnerlessWarning(const std::string& text);

using TickSource = std::function<uint32_t()>;
using SleepFn = std::function<void(uint32_t)>;
using WarningFn = std::function<void(const std::string&)>;

// Null restores the real one.
void SetTickSource(TickSource source);
void SetSleep(SleepFn sleep);
void SetOwnerlessWarning(WarningFn show);

}  // namespace platform
