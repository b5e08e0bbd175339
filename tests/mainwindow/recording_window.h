#pragma once
// The real MainWindow with every status message it shows recorded as
// (text, milliseconds).
#include <QList>
#include <QPair>
#include <QString>

#include "mainwindow.h"

using Message = QPair<QString, int>;

class RecordingWindow : public MainWindow {
public:
    QList<Message> messages;
    void showStatusMessage(const QString& text, int milliseconds) override {
        messages.append({text, milliseconds});
        MainWindow::showStatusMessage(text, milliseconds);
    }
};
