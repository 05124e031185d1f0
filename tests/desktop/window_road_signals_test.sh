#!/usr/bin/env bash
# The scripted road in a real window stops when the program is told to (SIGTERM, SIGINT), as a
# hand-played window and the headless road do: it ends within seconds with status 1, a line
# naming the step it stopped at, the saved state as the files hold it, and its temporary data
# folder removed.
#   window_road_signals_test.sh QUORVAN_BINARY
set -uo pipefail
quorvan=$1

if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; echo "---- stdout"; tail -n 30 "$work/road.log"; echo "---- stderr"; tail -n 30 "$work/road.err"; exit 1; }

source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work" || exit 1

# Job control, so the game started in the background keeps SIGINT as a program started from a
# terminal has it (a background job of a script without it starts with SIGINT ignored, which the
# game, as any program, leaves so).
set -m
for signal in TERM INT; do
  SDL_AUDIODRIVER=dummy "$quorvan" --size 360x640 --mute --play-chapter 2 >"$work/road.log" 2>"$work/road.err" &
  game_pid=$!
  for _ in $(seq 1 600); do
    grep -q "^play-chapter: step 4: " "$work/road.log" && break
    kill -0 "$game_pid" 2>/dev/null || fail "the road ended before its fourth step"
    sleep 0.1
  done
  grep -q "Quorvan started in a window" "$work/road.log" || fail "the road did not play in the window"
  grep -q "^play-chapter: step 4: " "$work/road.log" || fail "the road did not reach its fourth step in 60 s"
  folder=$(sed -n 's/.*Quorvan started in a window; data folder //p' "$work/road.log" | head -n 1)
  kill "-$signal" "$game_pid"
  for _ in $(seq 1 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "SIG$signal: the road played on for 15 s"
  wait "$game_pid"
  code=$?
  game_pid=""
  [[ $code -eq 1 ]] || fail "SIG$signal: status $code, not 1"
  grep -q "the road was stopped at the step" "$work/road.err" || fail "SIG$signal: no line names the step it stopped at"
  grep -q "^play-chapter: saved state of chapter 1" "$work/road.log" || fail "SIG$signal: no saved state"
  [[ -n "$folder" && ! -e "$folder" ]] || fail "SIG$signal: the temporary data folder $folder is left"
  echo "SIG$signal: $(grep "the road was stopped" "$work/road.err")"
done
echo "PASSED"
