// TEMPORARY: the level reset arrives with the game states.
#include "world/reset.h"

void resetLevel() {}
