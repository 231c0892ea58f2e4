// TEMPORARY: the flyer arrives with its own change.
#include "actors/flyer.h"

Flyer flyer;
int32_t flyerFrameCounter = 0;

void updateFlyer() {}
void checkFlyerContact() {}
void advanceFlyerAnimation() {}
void drawFlyer() {}
