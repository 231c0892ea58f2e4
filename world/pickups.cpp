// TEMPORARY: the pickups arrive with the runner.
#include "world/pickups.h"

void addScore(int32_t) {}
void collectAt(int32_t, int32_t) {}
void collectPickups() {}
