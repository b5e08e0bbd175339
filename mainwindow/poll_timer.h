#pragma once
// The 2000 ms poll timer of the one window: 1 while it runs.
extern int PollTimerRunning;
extern int PollTimerId;
