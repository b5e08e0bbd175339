// Which slot each control of the frame and of the EDID MANAGER and CONFIG
// pages reaches, and how the button groups behave under the user's clicks.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include "form_fixture.h"

namespace {

// Pairs a control's object name with the slot name expected in form.window.hits after the control
// fires; expectedHits turns a null slot into an empty list.
struct ConnectionRow {
    const char* sender;
    const char* slot;  // null: the control reaches no slot
};

// Every control of these pages that the user can press, and the one slot
// the press reaches.
const ConnectionRow kClicks[] = {
    {"ButSaveEDID", "SaveEDIDtoFile"},    {"ButLoadEDID", "LoadEDIDfromFile"},  {"ButWriteEDID", "WriteEDID"},
    {"autoSwDis", "SetAutoSwitch"},       {"autoSwEn", "SetAutoSwitch"},        {"hdcp22", "SetHDCP_Version"},
    {"hdcp14", "SetHDCP_Version"},        {"fixedEDID", "SetEDID_Mode"},        {"automixEDID", "SetEDID_Mode"},
    {"customEDID", "SetEDID_Mode"},       {"rbCopyTopEDID", "SetEDID_Mode"},    {"rbCopyBotEDID", "SetEDID_Mode"},
    {"cbFull", "setAudioFlags"},          {"cb51", "setAudioFlags"},            {"cb2cForce", "setAudioFlags"},
    {"cbAudioNative", "setAudioFlags"},   {"cbAudioTop", "setAudioFlags"},      {"cbHdr", "forceHdr"},
    {"cbHlg", "forceHdr"},                {"bPrioNorm", "setSwPriority"},       {"pPrioForce", "setSwPriority"},
    {"cbDv", "setDolbyVision"},           {"cbDvLimit", "setDolbyVision"},      {"cbDvRemove", "setDolbyVision"},
    {"enableOled", "setOled"},            {"disableOled", "setOled"},           {"disableLed", "setLogoLed"},
    {"enableLed", "setLogoLed"},          {"cbOledReverseOn", "setOledReverse"}, {"cbOledReverseOff", "setOledReverse"},
    {"cbOledRotateOn", "setOledRotate"},  {"cbOledRotateOff", "setOledRotate"}, {"pbOLedFade", "setOledFade"},
    {"pbHotPlug", "setHotPlug"},          {"pbAudioVolume", "setAudioVolBassTreb"},
    {"cbMuteBotAudioOn", "setMuteAudioBot"}, {"cbMuteBotAudioOff", "setMuteAudioBot"},
    {"cbBt2020", "setBt2020"},            {"pbReset", "factoryReset"},          {"cbYUV", "setYUV"},
    {"pbReadTvEdidA", "readTvEdidA"},     {"pbReadTvEdidB", "readTvEdidB"},     {"pbReadRxBotEdid", "readRxBotEdid"},
    {"cb3D", "set3D"},                    {"cbHtpcEnable", "setHtpcMode"},      {"cbHtpcDisable", "setHtpcMode"},
    {"cbClearSettings", nullptr},         {"cbClearEdid", nullptr},
};

// Combo boxes whose slot should run on each change of the current index, not on every item added.
const ConnectionRow kCombos[] = {
    {"cmbInputSel", "SetActivePort"}, {"cmBEdid", "changeCustomEdid"},      {"cmbEdidTop", "changeCustomEdid"},
    {"cmbEdidAlgo", "setEdidAlgo"},   {"cmbOledMenuPage", "setOledMenuPage"},
};

// Menu actions to trigger; actionAboutPresets must leave hits empty.
const ConnectionRow kActions[] = {
    {"actionExit", "FileExit"}, {"actionAbout", "FileAbout"}, {"actionAboutPresets", nullptr},
};

// The five check boxes whose slot follows every change of their state.
const ConnectionRow kStateChanged[] = {
    {"cbHdr", "forceHdr"}, {"cbBt2020", "setBt2020"}, {"cbYUV", "setYUV"}, {"cb3D", "set3D"},
};

// Members are listed in the order group->buttons() must return them, since QCOMPARE on lists is
// order-sensitive.
struct GroupRow {
    const char* group;  // null: the auto-exclusive pair in no group
    QStringList members;
    const char* slot;
};

// The last row has no group, so its members are checked for autoExclusive and no QButtonGroup
// instead.
const GroupRow kGroups[] = {
    {"buttonGroup_2", {"autoSwDis", "autoSwEn"}, "SetAutoSwitch"},
    {"buttonGroup_4", {"hdcp22", "hdcp14"}, "SetHDCP_Version"},
    {"buttonGroup_5", {"pPrioForce", "bPrioNorm"}, "setSwPriority"},
    {"buttonGroup_6", {"automixEDID", "customEDID", "rbCopyTopEDID", "rbCopyBotEDID", "fixedEDID"}, "SetEDID_Mode"},
    {"buttonGroup_7", {"cbOledRotateOn", "cbOledRotateOff"}, "setOledRotate"},
    {"buttonGroup", {"cbOledReverseOff", "cbOledReverseOn"}, "setOledReverse"},
    {"buttonGroup_9", {"cbHtpcEnable", "cbHtpcDisable"}, "setHtpcMode"},
    {"buttonGroup_10", {"enableLed", "disableLed"}, "setLogoLed"},
    {"buttonGroup_11", {"disableOled", "enableOled"}, "setOled"},
    {"buttonGroup_8", {"cb2cForce", "cbFull", "cb51", "cbAudioNative", "cbAudioTop"}, "setAudioFlags"},
    {nullptr, {"cbMuteBotAudioOn", "cbMuteBotAudioOff"}, "setMuteAudioBot"},
};

// Repeats the slot name the given number of times, e.g. ("setOled", 2) gives {"setOled",
// "setOled"}; a null slot gives an empty list whatever the count.
QStringList expectedHits(const char* slot, int times) {
    QStringList hits;
    for (int i = 0; slot && i < times; ++i)
        hits << QString::fromLatin1(slot);
    return hits;
}

}  // namespace

// Each private slot is run as a test by QTEST_MAIN, and each _data function feeds its test one row
// index per table entry; every test builds its own FormFixture so hits never carry over.
class FormConnectionsTest : public QObject {
    Q_OBJECT

private slots:
    void buildingRunsNoSlot();
    void userPressReachesItsSlotOnce_data();
    void userPressReachesItsSlotOnce();
    void comboIndexReachesItsSlot_data();
    void comboIndexReachesItsSlot();
    void menuActions();
    void editorsReachNoSlot();
    void programChangeRunsOnlyStateChangedSlots();
    void buttonGroups_data();
    void buttonGroups();
};

// Building the form alone must leave hits empty; every later test compares the whole list, so a
// slot run during construction would show up in each of them.
void FormConnectionsTest::buildingRunsNoSlot() {
    FormFixture form;
    QCOMPARE(form.window.hits, QStringList());
}

// The row tag is the control's name, so a failure report names the control rather than an index.
void FormConnectionsTest::userPressReachesItsSlotOnce_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kClicks)); ++i)
        QTest::newRow(kClicks[i].sender) << i;
}

void FormConnectionsTest::userPressReachesItsSlotOnce() {
    QFETCH(int, row);
    FormFixture form;
    auto* button = form.find<QAbstractButton>(kClicks[row].sender);
    QVERIFY(button);
    form.click(button);
    // Checked after the press, so a control hidden on its page fails here.
    QVERIFY(button->isVisible());
    // A one-element list fails both when the slot runs twice and when any other slot runs as well.
    QCOMPARE(form.window.hits, expectedHits(kClicks[row].slot, 1));
}

void FormConnectionsTest::comboIndexReachesItsSlot_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kCombos)); ++i)
        QTest::newRow(kCombos[i].sender) << i;
}

void FormConnectionsTest::comboIndexReachesItsSlot() {
    QFETCH(int, row);
    FormFixture form;
    auto* combo = form.find<QComboBox>(kCombos[row].sender);
    QVERIFY(combo);
    // The first item moves the index from -1 to 0.
    combo->addItem(QStringLiteral("first"));
    QCOMPARE(form.window.hits, expectedHits(kCombos[row].slot, 1));
    // Adding a second item leaves the index at 0, so the count must stay at one.
    combo->addItem(QStringLiteral("second"));
    QCOMPARE(form.window.hits, expectedHits(kCombos[row].slot, 1));
    // Only this real index change may add the second hit.
    combo->setCurrentIndex(1);
    QCOMPARE(form.window.hits, expectedHits(kCombos[row].slot, 2));
}

void FormConnectionsTest::menuActions() {
    // A fresh fixture per action keeps one action's hits out of the next comparison; QVERIFY2
    // prints the missing name.
    for (const ConnectionRow& row : kActions) {
        FormFixture form;
        auto* action = form.window.findChild<QAction*>(QString::fromLatin1(row.sender));
        QVERIFY2(action, row.sender);
        action->trigger();
        QCOMPARE(form.window.hits, expectedHits(row.slot, 1));
    }
}

void FormConnectionsTest::editorsReachNoSlot() {
    FormFixture form;
    // The spin boxes must accept a new value without any slot running.
    for (const char* name : {"sbOledFadeValue", "sbAudioVolume", "sbAudioBass", "sbAudioTreble"})
        form.find<QSpinBox>(name)->setValue(5);
    form.showPageOf(form.find("leReset"));
    QTest::keyClicks(form.find("leReset"), QStringLiteral("RESET"));
    form.showPageOf(form.find("EDIDtext"));
    QTest::keyClicks(form.find("EDIDtext"), QStringLiteral("00 ff"));
    // Proves the keystrokes reached the editor, so the empty hits below are not just lost typing.
    QCOMPARE(form.find<QTextEdit>("EDIDtext")->toPlainText(), QStringLiteral("00 ff"));
    QCOMPARE(form.window.hits, QStringList());
}

void FormConnectionsTest::programChangeRunsOnlyStateChangedSlots() {
    // One fixture serves the whole loop, so each toggle starts from the states left by earlier
    // ones.
    FormFixture form;
    for (const ConnectionRow& row : kClicks) {
        auto* button = form.find<QAbstractButton>(row.sender);
        // Push buttons such as pbReset have no checked state to change and are skipped.
        if (!button->isCheckable())
            continue;
        // Cleared per button so each toggle is judged alone.
        form.window.hits.clear();
        // Names are compared with qstrcmp because equal literals need not share an address.
        const bool stateChanged = std::any_of(std::begin(kStateChanged), std::end(kStateChanged),
                                              [&](const ConnectionRow& s) { return qstrcmp(s.sender, row.sender) == 0; });
        // A group member can only be checked by the program; a lone box both ways.
        button->setChecked(!button->isChecked());
        // For example cbHdr must give {"forceHdr"}, while hdcp22 must give an empty list.
        QCOMPARE(form.window.hits, stateChanged ? expectedHits(row.slot, 1) : QStringList());
    }
}

void FormConnectionsTest::buttonGroups_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kGroups)); ++i)
        QTest::newRow(kGroups[i].group ? kGroups[i].group : "mute pair") << i;
}

void FormConnectionsTest::buttonGroups() {
    QFETCH(int, row);
    const GroupRow& expected = kGroups[row];
    FormFixture form;
    QList<QAbstractButton*> members;
    for (const QString& name : expected.members)
        members << form.window.findChild<QAbstractButton*>(name);
    if (expected.group) {
        auto* group = form.window.findChild<QButtonGroup*>(QString::fromLatin1(expected.group));
        QVERIFY(group);
        // The group must belong to the window itself, not to a page widget.
        QCOMPARE(group->parent(), &form.window);
        QVERIFY(group->exclusive());
        // Same members in the same order as the table row.
        QCOMPARE(group->buttons(), members);
    } else {
        for (QAbstractButton* b : members) {
            QCOMPARE(b->group(), nullptr);
            QVERIFY(b->autoExclusive());
        }
    }
    // A pair of another group keeps its choice whatever happens here.
    auto* bystander = form.find<QAbstractButton>(expected.group && qstrcmp(expected.group, "buttonGroup_10") == 0
                                                     ? "enableOled" : "enableLed");
    // Checks the bystander so that a later uncheck from outside its group would be caught.
    form.click(bystander);
    QVERIFY(bystander->isChecked());

    for (QAbstractButton* chosen : members) {
        // Pressing an already checked exclusive button must still run the slot exactly once and
        // keep the choice.
        for (int press = 0; press < 2; ++press) {  // the second press repeats the choice
            form.window.hits.clear();
            form.click(chosen);
            QCOMPARE(form.window.hits, expectedHits(expected.slot, 1));
            // Exactly the chosen member is checked; every other member is cleared.
            for (QAbstractButton* b : members)
                QCOMPARE(b->isChecked(), b == chosen);
        }
    }
    // Holds after every member was pressed twice, showing the groups do not affect each other.
    QVERIFY(bystander->isChecked());
}

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FormConnectionsTest)
#include "tst_form_connections.moc"
