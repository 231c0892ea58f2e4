// TEMPORARY: the lift arrives with its own change.
#include "actors/lift.h"

Lift lift;

void rideLift() {}
void moveLift() {}
void drawLift() {}
