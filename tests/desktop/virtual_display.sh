# Sourced by the window tests: starts a virtual X display of its own and exports DISPLAY.
#   start_virtual_display WORK_DIR    sets xvfb_pid and DISPLAY; false when none answers
# Xvfb picks a free display number and writes it to the pipe. Beside other virtual displays
# coming and going, the number it picks may belong to one still going away; such a display
# never answers, so the display is asked first and a new one started (the game is started once).
start_virtual_display() {
  local work=$1 display="" attempt
  for attempt in 1 2 3; do
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1024x1400x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display=""
    for _ in $(seq 1 100); do
      if read -r -t 0.1 display <&3 && [[ -n "$display" ]]; then break; fi
    done
    exec 3<&-
    if [[ -n "$display" ]] && DISPLAY=":$display" timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1; then break; fi
    echo "virtual display ${display:-(none)} does not answer (attempt $attempt)"
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    display=""
  done
  if [[ -z "$display" ]]; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  echo "virtual display $DISPLAY"
}
