#pragma once
// Qt 6 moves a widget whose focus proxy is its own child (as a tab widget's
// tab bar is) through the focus chain together with all its descendants,
// and Tab that reaches such a widget jumps to its proxy. The tab widget
// holds every page, autoSwEn and hdcp22 among them, so a link through the
// tab widget itself tears the window's chain into loops, and even where it
// stands by default Tab would leap from it to the tab bar and on along the
// linked widgets, past the unlinked ones of the page shown. So the form links
// the tab widget's neighbours directly; here the tab widget gives up its
// proxy and its place as a tab stop, and the tab bar is laced in between.
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "ui_ParvelinForm.h"

inline void LinkTabBarFocus(Ui_MainWindow& ui) {
    QTabBar* bar = ui.tabWidget->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ui.tabWidget->setFocusProxy(nullptr);
    ui.tabWidget->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(ui.hdcp22, bar);
    QWidget::setTabOrder(bar, ui.autoSwDis);
}
