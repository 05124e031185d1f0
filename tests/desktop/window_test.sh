#!/usr/bin/env bash
# The game in a real window on a virtual X display: it reaches the title window, the
# screenshot shows the title and its buttons, a click sent through the X server reaches the
# start button, and clicks through the opening lead into chapter 1's first panel.
#   window_test.sh QUORVAN_BINARY SHOT_CHECK_BINARY CLOSE_WINDOW_BINARY SERVICES_BINARY WITH_SERVICES_SCRIPT
# The game runs beside the loopback peers, so its clock is trusted and the title can start a
# chapter.
set -uo pipefail
# The settings store of the data folder, as the layout names it (set by CTest).
settings_file=${QUORVAN_LAYOUT_SETTINGS:?set by CTest from engine/core/data_layout.h}
quorvan=$1
check=$2
close=$3
services=$4
with_services=$5

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
if ! command -v xdotool >/dev/null 2>&1; then
  echo "SKIPPED: xdotool is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && { pkill -P "$game_pid" 2>/dev/null; kill "$game_pid" 2>/dev/null; }
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work" || exit 1

shot="$work/title.png"
# The game's own log switch, so that it names the panels it enters.
mkdir -p "$work/data"
echo '{"ForceOpenLog": {"int": 1}}' >"$work/data/$settings_file"
SDL_AUDIODRIVER=dummy "$with_services" "$services" -- "$quorvan" --size 360x640 --data-dir "$work/data" --screenshot "$shot" --after-seconds 4 \
  --log-taps --seconds 90 >"$work/game.log" 2>&1 &
game_pid=$!

wait_for() {  # pattern, seconds
  for _ in $(seq 1 $(($2 * 10))); do
    grep -q "$1" "$work/game.log" && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The verdict last, under the game's log, where the tail of a long log shows it.
fail() { echo "---- game log"; cat "$work/game.log"; echo "FAIL: $1"; exit 1; }

wait_for "Window open" 20 || fail "the window did not open"
wait_for "Title window open" 20 || fail "the title window did not open"
wait_for "Screenshot saved to" 20 || fail "no screenshot"

result=$("$check" "$shot" Window_Start Btn_Start) || { echo "$result"; fail "the screenshot check failed"; }
echo "$result"
read -r _ x y <<<"$(grep '^click ' <<<"$result")"

# Bounded waits: a busy machine may be slow to map the window, but the test never hangs.
window=""
for _ in $(seq 1 100); do
  window=$(timeout 5 xdotool search --name '^Quorvan$' 2>/dev/null | head -n 1)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || fail "the window is not known to the X server"
timeout 5 xdotool mousemove --window "$window" "$x" "$y" click 1
wait_for "Tap at .* on .*Window_Start.*/Btn_Start" 10 || fail "the click did not reach the start button"
grep "Tap at" "$work/game.log"

# Through the opening: the pages take a tap each (one more completes a page being typed), the
# film and the panel transition end by themselves; then the first panel is entered.
entered=""
for _ in $(seq 1 90); do
  if grep -q "进入了 : M1_1_Study" "$work/game.log"; then entered=1; break; fi
  kill -0 "$game_pid" 2>/dev/null || break
  # Once the pages have shown, tap only while they are still up: a tap on the film would
  # ask whether to skip it.
  last=$(grep "Tap at" "$work/game.log" | tail -n 1)
  if ! grep -q "Window_Transitions(Clone)/ClickArea" "$work/game.log" || [[ "$last" == *"Window_Transitions(Clone)/ClickArea"* ]]; then
    timeout 5 xdotool mousemove --window "$window" 180 320 click 1
  fi
  sleep 0.7
done
[[ -n "$entered" ]] || fail "the opening did not lead into the first panel M1_1_Study"
echo "entered M1_1_Study"

# Closing the window quits the game through its quit path.
"$close" "$window" || fail "cannot ask the window to close"
for _ in $(seq 1 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not quit when its window closed"; fi
wait "$game_pid"; code=$?
game_pid=""
grep -q "Quorvan stopped" "$work/game.log" || fail "the game did not stop through its quit path (exit $code)"
[[ -n "${QUORVAN_KEEP_SHOT:-}" ]] && cp "$shot" "$QUORVAN_KEEP_SHOT"
echo "PASSED"
