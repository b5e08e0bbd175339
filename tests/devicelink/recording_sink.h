/*
 * Records every status message with its duration, in call order, for tests to compare.
 */
#pragma once
#include <QList>
#include <QPair>

#include "status_message_sink.h"

class RecordingSink : public StatusMessageSink {
public:
    void showStatusMessage(const QString& text, int milliseconds) override { messages.append({text, milliseconds}); }
    QList<QPair<QString, int>> messages;
};
