#include <QComboBox>
#include <QDoubleSpinBox>

#include "mainwindow.h"
#include "mainwindow/vocabularies.h"
#include "ui_ParvelinForm.h"

namespace {

// "Min Brightness" thresholds count in ten-thousandths of a nit. The order of
// the three calls lets the spin box round a value to the new decimals and
// then clamp it to the new range.
void AdaptThresholdBox(const QComboBox* metric, QDoubleSpinBox* threshold) {
    if (metric->currentIndex() == vocab::kMinBrightnessMetric) {
        threshold->setDecimals(4);
        threshold->setRange(0, 6.5535);
        threshold->setSingleStep(0.0001);
    } else {
        threshold->setDecimals(0);
        threshold->setRange(0, 65535);
        threshold->setSingleStep(1);
    }
}

}  // namespace

void MainWindow::on_cmbMacro0A_currentIndexChanged() { AdaptThresholdBox(ui->cmbMacro0A, ui->sbMacro0B); }
void MainWindow::on_cmbMacro1A_currentIndexChanged() { AdaptThresholdBox(ui->cmbMacro1A, ui->sbMacro1B); }
void MainWindow::on_cmbMacro2A_currentIndexChanged() { AdaptThresholdBox(ui->cmbMacro2A, ui->sbMacro2B); }
void MainWindow::on_cmbMacro3A_currentIndexChanged() { AdaptThresholdBox(ui->cmbMacro3A, ui->sbMacro3B); }
void MainWindow::on_cmbMacro4A_currentIndexChanged() { AdaptThresholdBox(ui->cmbMacro4A, ui->sbMacro4B); }
void MainWindow::on_cmbMacro5A_currentIndexChanged() { AdaptThresholdBox(ui->cmbMacro5A, ui->sbMacro5B); }
