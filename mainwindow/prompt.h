#pragma once
// Every modal interaction of the window (message boxes, questions, file
// dialogs) passes through one Prompt, so that tests can answer from a script
// and never block.
#include <QMessageBox>
#include <QString>

class QWidget;

enum class PromptKind { About, Information, Warning, Critical, Question };

class Prompt {
public:
    virtual ~Prompt() = default;
    // For About the answer is QMessageBox::Ok.
    virtual QMessageBox::StandardButton message(QWidget* parent, PromptKind kind, const QString& title,
                                                const QString& text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // A Yes/No question in a bare box (no icon) with an informative line
    // under its text.
    virtual QMessageBox::StandardButton detailedQuestion(QWidget* parent, const QString& title, const QString& text,
                                                         const QString& informativeText) = 0;
    // An empty name when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // The dialog adds `defaultSuffix` (no dot; empty: none) to a name typed
    // without one before it asks whether to replace an existing file, so the
    // question names the file that will be written.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, const QString& defaultSuffix) = 0;
};

// Qt's own dialogs unless a test has installed another.
Prompt& WindowPrompt();
// Null restores Qt's dialogs. The caller keeps ownership.
void SetWindowPrompt(Prompt* prompt);
