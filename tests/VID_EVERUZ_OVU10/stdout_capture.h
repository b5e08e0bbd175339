#pragma once
// What a piece of the updater writes to standard output, caught in a file
// for the length of one call.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <functional>
#include <unistd.h>

inline QString StdoutOf(const std::function<void()>& action)
{
    std::fflush(stdout);
    FILE* sink = std::tmpfile();
    if (!sink) return QStringLiteral("(no temporary file)");
    const int saved = dup(fileno(stdout));
    dup2(fileno(sink), fileno(stdout));
    action();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::rewind(sink);
    QByteArray text;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) text.append(buffer, qsizetype(n));
    std::fclose(sink);
    return QString::fromLatin1(text);
}
