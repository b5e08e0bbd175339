#pragma once
// The two places where the code follows the form it is built with. The
// 200%-scaling form has no HDCP slide-switch label and writes the EDID hex
// view at a smaller size; the choice is made when the library is compiled.
class Ui_MainWindow;

// Shows or hides the HDCP slide-switch warning; nothing where the form has none.
void SetHdcpSlideWarningVisible(Ui_MainWindow& ui, bool visible);

// Point size of the EDID hex view's text.
int EdidViewPointSize();
