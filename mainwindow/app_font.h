#pragma once
// The forms were laid out for an 8-point Tahoma dialog font; Linux's default
// (a 9-point sans) cuts their captions. Both programs and the form tests
// choose the default font here, at start, before any widget exists.
#include <QString>
#include <QStringList>

// Families tried in order: the first one installed becomes the default.
QStringList FormFontFamilies();

// Sets the application's default font to the first installed family of
// FormFontFamilies() at 8 points; returns the family chosen, or an empty
// string when none is installed (the default font then stays).
QString UseFormFont();
