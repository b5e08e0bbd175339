#pragma once
// Start-up's loads of its pages into the controls. The control changes run
// their connected slots at once; nothing reaches the box while DeviceReady
// is still 0.
#include "mainwindow/page_texts.h"

class QWidget;
class Ui_MainWindow;

// `window` is searched for the combo boxes by object name. The two steps
// that sit between the fills run here too.
void FillComboBoxes(QWidget& window, Ui_MainWindow& ui, const PageReply* firmwarePage);
void LoadOsdParamControls(Ui_MainWindow& ui, const PageReply& page);
void LoadMacroControls(Ui_MainWindow& ui, const PageReply& page);
void LoadScalerControls(Ui_MainWindow& ui, int port, const PageReply& page);
void LoadOsdTextControls(Ui_MainWindow& ui, const PageReply& page);
