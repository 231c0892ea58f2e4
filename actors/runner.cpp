// TEMPORARY: the runner's movement arrives with its own change.
#include "actors/runner.h"

Runner runner;
RunnerFrame runnerFrame;

int32_t jumpStep(int32_t) { return 0; }
void updateRunner() {}
void animateRunner() {}
void checkRunnerDeath() {}
void drawRunner() {}
