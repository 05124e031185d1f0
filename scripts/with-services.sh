#!/usr/bin/env bash
# Runs a command beside the loopback peers: starts quorvan-services, waits for its settings
# file, runs the command with QUORVAN_SECRETS_FILE on that file, then stops the services.
#   scripts/with-services.sh SERVICES_PROGRAM [--time-offset S] -- COMMAND [ARGS...]
set -euo pipefail

services=$1
shift
service_args=()
while (($#)) && [[ "$1" != "--" ]]; do
  service_args+=("$1")
  shift
done
[[ "${1:-}" == "--" ]] && shift
if (($# == 0)); then
  echo "usage: $0 SERVICES_PROGRAM [service options] -- COMMAND [ARGS...]" >&2
  exit 2
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/quorvan-services.XXXXXX")
settings="$folder/settings.json"
pid=
stop() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap stop EXIT

"$services" --settings-out "$settings" "${service_args[@]}" &
pid=$!
for _ in $(seq 100); do
  [[ -f "$settings" ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "quorvan-services did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -f "$settings" ]] || { echo "quorvan-services wrote no settings file" >&2; exit 1; }

status=0
QUORVAN_SECRETS_FILE="$settings" "$@" || status=$?
exit "$status"
