#pragma once
// One update run from the first search to the result line. The run paints
// through `paint` (y in pixels, the text with its trailing blanks); the
// window decides how and on which thread.
#include <functional>
#include <string>

namespace updater {

using PaintLineFn = std::function<void(int y, const std::string& text)>;

constexpr uint32_t kSwitchWaitMs = 2000;

// 1 when the first search failed, else 0.
int UpdateThread(const PaintLineFn& paint);

}  // namespace updater
