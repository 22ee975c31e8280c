#!/usr/bin/env bash
# Starts the program on the demo data. Without a display the window cannot be shown; the
# program is then started offscreen for a moment to show that it comes up, and stopped.
set -euo pipefail
exe=$1
data=$2
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" --data "$data" --ad "$data/default.dcl"
fi
echo "No display: starting the program offscreen for 8 seconds on $data"
set +e
QT_QPA_PLATFORM=offscreen timeout 8 "$exe" --data "$data" --ad "$data/default.dcl"
rc=$?
set -e
if [ $rc -eq 124 ]; then
  echo "The program started and ran; stopped after 8 seconds."
  exit 0
fi
echo "The program ended early with status $rc." >&2
exit $rc
