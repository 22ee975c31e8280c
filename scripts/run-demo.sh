#!/usr/bin/env bash
# Starts the demo board site on a free port, writes the demo boards list for it, and runs the
# program on the demo data: in its window when there is a display, else the same posting
# without a screen, printing the report.
set -euo pipefail
bin=$1
data=$2
addressfile=$(mktemp)
"$bin/adcaster-demo-boards" >"$addressfile" &
site=$!
trap 'kill $site 2>/dev/null || true; rm -f "$addressfile"' EXIT
trap 'exit 130' INT TERM  # the site stops with the script however it ends
for _ in $(seq 100); do [ -s "$addressfile" ] && break; sleep 0.1; done
address=$(head -n 1 "$addressfile")
[ -n "$address" ] || { echo "The demo board site did not start." >&2; exit 1; }
echo "Demo board site: $address (accepted advertisements: ${address}ads)"
"$bin/adcaster-demo-list" "$data" "$address"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$bin/adcaster" --data "$data" --ad "$data/default.dcl"
else
  echo "No display: posting without a screen."
  # Status 1 only says that some demo boards are meant to fail; the report shows which.
  status=0
  "$bin/adcaster" --post --data "$data" --ad "$data/default.dcl" --board-timeout 30 || status=$?
  [ $status -le 1 ] || exit $status
  echo "Accepted by the demo site:"
  curl -s --noproxy '*' "${address}ads.json"
fi
