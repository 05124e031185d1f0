#!/usr/bin/env bash
# The scripted road in a real window stops when the program is told to (SIGTERM, SIGINT,
# SIGHUP), as a hand-played window and the headless road do: it ends within seconds with status
# 1, one line naming the step it stopped at and the signal, the saved state as the files hold
# it, and its temporary data folder removed. A hand-played window told to stop ends the same way
# with one line naming the signal; one whose display goes away ends with a line of the game's
# own and status 1, its saves whole.
#   window_road_signals_test.sh QUORVAN_BINARY
set -uo pipefail
quorvan=$1

if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)"
  exit 77
fi

# Each of its waits rides on an X server of its own and on real time, beside whatever else the
# machine runs: a failed attempt is printed whole, then the test runs once more. A fault of the
# game's fails both.
if [[ -z "${QUORVAN_SIGNALS_RETRY:-}" ]]; then
  QUORVAN_SIGNALS_RETRY=1 "$BASH" "$0" "$@" && exit 0
  echo "---- the attempt above failed; once more"
  QUORVAN_SIGNALS_RETRY=2 exec "$BASH" "$0" "$@"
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
# The verdict last, under the game's own lines, where the tail of a long log shows it.
fail() {
  echo "---- stdout"; tail -n 30 "$work/road.log"; echo "---- stderr"; tail -n 30 "$work/road.err"
  echo "FAIL: $1"
  exit 1
}

source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work" || exit 1

# The game starts with the three signals as a program started from a terminal has them. A
# background job of a script starts with SIGINT ignored, and a script started in the background
# or under nohup hands on what it was given ignored, which the game rightly leaves so (job control
# cannot undo an ignore the script inherited).
if env --default-signal=TERM true 2>/dev/null; then
  plain_signals=(env --default-signal=TERM,INT,HUP)
else
  plain_signals=()
  set -m
fi
for signal in TERM INT HUP; do
  SDL_AUDIODRIVER=dummy "${plain_signals[@]}" "$quorvan" --size 360x640 --mute --play-chapter 2 >"$work/road.log" 2>"$work/road.err" &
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
  [[ $(grep -c "the road was stopped at the step .*(SIG$signal)" "$work/road.err") -eq 1 ]] ||
    fail "SIG$signal: not one line naming the step it stopped at and the signal"
  grep -q "^play-chapter: saved state of chapter 1" "$work/road.log" || fail "SIG$signal: no saved state"
  [[ -n "$folder" && ! -e "$folder" ]] || fail "SIG$signal: the temporary data folder $folder is left"
  echo "SIG$signal: $(grep "the road was stopped" "$work/road.err")"
done

# A window played by hand: the signal ends it after its frame, in one line, with status 1, and
# its saves read whole at the next start.
data="$work/data"
SDL_AUDIODRIVER=dummy "${plain_signals[@]}" "$quorvan" --size 360x640 --mute --data-dir "$data" >"$work/road.log" 2>"$work/road.err" &
game_pid=$!
for _ in $(seq 1 600); do
  grep -q "Title window open" "$work/road.log" && break
  kill -0 "$game_pid" 2>/dev/null || fail "the window ended before its title"
  sleep 0.1
done
grep -q "Title window open" "$work/road.log" || fail "the window showed no title in 60 s"
kill -TERM "$game_pid"
for _ in $(seq 1 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "SIGTERM: the window played on for 15 s"
wait "$game_pid"
code=$?
game_pid=""
[[ $code -eq 1 ]] || fail "SIGTERM in the window: status $code, not 1"
[[ $(grep -c "told to stop (SIGTERM)" "$work/road.err") -eq 1 ]] || fail "SIGTERM in the window: not one line naming it"
grep -q "Window closed" "$work/road.log" && fail "SIGTERM in the window was taken for a closed window"
echo "SIGTERM in the window: $(grep "told to stop" "$work/road.err")"

# The display goes away under the window: one line of the game's own, status 1.
SDL_AUDIODRIVER=dummy "${plain_signals[@]}" "$quorvan" --size 360x640 --mute --data-dir "$data" >"$work/road.log" 2>"$work/road.err" &
game_pid=$!
for _ in $(seq 1 600); do
  grep -q "Title window open" "$work/road.log" && break
  kill -0 "$game_pid" 2>/dev/null || fail "the window ended before its title"
  sleep 0.1
done
grep -q "Title window open" "$work/road.log" || fail "the window showed no title in 60 s"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
for _ in $(seq 1 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the display went away and the game played on for 15 s"
wait "$game_pid"
code=$?
game_pid=""
[[ $code -eq 1 ]] || fail "the display gone: status $code, not 1"
[[ $(grep -c "^quorvan: the X display's connection was lost" "$work/road.err") -eq 1 ]] ||
  fail "the display gone: no line of the game's own"
echo "the display gone: $(grep "connection was lost" "$work/road.err")"
# What the window saved reads whole.
"$quorvan" --headless --mute --frames 30 --data-dir "$data" >"$work/next.log" 2>&1 || fail "the next start: status $?"
grep -q "kept aside" "$work/next.log" && fail "the next start kept a broken save aside"
echo "PASSED"
