#!/usr/bin/env bash
# The headless game beside quorvan-services agrees its clock with the peers: both HTTPS
# answers are logged ("===host : seconds") with the peers' time, which runs a year ahead of
# this machine's, and the first trusted start records its install day. An offset that is not
# a whole number is refused.
#   headless_clock_test.sh QUORVAN_SERVICES QUORVAN WITH_SERVICES_SCRIPT
set -euo pipefail
# The settings store of the data folder, as the layout names it (set by CTest).
settings_file=${QUORVAN_LAYOUT_SETTINGS:?set by CTest from engine/core/data_layout.h}
services=$1 game=$2 with_services=$3
offset=$((365 * 86400))

data=$(mktemp -d "${TMPDIR:-/tmp}/quorvan-clock-test.XXXXXX")
trap 'rm -rf "$data"' EXIT

# An offset that is not a whole number is refused with the usage (status 2), not read as far
# as it goes ("12abc" as 12, which would start the peers).
status=0
timeout 10 "$services" --settings-out "$data/refused.json" --time-offset 12abc >/dev/null 2>&1 || status=$?
if ((status != 2)); then
  echo "--time-offset 12abc ended with status $status, not the usage's 2"
  exit 1
fi
# Information lines are what this test reads.
echo '{"ForceOpenLog":{"int":1}}' >"$data/$settings_file"

before=$(date +%s)
log=$("$with_services" "$services" --time-offset "$offset" -- \
  "$game" --headless --seconds 10 --data-dir "$data" 2>&1) || { echo "$log"; exit 1; }
after=$(date +%s)

answers=$(grep -E '^\[info\] ===127\.0\.0\.1:[0-9]+ : [0-9]+$' <<<"$log" || true)
count=$(grep -c . <<<"$answers" || true)
if ((count < 2)); then
  echo "expected two HTTPS time answers, got $count:"
  echo "$log" | tail -40
  exit 1
fi
while read -r line; do
  seconds=${line##* }
  if ((seconds < before + offset - 5 || seconds > after + offset + 5)); then
    echo "an answer off the peers' clock: $line"
    exit 1
  fi
done <<<"$answers"
grep -q '"quorInstallDay"' "$data/$settings_file" || { echo "no install day: the time was not trusted"; exit 1; }
echo "agreed: $(tr '\n' ' ' <<<"$answers")"
