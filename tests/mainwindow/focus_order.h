#pragma once
// The form's keyboard order, typed in, and the order in which Tab visits the
// controls a window shows: the linked chain follows autoSwEn, every other
// widget keeps its place in creation order.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QList>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace form {

inline const char* const kFocusChain[] = {
    "autoSwEn",      "hdcp22",        "tabWidget",     "autoSwDis",    "bPrioNorm",   "pPrioForce",  "hdcp14",
    "cmBEdid",       "EDIDtext",      "cb2cForce",     "cbFull",       "cb51",        "automixEDID", "fixedEDID",
    "customEDID",    "cbHdr",         "cbBt2020",      "cbYUV",        "pbReadTvEdidA", "pbReadTvEdidB",
    "ButLoadEDID",   "ButSaveEDID",   "ButWriteEDID",  "cb3D",         "CECtext",     "ButWriteCEC", "cbCec",
    "cmbLa",         "HDRCustomText", "ButWriteIF",    "AVICustomText", "ButWriteAVI", "cbClearSettings",
    "enableLed",     "disableLed",    "leReset",       "pbReset",
};

// Objects that Qt names itself inside its compound widgets.
inline bool IsQtInternal(const QObject* o) {
    return o->objectName().startsWith(QLatin1String("qt_")) || o->objectName().startsWith(QLatin1Char('_')) ||
           qobject_cast<const QTabBar*>(o->parent());
}

// The widget that takes the focus for a name of the chain: a tab widget
// hands it to its tab bar.
inline QWidget* FocusTarget(QWidget* window, const char* name) {
    auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
        return tabs->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    return w;
}

// Tab bars are named by their tab widget.
inline QString FocusName(QWidget* w) {
    if (qobject_cast<QTabBar*>(w) && w->parentWidget()) return w->parentWidget()->objectName();
    while (w && (w->objectName().isEmpty() || IsQtInternal(w))) w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// The widgets that can take the focus, in the order the form creates them:
// a tab widget makes its tab bar before its pages.
inline void CollectFocusable(QWidget* root, QList<QWidget*>& out) {
    QObjectList children = root->children();
    if (auto* stack = qobject_cast<QStackedWidget*>(root)) {
        children.clear();
        for (int i = 0; i < stack->count(); ++i) children << stack->widget(i);
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(root)) {
        QTabBar* bar = tabs->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
        out << bar;
        children.removeOne(bar);
    }
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || qobject_cast<QTabBar*>(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !w->objectName().isEmpty() && !IsQtInternal(w))
            out << w;
        CollectFocusable(w, out);
    }
}

// The buttons that share a one-of-N choice with `button`: its group's, or
// else the auto-exclusive buttons under its parent that have no group.
inline QList<QAbstractButton*> ChoiceOf(QAbstractButton* button) {
    if (button->group()) return button->group()->buttons();
    QList<QAbstractButton*> siblings;
    if (button->autoExclusive() && button->parentWidget())
        for (auto* b : button->parentWidget()->findChildren<QAbstractButton*>())
            if (b->autoExclusive() && !b->group()) siblings << b;
    return siblings;
}

// The names Tab visits from the first control of `window` as shown, once
// around. Tab enters a one-of-N choice at the first of its buttons it
// reaches and leaves it from there; the arrow keys move within it.
inline QStringList TabWalkOf(QWidget* window) {
    QList<QWidget*> order;
    CollectFocusable(window, order);
    QList<QWidget*> linked;
    for (const char* name : kFocusChain) linked << FocusTarget(window, name);
    for (int i = 1; i < linked.size(); ++i) order.removeOne(linked[i]);
    const int head = order.indexOf(linked[0]) + 1;
    order = order.mid(0, head) + linked.mid(1) + order.mid(head);
    QStringList walk;
    QList<QAbstractButton*> entered;
    for (QWidget* w : order) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
            const QList<QAbstractButton*> choice = ChoiceOf(button);
            if (std::any_of(choice.begin(), choice.end(), [&](QAbstractButton* b) { return entered.contains(b); }))
                continue;
            if (!choice.isEmpty()) entered << button;
        }
        walk << FocusName(w);
    }
    return walk;
}

}  // namespace form
