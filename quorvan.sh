#!/usr/bin/env bash
# Set-up, build, run and test in one place.
#   ./quorvan.sh play [game options]   install what is missing, build, run the game beside its
#                                      loopback peers (quorvan-services); --offline runs it alone
#   ./quorvan.sh test                  install what is missing, build, run every test (their
#                                      temporary folders on a RAM disk where there is one)
#   ./quorvan.sh build [targets]       install what is missing and build (everything, or the
#                                      targets named)
#   ./quorvan.sh bench                 build and run the benchmarks
# QUORVAN_BUILD_DIR picks the build folder (default: build); QUORVAN_SANITIZE=ON builds
# with AddressSanitizer and UndefinedBehaviorSanitizer, QUORVAN_SANITIZE=thread with
# ThreadSanitizer; QUORVAN_WERROR=ON treats compiler warnings as errors (CI does); QUORVAN_PCH=OFF
# builds without precompiled headers and QUORVAN_BUILD_TYPE sets a new build folder's type
# (CI's check that each source includes what it uses); QUORVAN_LIBRARY_BATCHES=ON compiles the
# libraries' sources eight to a unit (CI does: from a cold cache it builds in half the time);
# QUORVAN_CONTENT_FROM=DIR makes the build use the content (bundles, resources) of the build
# folder DIR, brought up to date there, in place of packing its own; QUORVAN_JOBS caps the
# build's and the tests' parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${QUORVAN_BUILD_DIR:-build}
sanitize=${QUORVAN_SANITIZE:-OFF}
jobs=${QUORVAN_JOBS:-$(nproc 2>/dev/null || echo 4)}

# The compiler, the generator and the options of a build folder; CI's extra builds use them too.
configure() {
  local dir=$1 san=$2
  local extra=()
  # clang where installed: with the precompiled headers it builds in half the time.
  if command -v clang++ >/dev/null 2>&1; then
    extra+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    # The sanitized build also holds the fuzzers (instrumented for them), so one build serves both.
    if [[ "$san" == "ON" || "$san" == "address" ]]; then extra+=(-DQUORVAN_FUZZ=ON); fi
  fi
  if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then extra+=(-G Ninja); fi
  if [[ "$san" != "OFF" ]]; then extra+=(-DQUORVAN_BENCH=OFF); fi
  if [[ -n "${QUORVAN_BUILD_TYPE:-}" && ! -f "$dir/CMakeCache.txt" ]]; then extra+=(-DCMAKE_BUILD_TYPE="$QUORVAN_BUILD_TYPE"); fi
  # Rebuilds of unchanged sources come from the compiler cache where one is installed, in this
  # checkout or any other (paths below the checkout are hashed relative to it).
  local cache_dir=""
  if command -v ccache >/dev/null 2>&1; then cache_dir=$(ccache --get-config cache_dir 2>/dev/null || true); fi
  if [[ -n "$cache_dir" ]] && mkdir -p "$cache_dir" 2>/dev/null && [[ -w "$cache_dir" ]]; then
    extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    # The plain, sanitized, thread-checked and fuzzing builds together outgrow the cache's
    # default 5 GB, and each would evict the others (a setting of the user's own is kept).
    if [[ -z "${CCACHE_MAXSIZE:-}" && "$(ccache --get-config max_size 2>/dev/null)" == "5.0G" ]]; then
      export CCACHE_MAXSIZE=12G
    fi
  fi
  cmake -S . -B "$dir" -DQUORVAN_SANITIZE="$san" -DQUORVAN_WERROR="${QUORVAN_WERROR:-OFF}" \
    -DQUORVAN_PCH="${QUORVAN_PCH:-ON}" -DQUORVAN_LIBRARY_BATCHES="${QUORVAN_LIBRARY_BATCHES:-OFF}" \
    -DQUORVAN_CONTENT_FROM="${QUORVAN_CONTENT_FROM:-}" "${extra[@]}" >/dev/null
}

configure_and_build() {
  ./scripts/install-deps.sh
  configure "$build_dir" "$sanitize"
  cmake --build "$build_dir" -j "$jobs" "$@"
}

cmd=${1:-play}
shift || true
case "$cmd" in
  play)
    configure_and_build
    offline=0
    game_args=()
    for a in "$@"; do
      if [[ "$a" == "--offline" ]]; then offline=1; else game_args+=("$a"); fi
    done
    if ((offline)); then
      exec "$build_dir/app/quorvan" "${game_args[@]}"
    fi
    exec ./scripts/with-services.sh "$build_dir/tools/services/quorvan-services" -- \
      "$build_dir/app/quorvan" "${game_args[@]}"
    ;;
  test)
    configure_and_build
    # The tests' temporary folders (their data folders, saves and pictures) on a RAM disk where
    # there is one: every save is synced before its step goes on, and on a busy disk those syncs
    # take half of a whole-chapter play's time. A TMPDIR the caller set is kept.
    if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
      TMPDIR=$(mktemp -d /dev/shm/quorvan-test.XXXXXX)
      export TMPDIR
      trap 'rm -rf "$TMPDIR"' EXIT
    fi
    code=0
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@" || code=$?
    # A failed test's output is printed as it ends, which may be long before the run's end: the
    # end of each one's output again, after the summary, where a short log's tail shows it.
    if ((code != 0)) && [[ -f "$build_dir/Testing/Temporary/LastTest.log" ]]; then
      awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3; n = 0; out = 0; next }
           /^Output:$/ { out = 1; next }
           /^<end of output>$/ { out = 0; next }
           out && !/^-+$/ { kept[n++ % 40] = $0 }
           /^Test (Failed|Timeout)/ {
             print "==== the end of " name "'"'"'s output"
             for (i = (n > 40 ? n - 40 : 0); i < n; i++) print "  " kept[i % 40]
           }' "$build_dir/Testing/Temporary/LastTest.log"
    fi
    exit "$code"
    ;;
  build)
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    configure_and_build "${targets[@]}"
    ;;
  bench)
    configure_and_build
    for b in "$build_dir"/bench/bench_*; do [[ -x "$b" ]] && "$b"; done
    ;;
  *)
    echo "usage: $0 {play|test|build|bench} [args]" >&2
    exit 2
    ;;
esac
