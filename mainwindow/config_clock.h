#pragma once
// The local time written into a configuration file's header; tests fix it.
#include <QDateTime>

#include <functional>

QDateTime ConfigFileTime();
// Null restores the system's clock.
void SetConfigFileTime(std::function<QDateTime()> now);
