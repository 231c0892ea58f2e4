# A stand-in for PortMaster on a handheld, for the port's tests (sourced, not run):
# standin_portmaster HOME ROMS NOTES makes HOME/.local/share/PortMaster with a control.txt that
# sets what the launch script takes from PortMaster (the ports under ROMS/ports, an aarch64
# device of 640 x 480 named StandIn), a mod_StandIn.txt, and a gptokeyb that keeps its
# arguments in NOTES/gptokeyb.args. PortMaster's functions note each call in NOTES/calls.
standin_portmaster() {
  local home=$1 roms=$2 notes=$3
  local control=$home/.local/share/PortMaster
  mkdir -p "$control" "$roms/ports" "$notes"
  cat >"$control/control.txt" <<CONTROL
# A stand-in for PortMaster's control.txt: what the launch script takes from it.
directory="${roms#/}"
CFW_NAME=StandIn
DEVICE_ARCH=aarch64
DISPLAY_WIDTH=640
DISPLAY_HEIGHT=480
ESUDO=""
GPTOKEYB="$control/gptokeyb"
sdl_controllerconfig="03000000000000000000000000000000,stand-in pad,a:b0,b:b1,x:b2,y:b3,back:b4,start:b6,platform:Linux,"
get_controls() { ANALOGSTICKS=1; echo get_controls >>"$notes/calls"; }
pm_platform_helper() { echo "pm_platform_helper \$*" >>"$notes/calls"; }
pm_finish() { echo pm_finish >>"$notes/calls"; }
CONTROL
  echo "echo mod_StandIn >>\"$notes/calls\"" >"$control/mod_StandIn.txt"
  cat >"$control/gptokeyb" <<GPTOKEYB
#!/bin/sh
printf '%s\n' "\$*" >"$notes/gptokeyb.args"
GPTOKEYB
  chmod 755 "$control/gptokeyb"
}
