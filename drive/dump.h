// The state dump: the whole game state after a pass as one JSON line.
#pragma once

#include <stdint.h>
#include <string>

// The JSON object for the state as it stands now, without a line end.
std::string stateLine(int32_t pass);
