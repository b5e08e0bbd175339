// The whole form at once: every member of the form record, every signal of
// every member and where it lands, and the focus chain.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <cstring>
#include <vector>

#include "form_differences.h"
#include "focus_order.h"
#include "form_fixture.h"

namespace {

using form::FocusName;
using form::FocusTarget;
using form::IsQtInternal;
using form::kFocusChain;

// Number of pointer slots the form record must have. The first test compares it with
// sizeof(Ui_MainWindow) / sizeof(void*). Every slot must hold one distinct object, and the
// per-class tally must equal kClassCounts exactly, so the counts below have to add up to it: 453
// for the standard form and 445 for the 200% form.
constexpr int kMemberCount = form::kMemberCount;

// Class counts of the form record; "Line" is a QFrame drawn as a line. The
// 200% form has nine labels, two layout holders and both layouts fewer,
// three labels and two actions more.
const QHash<QString, int> kClassCounts = {
    {"QLabel", form::k200 ? 186 : 192},
    {"QComboBox", 57},
    {"QCheckBox", 57},
    {"QRadioButton", 23},
    {"QSpinBox", 22},
    {"QPushButton", 21},
    {"QTextEdit", 17},
    {"QWidget", form::k200 ? 13 : 15},
    {"Line", 15},
    {"QDoubleSpinBox", 7},
    {"QMenu", 3},
    {"QTabWidget", 2},
    {"QFrame", 1},
    {"QLineEdit", 1},
    {"QMenuBar", 1},
    {"QStatusBar", 1},
    {"QAction", form::k200 ? 7 : 5},
    {"QButtonGroup", 11},
#ifndef QUELTA_FORM_200
    {"QHBoxLayout", 2},
#endif
};

#ifdef QUELTA_FORM_200
// Object names of the record's actions, in the order the record declares them.
// recordFollowsDocumentOrder expects the record to open with exactly this sequence, so reordering
// these entries changes what the test demands.
const char* const kActions[] = {"actionExit",    "actionAbout",   "actionAboutPresets", "actionImport3",
                                "actionExport3", "actionImport",  "actionExport"};
#else
// Same role for the standard form, which has five actions in a different order.
const char* const kActions[] = {"actionExit", "actionImport", "actionExport", "actionAbout", "actionAboutPresets"};
#endif

// Button group names in the order they close the record. The unsuffixed buttonGroup and
// buttonGroup_8 sit out of numeric order because the record order is compared as listed, not
// sorted. buttonGroupsInOrder looks each one up by name.
const char* const kButtonGroups[] = {"buttonGroup_2", "buttonGroup_3", "buttonGroup_4", "buttonGroup_5",
                                     "buttonGroup_6", "buttonGroup_7", "buttonGroup",   "buttonGroup_9",
                                     "buttonGroup_10", "buttonGroup_11", "buttonGroup_8"};

// One expected connection. sender is an object name searched below the window. signal is a
// signature as written in the form; it is normalised before lookup, so spacing does not matter.
// slot is the single name expected in the window's hits list after the signal fires.
struct Connection {
    const char* sender;
    const char* signal;
    const char* slot;
};

// The form's 115 connections and the six that connectSlotsByName makes,
// grouped by slot in the order MainWindow declares them. The menu actions
// fire triggered() where Qt 4 had activated().
const Connection kConnections[] = {
    {"ButSaveEDID", "released()", "SaveEDIDtoFile"},
    {"ButLoadEDID", "released()", "LoadEDIDfromFile"},
    {"actionExit", "triggered()", "FileExit"},
    {"actionAbout", "triggered()", "FileAbout"},
    {"ButWriteEDID", "pressed()", "WriteEDID"},
    {"ButWriteCEC", "released()", "WriteCEC"},
    {"cmbInputSel", "currentIndexChanged(int)", "SetActivePort"},
    {"autoSwDis", "clicked()", "SetAutoSwitch"},
    {"autoSwEn", "clicked()", "SetAutoSwitch"},
    {"hdcp22", "clicked()", "SetHDCP_Version"},
    {"hdcp14", "clicked()", "SetHDCP_Version"},
    {"fixedEDID", "clicked()", "SetEDID_Mode"},
    {"automixEDID", "clicked()", "SetEDID_Mode"},
    {"customEDID", "clicked()", "SetEDID_Mode"},
    {"rbCopyTopEDID", "clicked()", "SetEDID_Mode"},
    {"rbCopyBotEDID", "clicked()", "SetEDID_Mode"},
    {"cmbPreset4k30", "currentIndexChanged(int)", "setPreset4k30Mode"},
    {"cmbPreset4k60", "currentIndexChanged(int)", "setPreset4k60Mode"},
    {"cmbPreset4k60Hdr", "currentIndexChanged(int)", "setPreset4k60HdrMode"},
    {"cbAutoScaleNoUpscale", "clicked()", "setAutoScaleNoUpscale"},
    {"cbAviCustom", "clicked()", "setAviCustom"},
    {"cbHdrCustom", "clicked()", "setHdrCustom"},
    {"cbVsiCustom", "clicked()", "setVsiCustom"},
    {"cbAviDisable", "clicked()", "setAviDisable"},
    {"cbHdrDisable", "clicked()", "setHdrDisable"},
    {"cbVsiDisable", "clicked()", "setVsiDisable"},
    {"cbFull", "clicked(bool)", "setAudioFlags"},
    {"cb51", "clicked(bool)", "setAudioFlags"},
    {"cb2cForce", "clicked()", "setAudioFlags"},
    {"cbAudioNative", "clicked()", "setAudioFlags"},
    {"cbAudioTop", "clicked()", "setAudioFlags"},
    {"cbHdr", "stateChanged(int)", "forceHdr"},
    {"cbHlg", "clicked()", "forceHdr"},
    {"bPrioNorm", "clicked()", "setSwPriority"},
    {"pPrioForce", "clicked()", "setSwPriority"},
    {"cmBEdid", "currentIndexChanged(int)", "changeCustomEdid"},
    {"cmbEdidTop", "currentIndexChanged(int)", "changeCustomEdid"},
    {"ButWriteIF", "clicked()", "sendHDR"},
    {"pbCreateIf", "clicked()", "createHdrIf"},
    {"ButWriteAVI", "released()", "sendAVI"},
    {"ButWriteVSI", "clicked()", "sendVsi"},
    {"cbDv", "clicked()", "setDolbyVision"},
    {"cbDvLimit", "clicked()", "setDolbyVision"},
    {"cbDvRemove", "clicked()", "setDolbyVision"},
    {"enableOled", "clicked()", "setOled"},
    {"disableOled", "clicked()", "setOled"},
    {"disableLed", "clicked()", "setLogoLed"},
    {"enableLed", "clicked()", "setLogoLed"},
    {"cbOledReverseOn", "clicked()", "setOledReverse"},
    {"cbOledReverseOff", "clicked()", "setOledReverse"},
    {"cmbOledMenuPage", "currentIndexChanged(int)", "setOledMenuPage"},
    {"cbOledRotateOn", "clicked()", "setOledRotate"},
    {"cbOledRotateOff", "clicked()", "setOledRotate"},
    {"pbOLedFade", "clicked()", "setOledFade"},
    {"cbOsdCustomText", "clicked()", "setOsdCustomText"},
    {"pbCustomOsdLoc", "clicked()", "setOsdCustomText"},
    {"cbOsdCustomTextFade", "clicked()", "setOsdCustomText"},
    {"cbOsdEn", "clicked()", "setOsdParam"},
    {"pbOsdLoc", "clicked()", "setOsdParam"},
    {"cbOsdMask1", "clicked()", "setOsdParam"},
    {"pbMaskSend", "clicked()", "setOsdParam"},
    {"pbHotPlug", "clicked()", "setHotPlug"},
    {"pbAudioVolume", "clicked()", "setAudioVolBassTreb"},
    {"cbMuteBotAudioOn", "clicked()", "setMuteAudioBot"},
    {"cbMuteBotAudioOff", "clicked()", "setMuteAudioBot"},
    {"cmbMacro0A", "currentIndexChanged(int)", "on_cmbMacro0A_currentIndexChanged"},
    {"cmbMacro1A", "currentIndexChanged(int)", "on_cmbMacro1A_currentIndexChanged"},
    {"cmbMacro2A", "currentIndexChanged(int)", "on_cmbMacro2A_currentIndexChanged"},
    {"cmbMacro3A", "currentIndexChanged(int)", "on_cmbMacro3A_currentIndexChanged"},
    {"cmbMacro4A", "currentIndexChanged(int)", "on_cmbMacro4A_currentIndexChanged"},
    {"cmbMacro5A", "currentIndexChanged(int)", "on_cmbMacro5A_currentIndexChanged"},
    {"cbBt2020", "stateChanged(int)", "setBt2020"},
    {"pbReset", "clicked()", "factoryReset"},
    {"cbYUV", "stateChanged(int)", "setYUV"},
    {"cbCec", "stateChanged(int)", "setCEC"},
    {"cbArcAllowHbr", "clicked()", "setArcHbr"},
    {"cmbLa", "currentIndexChanged(int)", "setCecLa"},
    {"pbReadTvEdidA", "pressed()", "readTvEdidA"},
    {"pbReadTvEdidB", "pressed()", "readTvEdidB"},
    {"pbReadRxBotEdid", "clicked()", "readRxBotEdid"},
    {"cb3D", "stateChanged(int)", "set3D"},
    {"cmbEdidAlgo", "currentIndexChanged(int)", "setEdidAlgo"},
    {"cb1080p30ModePort0", "clicked()", "setPort0ScalePara"},
    {"cb1080p60ModePort0", "clicked()", "setPort0ScalePara"},
    {"cb4k60ModePort0", "clicked()", "setPort0ScalePara"},
    {"cb4k30ModePort0", "clicked()", "setPort0ScalePara"},
    {"cmb4k60Port0Cs", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb4k60Port0Dc", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb4k30Port0Cs", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb4k30Port0Dc", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb1080p60Port0Dc", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb1080p60Port0Cs", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb1080p60Port0Scale", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb1080p30Port0Scale", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb1080p30Port0Cs", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cmb1080p30Port0Dc", "currentIndexChanged(int)", "setPort0ScalePara"},
    {"cb4k60ModePort1", "clicked()", "setPort1ScalePara"},
    {"cb1080p60ModePort1", "clicked()", "setPort1ScalePara"},
    {"cb4k30ModePort1", "clicked()", "setPort1ScalePara"},
    {"cb1080p30ModePort1", "clicked()", "setPort1ScalePara"},
    {"cmb4k60Port1Scale", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb4k60Port1Cs", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb4k60Port1Dc", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb4k30Port1Scale", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb4k30Port1Cs", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb4k30Port1Dc", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb1080p60Port1Dc", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb1080p60Port1Cs", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb1080p30Port1Dc", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cmb1080p30Port1Cs", "currentIndexChanged(int)", "setPort1ScalePara"},
    {"cbCustomScale", "clicked()", "setAutoScale"},
    {"cbAutoScale", "clicked()", "setAutoScale"},
    {"cbNoScale", "clicked()", "setAutoScale"},
    {"actionImport", "triggered()", "LoadParvelinEpStateFromFile"},
    {"actionExport", "triggered()", "SaveParvelinEpStateToFile"},
    {"cmbBaudRate", "currentIndexChanged(int)", "setBaudRate"},
    {"pbSetMacro", "clicked()", "setMacro"},
    {"pbSetMacro2", "clicked()", "setMacro"},
    {"pbJvcTest", "clicked()", "setJvcRs232"},
    {"cbHtpcEnable", "clicked()", "setHtpcMode"},
    {"cbHtpcDisable", "clicked()", "setHtpcMode"},
};

// Pins the table length, so adding or removing a row without changing these numbers stops the
// build. The sweep's count of reached slots is compared with the same total.
static_assert(std::size(kConnections) == 115 + 6);

// SlotRecorder slots that no member's signal reaches, listed in the order they appear in
// SlotRecorder's meta-object. The comparison against the swept list is order-sensitive.
const QStringList kUnreachedSlots = {"on_ProgressChange", "ReadEDID",   "CalculateChkSum",
                                     "SetEPState",        "setDvBlock", "readRxTopEdid"};

// The form record holds nothing but pointers to QObjects, each of whose
// classes has QObject as its first base, so every member reads as one.
std::vector<QObject*> MembersOf(const Ui_MainWindow& ui) {
    // One slot per pointer-sized word of the record. A member that is not a pointer, or any
    // padding, would be read as a bogus object, which is why the first test checks the size
    // against kMemberCount before anything else.
    std::vector<void*> raw(sizeof(Ui_MainWindow) / sizeof(void*));
    // memcpy reads the record's bytes as plain pointer words without pointing a void** at a struct
    // of typed members.
    std::memcpy(raw.data(), &ui, raw.size() * sizeof(void*));
    std::vector<QObject*> members;
    for (void* p : raw) members.push_back(static_cast<QObject*>(p));
    return members;
}

// Tallies a separator as "Line" only when its exact class is QFrame. A QLabel is itself a QFrame
// but keeps its own class name even with a line shape. A plain QFrame with any other shape stays
// "QFrame"; the table expects one of those.
QString ClassOf(const QObject* o) {
    if (auto* frame = qobject_cast<const QFrame*>(o))
        if (frame->metaObject() == &QFrame::staticMetaObject &&
            (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine))
            return QStringLiteral("Line");
    // Any other object is tallied by the exact class name its meta-object reports.
    return QString::fromLatin1(o->metaObject()->className());
}

// Named objects below `root`, parents before children, in creation order.
// A tab widget's pages are taken in tab order: showing a page raises it to
// the end of its parent's children.
void CollectNamed(const QObject* root, QList<QObject*>& out) {
    // Uses the object tree's child order, except below a stacked widget, where page index order
    // replaces it. Otherwise a page the fixture has shown would move to the end and shift every
    // name after it.
    QObjectList children = root->children();
    if (auto* stack = qobject_cast<const QStackedWidget*>(root)) {
        children.clear();
        for (int i = 0; i < stack->count(); ++i) children << stack->widget(i);
    }
    for (QObject* child : children) {
        // Recursion runs whether or not the child is kept, so named objects below a skipped child
        // are still found.
        if (!child->objectName().isEmpty() && !IsQtInternal(child)) out << child;
        CollectNamed(child, out);
    }
}

// The signals of an object, one per signal: a signal with a default
// argument also appears as a clone without it, which is the same signal.
QList<QMetaMethod> SignalsOf(const QObject* o) {
    QList<QMetaMethod> found;
    const QMetaObject* mo = o->metaObject();
    // Walks every method from index 0, so inherited signals such as objectNameChanged are emitted
    // too. Only destroyed is left out.
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && !(m.attributes() & QMetaMethod::Cloned) &&
            m.name() != "destroyed")
            found << m;
    }
    return found;
}

// The signal a signature names, as emitted: clones map to their original.
int OriginalSignal(const QObject* o, const char* signature) {
    const QMetaObject* mo = o->metaObject();
    // indexOfSignal finds the exact signature. For a defaulted call such as clicked(), that is the
    // clone listed directly after clicked(bool), and stepping back over clones lands on
    // clicked(bool). The result then equals the methodIndex that SignalsOf yields, so the keys of
    // the lookup table match on both sides. An unknown signature stays -1.
    int index = mo->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    while (index > 0 && (mo->method(index).attributes() & QMetaMethod::Cloned)) --index;
    return index;
}

// Emits the signal as the object would, with default-made arguments.
void Emit(QObject* o, int index) {
    const QMetaMethod m = o->metaObject()->method(index);
    // Slot 0 receives the return value and stays null because signals return void. Each parameter
    // is a default-constructed value of its meta type, so currentIndexChanged(int) fires with 0
    // and clicked(bool) with false.
    std::vector<void*> args{nullptr};
    for (int i = 0; i < m.parameterCount(); ++i) args.push_back(m.parameterMetaType(i).create());
    // Invoking a signal's index runs the signal function itself, which activates its connections.
    // With sender and window in one thread, the connected slots have already run and written to
    // hits when this returns.
    QMetaObject::metacall(o, QMetaObject::InvokeMetaMethod, index, args.data());
    // Arguments are destroyed with the same meta types that created them, offset by one past the
    // return-value slot.
    for (int i = 0; i < m.parameterCount(); ++i) m.parameterMetaType(i).destroy(args[size_t(i) + 1]);
}

}  // namespace

// Each test builds its own FormFixture, so signals emitted or windows shown in one test leave
// nothing behind for the next.
class FormAuditTest : public QObject {
    Q_OBJECT

private slots:
    void recordHoldsEveryObjectOnce();
    void recordFollowsDocumentOrder();
    void buttonGroupsInOrder();
    void eachTableSignalReachesItsSlotOnce_data();
    void eachTableSignalReachesItsSlotOnce();
    void everyOtherSignalReachesNoSlot();
    void focusChain();
    void everyWidgetLiesInsideItsParent();
};

void FormAuditTest::recordHoldsEveryObjectOnce() {
    FormFixture form;
    // Checked first: if the record held anything but pointers, MembersOf would misread it and
    // every later check would be meaningless.
    QCOMPARE(int(sizeof(Ui_MainWindow) / sizeof(void*)), kMemberCount);
    const std::vector<QObject*> members = MembersOf(form.ui);
    QHash<QString, int> counts;
    QSet<QObject*> distinct;
    QSet<QString> names;
    for (QObject* o : members) {
        // A null or unnamed entry fails here, and the message names its class.
        QVERIFY(o);
        QVERIFY2(!o->objectName().isEmpty(), o->metaObject()->className());
        distinct.insert(o);
        names.insert(o->objectName());
        ++counts[ClassOf(o)];
    }
    // Distinct pointers and distinct names both equal to the member count mean that no object and
    // no name appears twice in the record.
    QCOMPARE(distinct.size(), kMemberCount);
    QCOMPARE(names.size(), kMemberCount);
    // The per-class tally made through ClassOf must equal the table exactly; a class missing from
    // either side makes the hashes differ.
    QCOMPARE(counts, kClassCounts);

    // No other named object hangs below the window.
    QList<QObject*> named;
    CollectNamed(&form.window, named);
    QSet<QString> strays;
    for (QObject* o : named)
        if (!distinct.contains(o)) strays.insert(o->objectName());
    // Any named object under the window that the record does not hold is reported by name.
    QCOMPARE(strays, QSet<QString>());
    // With no strays, an equal size means the tree walk met each record member exactly once, since
    // the walk visits every object once.
    QCOMPARE(named.size(), kMemberCount);
}

// Actions, the central widget's subtree depth-first, the menu bar with its
// menus, the status bar, then the button groups.
void FormAuditTest::recordFollowsDocumentOrder() {
    // The expected order is built by hand from the object tree, then object names are compared. A
    // lookup that fails shows as "(missing)" in the difference instead of crashing.
    FormFixture form;
    const std::vector<QObject*> members = MembersOf(form.ui);
    QList<QObject*> expected;
    for (const char* name : kActions) expected << form.window.findChild<QAction*>(QString::fromLatin1(name));
    expected << form.ui.centralwidget;
    // The central widget goes in before its subtree, matching CollectNamed's
    // parents-before-children order.
    CollectNamed(form.ui.centralwidget, expected);
    expected << form.ui.menubar;
    CollectNamed(form.ui.menubar, expected);
    // The status bar is added without a walk below it.
    expected << form.ui.statusbar;
    for (const char* name : kButtonGroups)
        expected << form.window.findChild<QButtonGroup*>(QString::fromLatin1(name));
    QStringList want, have;
    for (QObject* o : expected) want << (o ? o->objectName() : QStringLiteral("(missing)"));
    for (QObject* o : members) have << o->objectName();
    QCOMPARE(have, want);
}

void FormAuditTest::buttonGroupsInOrder() {
    FormFixture form;
    // Each group must be owned by the window itself, be exclusive and hold at least one button.
    for (const char* name : kButtonGroups) {
        auto* group = form.window.findChild<QButtonGroup*>(QString::fromLatin1(name));
        QVERIFY2(group, name);
        QCOMPARE(group->parent(), &form.window);
        QVERIFY(group->exclusive());
        QVERIFY2(!group->buttons().isEmpty(), name);
    }
    // buttons() lists members in the order they were added, which here is custom, none, auto
    // rather than the caption order.
    const QStringList scaling = {"cbCustomScale", "cbNoScale", "cbAutoScale"};
    QStringList members;
    for (QAbstractButton* b : form.ui.buttonGroup_3->buttons()) members << b->objectName();
    QCOMPARE(members, scaling);
}

void FormAuditTest::eachTableSignalReachesItsSlotOnce_data() {
    QTest::addColumn<int>("row");
    // Rows are named by sender and signal, e.g. "cbFull clicked(bool)"; the int column is the
    // index into kConnections.
    for (int i = 0; i < int(std::size(kConnections)); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kConnections[i].sender, kConnections[i].signal))) << i;
}

void FormAuditTest::eachTableSignalReachesItsSlotOnce() {
    QFETCH(int, row);
    const Connection& c = kConnections[row];
    // A fresh fixture per row, so hits holds only what this one emission causes.
    FormFixture form;
    QObject* sender = form.window.findChild<QObject*>(QString::fromLatin1(c.sender));
    QVERIFY(sender);
    const int index = sender->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(c.signal).constData());
    QVERIFY2(index >= 0, c.signal);
    Emit(sender, index);
    // Exactly one entry is required: no slot, a second connection or a different slot each fail
    // the row.
    QCOMPARE(form.window.hits, QStringList{QString::fromLatin1(c.slot)});
}

// Emits every signal of every member once: only the table's signals land,
// each once, and six slots stay unreached.
void FormAuditTest::everyOtherSignalReachesNoSlot() {
    FormFixture form;
    // Maps each table sender and original signal index to its slot. Keying on the original index
    // makes a clicked() row and a clicked(bool) row share one key.
    QHash<QPair<QObject*, int>, QString> table;
    for (const Connection& c : kConnections) {
        QObject* sender = form.window.findChild<QObject*>(QString::fromLatin1(c.sender));
        QVERIFY2(sender, c.sender);
        table.insert({sender, OriginalSignal(sender, c.signal)}, QString::fromLatin1(c.slot));
    }
    // An equal size proves that no two table rows share a sender and signal, since a duplicate key
    // would overwrite the first.
    QCOMPARE(table.size(), int(std::size(kConnections)));

    QStringList reached;
    int emitted = 0;
    for (QObject* o : MembersOf(form.ui)) {
        for (const QMetaMethod& m : SignalsOf(o)) {
            // Cleared before every emission so each check sees only the slots this signal reached.
            form.window.hits.clear();
            Emit(o, m.methodIndex());
            ++emitted;
            // A signal absent from the table maps to an empty string and must reach nothing.
            const QString slot = table.value({o, m.methodIndex()});
            QVERIFY2(form.window.hits == (slot.isEmpty() ? QStringList() : QStringList{slot}),
                     qPrintable(QStringLiteral("%1 %2 reached %3")
                                    .arg(o->objectName(), QString::fromLatin1(m.methodSignature()),
                                         form.window.hits.join(QLatin1Char(',')))));
            // Gathered across the whole sweep; a slot fed by several signals, such as
            // SetAutoSwitch, appears once per hit.
            reached << form.window.hits;
        }
    }
    // At least one signal beyond those in the table must have been emitted.
    QVERIFY(emitted > int(std::size(kConnections)));
    // Every emission was already matched against the table, so a total of 121 hits means each
    // table row fired and landed exactly once.
    QCOMPARE(reached.size(), int(std::size(kConnections)));

    QStringList unreached;
    const QMetaObject& mo = SlotRecorder::staticMetaObject;
    // Starts at methodOffset, so only slots SlotRecorder declares itself count, not those of its
    // bases, and the list keeps declaration order.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QString name = QString::fromLatin1(mo.method(i).name());
        if (mo.method(i).methodType() == QMetaMethod::Slot && !reached.contains(name)) unreached << name;
    }
    QCOMPARE(unreached, kUnreachedSlots);
}

namespace {

// The chain of named widgets from autoSwEn follows the form's tab order.
void CheckFocusChain() {
    // Resolves each listed name to its widget; the chain is then walked from the first one,
    // autoSwEn.
    FormFixture form;
    QList<QWidget*> linked;
    for (const char* name : kFocusChain) linked << FocusTarget(&form.window, name);
    QStringList order;
    QWidget* start = linked.first();
    QWidget* w = start;
    int steps = 0;
    do {
        // Only listed widgets are recorded, so unlisted widgets between them do not matter. What
        // counts is their relative order and that each appears as often as listed.
        if (linked.contains(w)) order << FocusName(w);
        w = w->nextInFocusChain();
        // Caps the walk at 10000 steps, so a chain that never returns to its start fails instead
        // of looping forever.
        QVERIFY2(++steps < 10000, "the chain from autoSwEn does not come back to it");
    } while (w != start);
    QStringList expected;
    for (const char* name : kFocusChain) expected << QString::fromLatin1(name);
    QCOMPARE(order, expected);
}

}  // namespace

// All checking happens in CheckFocusChain. A failing QVERIFY or QCOMPARE there returns from the
// helper, and the failure counts against this test.
void FormAuditTest::focusChain() {
    CheckFocusChain();
}

// A widget reaching past its page's edge is cut, caption and all.
void FormAuditTest::everyWidgetLiesInsideItsParent() {
    FormFixture form;
    // Shown and exposed first so layouts have run and geometries are final.
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    for (QObject* o : MembersOf(form.ui)) {
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* parent = w ? w->parentWidget() : nullptr;
        // Skips objects that are not widgets or have no parent widget, menus, pages of a stacked
        // widget, and the main window's own children. The containers of all of these set their
        // size themselves.
        if (!parent || qobject_cast<QMenu*>(w) || qobject_cast<QStackedWidget*>(parent) ||
            qobject_cast<QMainWindow*>(parent))
            continue;
        // The fixture's showPageOf is called with the widget before its geometry is read.
        form.showPageOf(w);
        // Both rectangles are in the parent's coordinates. A parent 800 wide covers x 0 to 799, so
        // a child at x 790 may be 10 wide but not 11.
        QVERIFY2(parent->rect().contains(w->geometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves %6 (%7x%8)")
                                .arg(w->objectName()).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                                .arg(parent->objectName()).arg(parent->width()).arg(parent->height())));
    }
}

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(FormAuditTest)
#include "tst_formaudit.moc"
