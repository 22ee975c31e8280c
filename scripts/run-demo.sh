#!/usr/bin/env bash
# Starts the demo board site, writes the demo boards list for it, and runs the program on the
# demo data: in its window when there is a display, else the same posting without a screen,
# printing the report.
set -euo pipefail
bin=$1
data=$2
portfile=$(mktemp)
python3 "$(dirname "$0")/../demo/board_site.py" "$portfile" &
site=$!
trap 'kill $site 2>/dev/null || true; rm -f "$portfile"' EXIT
for _ in $(seq 50); do [ -s "$portfile" ] && break; sleep 0.1; done
port=$(cat "$portfile")
echo "Demo board site: http://127.0.0.1:$port/board/1"
"$bin/demo_boards" "$data" "$port"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$bin/adcaster" --data "$data" --ad "$data/default.dcl"
else
  echo "No display: posting without a screen."
  "$bin/adcaster" --post --data "$data" --ad "$data/default.dcl" --board-timeout 30
fi
