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

// Debian's fonts-liberation2 carries Liberation Mono, drawn to Courier New's
// metrics.
const char* const kLiberationMonoFonts[] = {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                                            "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf"};

constexpr int kFormPointSize = 8;

template <size_t N>
void RegisterFonts(const QString& family, const char* const (&paths)[N]) {
    if (QFontDatabase::hasFamily(family)) return;
    for (const char* path : paths)
        if (QFile::exists(QString::fromLatin1(path))) QFontDatabase::addApplicationFont(QString::fromLatin1(path));
}

// Where Courier New itself is missing, fontconfig may pick any monospace
// font for it, and one with a taller line (Noto Sans Mono's 15 pixels at
// 8 points) cuts the EDID view's last row; so the program names the
// stand-in itself.
void StandInForCourierNew() {
    const QString courier = QStringLiteral("Courier New");
    if (QFontDatabase::hasFamily(courier)) return;
    RegisterFonts(QStringLiteral("Liberation Mono"), kLiberationMonoFonts);
    QStringList installed;
    for (const QString& family : CourierNewStandIns())
        if (QFontDatabase::hasFamily(family)) installed << family;
    QFont::insertSubstitutions(courier, installed);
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

    // Fusion pops a combo's items up as a menu, which shows every item the
    // screen holds and ignores the box's limit of visible rows; a list
    // keeps to the limit and scrolls.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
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

// Measured at 8 points: Liberation Mono has Courier New's 12-pixel line and
// 20-pixel "FF ", DejaVu Sans Mono a 13-pixel line; either lets the EDID
// view show its 16 rows whole.
QStringList CourierNewStandIns() {
    return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
}

QString UseFormFont() {
    RegisterFonts(QStringLiteral("Tahoma"), kWineFonts);
    StandInForCourierNew();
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
