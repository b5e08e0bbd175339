/*
 * Starts and stops the window's single Qt timer, keeping its id and a running flag in globals so
 * repeated calls do nothing.
 */
#include "poll_timer.h"

#include "mainwindow.h"

int PollTimerRunning = 0;
int PollTimerId = 0;

// A running timer keeps its interval.
void MainWindow::StartPollTimer(int intervalMs) {
    if (PollTimerRunning)
        return;
    PollTimerId = startTimer(intervalMs);
    PollTimerRunning = 1;
}

void MainWindow::StopPollTimer() {
    if (!PollTimerRunning)
        return;
    PollTimerRunning = 0;
    killTimer(PollTimerId);
}
