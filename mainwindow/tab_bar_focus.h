#pragma once
// Qt 6 moves a widget whose focus proxy is its own child (as a tab widget's
// tab bar is) through the focus chain together with all its descendants.
// The tab widget holds every page, autoSwEn and hdcp22 among them, so a link
// through the tab widget itself tears the window's chain into two loops and
// leaves most of the CONFIG page out of reach of Tab. The form links the
// tab widget's neighbours directly; this laces the tab bar, the widget that
// really takes the focus, back between them.
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "ui_ParvelinForm.h"

inline void LinkTabBarFocus(Ui_MainWindow& ui) {
    QTabBar* bar = ui.tabWidget->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    QWidget::setTabOrder(ui.hdcp22, bar);
    QWidget::setTabOrder(bar, ui.autoSwDis);
}
