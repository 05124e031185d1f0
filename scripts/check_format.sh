#!/usr/bin/env bash
# Checks that the C++ sources keep the house format (.clang-format at the root).
#   scripts/check_format.sh            check every tracked C++ file
#   scripts/check_format.sh FILE...    check the files named
#   scripts/check_format.sh --fix      format every tracked C++ file in place
# Exits 1 and names the command that mends the files when one is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [[ "${1:-}" == "--fix" ]]; then
  fix=1
  shift
fi

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

files=("$@")
if ((${#files[@]} == 0)); then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc')
  else
    mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print | sed 's|^\./||' | sort)
  fi
fi

if ((fix)); then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format -i --style=file
  exit 0
fi

jobs=${QUORVAN_JOBS:-$(nproc 2>/dev/null || echo 4)}
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 20 sh -c \
  'for f; do clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)

if ((${#bad[@]} > 0)); then
  echo "check_format: ${#bad[@]} file(s) do not keep the house format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  if ((${#bad[@]} <= 10)); then
    echo "Mend them with:  clang-format -i --style=file ${bad[*]}" >&2
  else
    echo "Mend them with:  scripts/check_format.sh --fix" >&2
  fi
  exit 1
fi
echo "check_format: ${#files[@]} files keep the house format"
