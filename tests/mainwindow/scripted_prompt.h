#pragma once
// Answers the window's modal boxes from a script while it lives. A box that
// the script does not expect fails the running test instead of blocking it.
#include <QStringList>
#include <QTest>
#include <deque>

#include "prompt.h"

class ScriptedPrompt : public Prompt {
public:
    struct Shown {
        PromptKind kind;
        QString title;
        QString text;
    };

    ScriptedPrompt() { SetWindowPrompt(this); }
    ~ScriptedPrompt() override { SetWindowPrompt(nullptr); }

    void expectMessage(QMessageBox::StandardButton answer) { answers_.push_back(answer); }

    QMessageBox::StandardButton message(QWidget*, PromptKind kind, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        shown.push_back({kind, title, text});
        if (events)
            *events << title + QStringLiteral(": ") + text;
        if (answers_.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected box: ") + title + QStringLiteral(": ") + text),
                         __FILE__, __LINE__);
            return QMessageBox::NoButton;
        }
        const auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override {
        return unexpectedDialog(caption);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override {
        return unexpectedDialog(caption);
    }

    std::vector<Shown> shown;
    // When set, every box is also logged here, as "title: text".
    QStringList* events = nullptr;

private:
    QString unexpectedDialog(const QString& caption) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + caption), __FILE__, __LINE__);
        return QString();
    }

    std::deque<QMessageBox::StandardButton> answers_;
};
