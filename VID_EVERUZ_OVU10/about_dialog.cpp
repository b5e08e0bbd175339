#include "about_dialog.h"

#include <QLabel>
#include <QPushButton>

namespace updater {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

// Dialog units of the dialog's 8-point font, in pixels.
QRect Units(int x, int y, int width, int height)
{
    return QRect(x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8);
}

QLabel* StaticText(QWidget* parent, const char* text, const QRect& at)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(at);
    return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Quelta MCU Update"));
    setFixedSize(Units(0, 0, 170, 62).size());
    StaticText(this, "Quelta MCU Update", Units(42, 14, 114, 8));
    StaticText(this, "Loader Version 1.0_120_xp", Units(42, 26, 114, 8));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(Units(113, 41, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { AboutDlgProc(kOk); });
}

bool AboutDialog::AboutDlgProc(int command)
{
    if (command != kOk && command != kCancel) return false;
    done(command);
    return true;
}

void AboutDialog::reject()
{
    AboutDlgProc(kCancel);
}

}  // namespace updater
