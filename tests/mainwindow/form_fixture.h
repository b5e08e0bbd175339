#pragma once
// The form built on a SlotRecorder, as MainWindow's constructor builds it.
#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <QWidget>

#include "mainwindow/app_font.h"
#include "mainwindow/tab_bar_focus.h"
#include "slot_recorder.h"
#include "ui_ParvelinForm.h"

struct FormFixture {
    // The programs choose their font and style before the window exists; so do the tests.
    const bool fontChosen = !UseFormLook().isEmpty();
    SlotRecorder window;
    Ui_MainWindow ui;

    FormFixture() { ui.setupUi(&window); LinkTabBarFocus(ui); }

    template <typename T = QWidget>
    T* find(const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // Shows the window with the page that holds `w` current, so that the
    // widget takes real mouse clicks.
    void showPageOf(QWidget* w) {
        window.show();
        for (QWidget* p = w; p; p = p->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            if (tabs && tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        }
    }

    // Check boxes and radio buttons take a click only on their indicator
    // and caption, not on the rest of their geometry.
    void click(QAbstractButton* button) {
        showPageOf(button);
        const int x = std::min(button->width(), button->sizeHint().width()) / 2;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(x, button->height() / 2));
    }
};
