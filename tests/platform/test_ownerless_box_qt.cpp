// The real owner-less box: its look, and a worker thread waiting for it.
#include <QtTest>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>
#include <thread>

#include "desktop.h"
#include "ownerless_box_qt.h"

class TestOwnerlessBoxQt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::InstallQtOwnerlessWarning(); }
    void cleanupTestCase() { platform::SetOwnerlessWarning(nullptr); }
    void guiThreadBox();
    void workerWaitsForTheBox();
};

namespace {

// Checks the box that is up and presses its OK; closes it even when a check
// fails, so that a fault cannot hang the test.
void CheckAndClose(const QString& text)
{
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY(modal);
    auto* box = qobject_cast<QMessageBox*>(modal);
    const bool ownerless = modal->parentWidget() == nullptr;
    const QString title = modal->windowTitle();
    const auto icon = box ? box->icon() : QMessageBox::NoIcon;
    const QString shown = box ? box->text() : QString();
    const auto buttons = box ? box->standardButtons() : QMessageBox::StandardButtons();
    if (box && box->button(QMessageBox::Ok))
        box->button(QMessageBox::Ok)->click();
    else
        modal->close();
    QVERIFY(ownerless);
    QCOMPARE(title, QStringLiteral(" "));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(shown, text);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

}  // namespace

void TestOwnerlessBoxQt::guiThreadBox()
{
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
        CheckAndClose(QStringLiteral("Usb device open error!"));
        checked = true;
    });
    platform::OwnerlessWarning("Usb device open error!");
    QVERIFY(checked);
}

void TestOwnerlessBoxQt::workerWaitsForTheBox()
{
    std::atomic<bool> returned{false};
    bool returnedWhileUp = true;
    // The box runs its own event loop on this thread; close it from in there.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget())
            return;
        closer.stop();
        returnedWhileUp = returned;
        CheckAndClose(QStringLiteral("Error Checking Queue"));
    });
    closer.start(1);
    std::thread worker([&returned] {
        platform::OwnerlessWarning("Error Checking Queue");
        returned = true;
    });
    QTRY_VERIFY(returned);
    worker.join();
    QVERIFY(!closer.isActive());
    QVERIFY(!returnedWhileUp);
}

QTEST_MAIN(TestOwnerlessBoxQt)
#include "test_ownerless_box_qt.moc"
