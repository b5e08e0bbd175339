/*
 * Builds a fixed-size about box whose labels and button are laid out in dialog units scaled from
 * an 8-point font. The OK button, Escape and the close box all go through AboutDlgProc, which ends
 * the dialog with code 1 for OK or 2 for cancel.
 */
#include "about_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace updater {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

constexpr int kFontPoints = 8;

// Dialog units are a quarter of the font's average character width and an
// eighth of its height, so a line of 8 units holds one line of text whole.
QRect Units(const QFontMetrics& font, int x, int y, int width, int height)
{
    const int across = font.averageCharWidth();
    const int down = font.height();
    // With an average character width of 6 and a height of 16, x = 42 gives 63 pixels and a height
    // of 8 gives 16 pixels.
    return QRect(x * across / 4, y * down / 8, width * across / 4, height * down / 8);
}

QLabel* StaticText(QWidget* parent, const char* text, const QRect& at)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // The text is shown as it stands and is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(at);
    return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Quelta MCU Update"));
    QFont dialogFont = font();
    dialogFont.setPointSize(kFontPoints);
    setFont(dialogFont);
    const QFontMetrics metrics(dialogFont);
    // The window size comes from the same metrics as the controls, so the 170 by 62 unit box holds
    // them all.
    setFixedSize(Units(metrics, 0, 0, 170, 62).size());
    StaticText(this, "Quelta MCU Update", Units(metrics, 42, 14, 114, 8));
    StaticText(this, "Loader Version 1.0_120_xp", Units(metrics, 42, 26, 114, 8));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(Units(metrics, 113, 41, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { AboutDlgProc(kOk); });
}

bool AboutDialog::AboutDlgProc(int command)
{
    // Any other code leaves the dialog open.
    if (command != kOk && command != kCancel) return false;
    // exec() then returns 1 or 2.
    done(command);
    return true;
}

void AboutDialog::reject()
{
    AboutDlgProc(kCancel);
}

}  // namespace updater
