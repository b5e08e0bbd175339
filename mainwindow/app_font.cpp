#include "app_font.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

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

}  // namespace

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
