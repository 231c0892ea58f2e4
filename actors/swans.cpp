// TEMPORARY: the swans arrive with their own change.
#include "actors/swans.h"

Swan swans[SWAN_SLOTS];
int32_t swanFrameCounter = 0;

void updateSwans() {}
void checkSwanContact() {}
void drawSwans() {}
