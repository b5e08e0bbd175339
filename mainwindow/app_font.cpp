#include "app_font.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// Debian's fonts-wine carries a metric-compatible Tahoma but keeps it out
// of fontconfig's folders, so the program registers it itself.
const char* const kWineFonts[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

constexpr int kFormPointSize = 8;

void RegisterWineTahoma() {
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
    for (const char* path : kWineFonts)
        if (QFile::exists(QString::fromLatin1(path))) QFontDatabase::addApplicationFont(QString::fromLatin1(path));
}

// Fusion gives a combo's arrow 19 pixels and keeps the text 4 pixels from
// the left edge, leaving 53 of a 78-pixel box to the text; the forms count
// on a 17-pixel arrow and a 2-pixel frame, as their own platform draws it.
class FormStyle : public QProxyStyle {
public:
    FormStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        const QRect base = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_ComboBox || (sub != SC_ComboBoxEditField && sub != SC_ComboBoxArrow)) return base;
        const QRect box = option->rect;
        // Built left to right, then mirrored for right-to-left; the heights stay Fusion's.
        const QRect logical = sub == SC_ComboBoxArrow
                                  ? QRect(box.right() - kRightFrame - kArrow + 1, base.y(), kArrow, base.height())
                                  : QRect(box.left() + kLeftFrame, base.y(),
                                          box.width() - kLeftFrame - kArrow - kRightFrame, base.height());
        return visualRect(option->direction, box, logical);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        // A box that sizes itself to its items reserves the room the text is given, no more.
        if (type == CT_ComboBox)
            size.setWidth(contents.width() + kAdvanceOverInk + kTextInset + kLeftFrame + kArrow + kRightFrame);
        return size;
    }

private:
    static constexpr int kLeftFrame = 2;
    static constexpr int kRightFrame = 1;
    static constexpr int kArrow = 17;
    // The text stands a pixel in from either side of the edit field.
    static constexpr int kTextInset = 2;
    // The box measures its items' ink; the text's advance runs up to 2 pixels further.
    static constexpr int kAdvanceOverInk = 2;
};

}  // namespace

QStyle* NewFormStyle() { return new FormStyle; }

// Measured at 8 points: Tahoma is the forms' own metric; Liberation Sans
// runs up to 8 % wider and DejaVu Sans up to 13 %, which still fits most
// captions but not all.
QStringList FormFontFamilies() {
    return {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

QString UseFormFont() {
    RegisterWineTahoma();
    for (const QString& family : FormFontFamilies()) {
        if (!QFontDatabase::hasFamily(family)) continue;
        QFont font(family);
        font.setPointSize(kFormPointSize);
        QApplication::setFont(font);
        return family;
    }
    return QString();
}

QString UseFormLook() {
    QApplication::setStyle(NewFormStyle());
    return UseFormFont();
}
