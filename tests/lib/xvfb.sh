# Starts a private X server (Xvfb) for a bash test (sourced).
# start_xvfb WIDTHxHEIGHT FOLDER starts it with a screen of that size (24-bit colour), waits
# for it to take clients, exports DISPLAY and sets xvfb_pid; FOLDER keeps its display number
# and log. stop_xvfb ends it (a test's clean-up calls it; it is safe to call twice).

xvfb_pid=""

start_xvfb() {
  local size=$1 folder=$2
  # The script's own fail may count instead of ending it: an X server that is not there ends it.
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "${0##*/}: Xvfb is not installed (package xvfb)" >&2
    exit 1
  fi
  # The server picks a free display and writes its number to the file. Without -noreset it
  # starts afresh whenever its last client leaves, and a client that connects meanwhile (the
  # game just after SDL's own probe of the display, say) is turned away.
  : >"$folder/xvfb-display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$folder/xvfb-display" >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [[ -s "$folder/xvfb-display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s "$folder/xvfb-display" ]]; then
    echo "${0##*/}: Xvfb did not start within 10 s: $(cat "$folder/xvfb.log")" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$folder/xvfb-display")"
}

stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
