/*
 * Stands in as the window's prompt while it lives and answers its message boxes and file dialogs
 * from two queues the test fills beforehand. Every box and dialog is recorded in `shown` or
 * `dialogs`, and optionally logged to `events`. When a queue runs dry, the call fails the running
 * test and returns a null answer instead of blocking.
 */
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
        QString informativeText = QString();
        QWidget* parent = nullptr;
    };
    struct FileDialog {
        bool save;
        QString caption;
        QString dir;
        QString filter;
        QString defaultSuffix = QString();
    };

    // Registering here and clearing in the destructor limits the script to this object's lifetime.
    ScriptedPrompt() { SetWindowPrompt(this); }
    ~ScriptedPrompt() override { SetWindowPrompt(nullptr); }

    void expectMessage(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
    // The name the next file dialog returns; empty: the user cancels.
    void expectFileName(const QString& name) { fileNames_.push_back(name); }

    QMessageBox::StandardButton message(QWidget* parent, PromptKind kind, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton) override {
        // Plain messages and detailed questions share one answer queue, so answers must be queued
        // in the order the boxes appear, whatever their kind.
        return answer({kind, title, text, QString(), parent});
    }

    QMessageBox::StandardButton detailedQuestion(QWidget* parent, const QString& title, const QString& text,
                                                 const QString& informativeText) override {
        return answer({PromptKind::Question, title, text, informativeText, parent});
    }

    QString openFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override {
        return fileName({false, caption, dir, filter});
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override {
        // The `save` flag tells save dialogs from open dialogs in `dialogs`; only save dialogs
        // carry a default suffix.
        return fileName({true, caption, dir, filter, defaultSuffix});
    }

    // Every box and dialog shown, in order, unexpected ones included, for the test to inspect
    // afterwards.
    std::vector<Shown> shown;
    std::vector<FileDialog> dialogs;
    // When set, every box is also logged here, as "title: text".
    QStringList* events = nullptr;

private:
    QMessageBox::StandardButton answer(const Shown& box) {
        shown.push_back(box);
        const QString line = box.title + QStringLiteral(": ") + box.text;
        if (events)
            *events << line;
        // qFail only records the failure, so the window still gets NoButton back and the test goes
        // on running.
        if (answers_.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected box: ") + line),
                         __FILE__, __LINE__);
            return QMessageBox::NoButton;
        }
        // Answers are taken first in, first out.
        const auto reply = answers_.front();
        answers_.pop_front();
        return reply;
    }

    QString fileName(const FileDialog& dialog) {
        dialogs.push_back(dialog);
        // An unexpected dialog also returns an empty name, the same answer a scripted cancel
        // gives.
        if (fileNames_.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + dialog.caption), __FILE__, __LINE__);
            return QString();
        }
        const QString name = fileNames_.front();
        fileNames_.pop_front();
        return name;
    }

    std::deque<QMessageBox::StandardButton> answers_;
    std::deque<QString> fileNames_;
};
