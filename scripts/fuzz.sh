#!/usr/bin/env bash
# Builds the fuzzers in the sanitized build (build-sanitize, with clang; QUORVAN_BUILD_DIR picks
# another) and runs each over its seeds for QUORVAN_FUZZ_SECONDS (default 20), several at once.
# A crash, leak or sanitizer report fails the run and prints the input in Base64. New inputs
# stay in <build>/corpus; the committed seeds under tests/fuzz/corpus are only read.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QUORVAN_FUZZ_SECONDS:-20}
jobs=$(nproc 2>/dev/null || echo 4)
build=${QUORVAN_BUILD_DIR:-build-sanitize}
QUORVAN_BUILD_DIR="$build" QUORVAN_SANITIZE=ON ./quorvan.sh build quorvan_fuzzers

# The readers of JSON get the JSON dictionary.
json_readers=" save_file config_table settings_store identity_file time_reply realname_reply remote_settings ad_config storage_key_reply loose_resources private_files host_profile template_reader bundle holidays_reply holidays_cache payment_result "
# The readers of the transfer's headers and bodies get the HTTP dictionary.
http_readers=" response_headers debug_download "

run_one() {
  local name=$1 seconds=$2 build=$3 json_readers=$4 http_readers=$5
  local work="$build/corpus/$name" artifacts="$build/artifacts/$name"
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts"
  local dict=()
  [[ "$json_readers" == *" $name "* ]] && dict=(-dict=tests/fuzz/json.dict)
  [[ "$http_readers" == *" $name "* ]] && dict=(-dict=tests/fuzz/http.dict)
  if "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict[@]}" \
      "$work" "tests/fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$') runs, no fault"
    return 0
  fi
  echo "fuzz $name: FAILED"
  tail -n 60 "$build/fuzz-$name.log"
  for input in "$artifacts"/*; do
    [[ -f "$input" ]] || continue
    echo "input $(basename "$input") in Base64:"
    base64 -w0 "$input"
    echo
  done
  return 1
}
export -f run_one

names=()
for f in "$build"/tests/fuzz/fuzz_*; do
  [[ -x "$f" ]] && names+=("${f##*/fuzz_}")
done
((${#names[@]})) || { echo "no fuzzers were built" >&2; exit 1; }
printf '%s\n' "${names[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build" "$json_readers" "$http_readers"
