#pragma once
#include <QDialog>

namespace updater {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner);
    // Ends the dialog on OK (1) or cancel (2); false for anything else.
    bool AboutDlgProc(int command);
    // Escape and the close box end the dialog as cancel.
    void reject() override;
};

}  // namespace updater
