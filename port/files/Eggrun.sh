#!/bin/bash
# Starts eggrun from PortMaster's Ports menu: takes the firmware's settings from PortMaster's
# control folder, keeps the log, the best score and the pad layout in the port's own folder,
# and runs the game built for the device's architecture on the firmware's SDL 2.

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

source $controlfolder/control.txt
[ -f "${controlfolder}/mod_${CFW_NAME}.txt" ] && source "${controlfolder}/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR="/$directory/ports/eggrun"
cd "$GAMEDIR" || exit 1
> "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1
echo "eggrun: starting on ${CFW_NAME:-an unknown firmware}, ${DEVICE_ARCH}, ${DISPLAY_WIDTH:-?}x${DISPLAY_HEIGHT:-?}"

# The best score (conf/eggrun/best-score) and the pad layout (conf/eggrun/gamepad.txt) stay
# with the port; the layout the port comes with is copied there once, so a player's changes
# to it survive an update.
export XDG_DATA_HOME="$GAMEDIR/conf"
export XDG_CONFIG_HOME="$GAMEDIR/conf"
mkdir -p "$GAMEDIR/conf/eggrun"
[ -f "$GAMEDIR/conf/eggrun/gamepad.txt" ] || cp "$GAMEDIR/gamepad.txt" "$GAMEDIR/conf/eggrun/gamepad.txt"

# sdl12-compat and SDL_mixer 1.2 come with the port; SDL 2 is the firmware's. sdl12-compat
# shows the pads through SDL 2's game-controller layout, which gamepad.txt is written for.
export LD_LIBRARY_PATH="$GAMEDIR/libs.${DEVICE_ARCH}:$LD_LIBRARY_PATH"
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
export SDL12COMPAT_USE_GAME_CONTROLLERS=1
# The game says in log.txt what it found (the screen, the factor it shows the game at, the
# pads) and, at the end, how many passes a second it ran.
export EGGRUN_DEVICE_LOG=1

# The game reads the pads itself: gptokeyb gets no mapping and is only the Start + Select
# kill switch.
$GPTOKEYB "eggrun.${DEVICE_ARCH}" &
pm_platform_helper "$GAMEDIR/eggrun.${DEVICE_ARCH}"
"$GAMEDIR/eggrun.${DEVICE_ARCH}" --fullscreen
status=$?
echo "eggrun: the game ended with status $status"
pm_finish
