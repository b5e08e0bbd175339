/*
 * Provides the Qt-backed Prompt that WindowPrompt hands out by default: each message kind maps to
 * the matching QMessageBox static call, questions and file names come from dialogs run modally,
 * and SetWindowPrompt swaps in another Prompt or, on null, returns to the Qt one.
 */
#include "prompt.h"

#include <QFileDialog>

namespace {

class QtPrompt : public Prompt {
public:
    QMessageBox::StandardButton message(QWidget* parent, PromptKind kind, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override {
        switch (kind) {
        case PromptKind::About:
            QMessageBox::about(parent, title, text);
            // QMessageBox::about returns nothing, so the answer is fixed at Ok.
            return QMessageBox::Ok;
        case PromptKind::Information:
            return QMessageBox::information(parent, title, text, buttons, defaultButton);
        case PromptKind::Warning:
            return QMessageBox::warning(parent, title, text, buttons, defaultButton);
        case PromptKind::Critical:
            return QMessageBox::critical(parent, title, text, buttons, defaultButton);
        case PromptKind::Question:
            return QMessageBox::question(parent, title, text, buttons, defaultButton);
        }
        // Reached only by a kind value outside the enumerators, which gets NoButton.
        return QMessageBox::NoButton;
    }

    QMessageBox::StandardButton detailedQuestion(QWidget* parent, const QString& title, const QString& text,
                                                 const QString& informativeText) override {
        QMessageBox box(parent);
        box.setWindowTitle(title);
        box.setText(text);
        box.setInformativeText(informativeText);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // exec returns the clicked standard button's value, so the cast gives Yes or No.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override {
        QFileDialog dialog(parent, caption, dir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // A desktop's own dialog asks about the name as typed and gets the
        // suffix only afterwards; Qt's asks about the file it will write.
        if (!defaultSuffix.isEmpty())
            dialog.setOption(QFileDialog::DontUseNativeDialog);
        // A cancel gives an empty name, as the interface promises.
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // value(0) yields an empty string when no file is selected.
        return dialog.selectedFiles().value(0);
    }
};

// The default Prompt is a namespace-scope object, so a reset can point back at it at any time.
QtPrompt qtPrompt;
Prompt* activePrompt = &qtPrompt;

}  // namespace

Prompt& WindowPrompt() { return *activePrompt; }

void SetWindowPrompt(Prompt* prompt) { activePrompt = prompt ? prompt : &qtPrompt; }
