#pragma once
#include <QString>

// Where the request functions report: the main window's status bar in the
// program, a recorder in tests.
class StatusMessageSink {
public:
    virtual ~StatusMessageSink() = default;
    // Replaces what was shown; 0 ms keeps the text until the next one.
    virtual void showStatusMessage(const QString& text, int milliseconds) = 0;
};
