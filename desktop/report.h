// What the game says of the device it runs on, for testers reading a handheld's log: asked for
// with EGGRUN_DEVICE_LOG=1 in the environment (the PortMaster port's launch script sets it),
// silent otherwise.
#pragma once

#include <cstdint>

// Called by main once start-up has opened the screen and the pads: when asked, prints one line
// with the screen's size, the whole factor the game is shown at and the pads found (how many,
// and their names), and starts the clock for the end line.
void reportDeviceStart();

// Called by main as the run ends, with the passes it ran: when asked, prints one line with the
// passes a second measured since the start line.
void reportDeviceEnd(int32_t passes);
