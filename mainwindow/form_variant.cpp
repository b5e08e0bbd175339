/*
 * With QUELTA_FORM_200 defined, the warning call does nothing and the view uses 5 points,
 * otherwise 8.
 */
#include "form_variant.h"

#include "ui_ParvelinForm.h"

#ifdef QUELTA_FORM_200
void SetHdcpSlideWarningVisible(Ui_MainWindow&, bool) {}
int EdidViewPointSize() { return 5; }
#else
void SetHdcpSlideWarningVisible(Ui_MainWindow& ui, bool visible) { ui.lblHdcpSlideWarning->setVisible(visible); }
int EdidViewPointSize() { return 8; }
#endif
