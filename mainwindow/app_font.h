#pragma once
// The forms were laid out for an 8-point Tahoma dialog font and a compact
// combo box; Linux's default (a 9-point sans, Fusion's wide combo arrow) cuts
// their captions and items. Both programs and the form tests set the look
// here, at start, before any widget exists.
#include <QString>
#include <QStringList>

class QStyle;

// Families tried in order: the first one installed becomes the default.
QStringList FormFontFamilies();

// Families that stand in for the EDID view's Courier New where it is not
// installed: every installed one, in this order.
QStringList CourierNewStandIns();

// Sets the application's default font to the first installed family of
// FormFontFamilies() at 8 points, and the stand-ins for Courier New; returns
// the family chosen, or an empty string when none is installed (the default
// font then stays).
QString UseFormFont();

// Fusion with a combo box whose arrow and edit field margins leave the text
// the room the forms expect, and whose list shows at most the box's
// maxVisibleItems rows. The caller owns the style.
QStyle* NewFormStyle();

// Both of the above: the style, then the font; returns the family chosen.
QString UseFormLook();
