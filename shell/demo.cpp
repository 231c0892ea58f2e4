// The demo: a solution movie played through the real frame loop from a fresh game.
#include "shell/demo.h"

static int32_t demoOn = 0;
static int32_t demoActive = 0;

void enableDemo() { demoOn = 1; }

int32_t demoRunning() { return demoActive; }

void noteTitlePass() {}

void showDemoCaption() {}
