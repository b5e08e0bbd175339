/*
 * Serves the header's time from the installed function, or from the system's local clock when none
 * is set.
 */
#include "config_clock.h"

namespace {

std::function<QDateTime()> fixedNow;

}  // namespace

QDateTime ConfigFileTime() {
    return fixedNow ? fixedNow() : QDateTime::currentDateTime();
}

void SetConfigFileTime(std::function<QDateTime()> now) {
    fixedNow = std::move(now);
}
