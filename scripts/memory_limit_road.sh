#!/usr/bin/env bash
# The whole road under memory limits: chapter 2 played by script with --stats (its frames drawn
# into memory) inside an address-space limit (prlimit --as), once per limit. Short of memory the
# game plays through (status 0), or gives up a step whose work it could not do (1, with the
# lines that say memory ran short), or stops with one line and its own status (4); it is never
# ended by an uncaught exception (134) or a fault (139), and what it leaves on disk reads back
# whole at the next start, nothing kept aside as unreadable.
#   scripts/memory_limit_road.sh [LIMIT_MB ...]     (default: 500 300 200 150)
# QUORVAN_BUILD_DIR picks the build folder (default: build). Each limit plays for a minute or
# two: this is a check to run by hand, not a test of the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${QUORVAN_BUILD_DIR:-build}/app/quorvan
if [[ ! -x "$game" ]]; then
  echo "memory_limit_road: $game is missing; build first (./quorvan.sh build)" >&2
  exit 2
fi
if ! command -v prlimit > /dev/null; then
  echo "memory_limit_road: prlimit (util-linux) is needed" >&2
  exit 2
fi
limits=("$@")
((${#limits[@]})) || limits=(500 300 200 150)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for mb in "${limits[@]}"; do
  data="$work/data-$mb"
  set +e
  prlimit --as=$((mb * 1000 * 1000)) "$game" --headless --mute --play-chapter 2 --stats --data-dir "$data" \
    > "$work/out" 2> "$work/err"
  status=$?
  set -e
  steps=$(grep -c '^play-chapter: step ' "$work/out" || true)
  short=$(grep -ci 'out of memory' "$work/err" || true)
  verdict=ok
  case $status in
    0) ;;
    1) ((short > 0)) || verdict="a step failed with memory to spare" ;;
    4) grep -q 'out of memory\|Out of memory while' "$work/err" || verdict="status 4 without its line" ;;
    *) verdict="ended by status $status" ;;
  esac
  if grep -q 'terminate called' "$work/err"; then verdict="ended by an uncaught exception"; fi
  # Memory is the one cause said: the road's stop is not taken for a closed window or a signal.
  if ((status == 4)) && grep -q 'the road was stopped' "$work/err"; then verdict="a second, false line after its own"; fi
  # What the run left reads back whole at the next start, with memory to spare.
  if [[ -d "$data" ]]; then
    if ! "$game" --headless --mute --frames 120 --data-dir "$data" > "$work/next" 2>&1; then
      verdict="$verdict; the next start failed"
    fi
    if grep -q 'kept aside\|kept the unreadable' "$work/next" || find "$data" -name '*.bad*' | grep -q .; then
      verdict="$verdict; a save was kept aside as unreadable"
    fi
  fi
  printf '%4d MB: status %d after %d steps, %d lines of memory running short: %s\n' "$mb" "$status" "$steps" \
    "$short" "$verdict"
  if [[ $verdict != ok ]]; then
    failed=1
    echo "  the run's last lines:"
    tail -5 "$work/err" | sed 's/^/    /'
  fi
done
exit $failed
