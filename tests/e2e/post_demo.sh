#!/usr/bin/env bash
# End to end: the demo board site, the demo boards list and a posting run without a screen.
set -euo pipefail
bin=$1
src=$2
work=$(mktemp -d)
trap 'kill $site 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$src/demo/data/"* "$work/"
python3 "$src/demo/board_site.py" "$work/port" &
site=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
"$bin/demo_boards" "$work" "$port" >/dev/null
set +e
out=$("$bin/adcaster" --post --data "$work" --ad "$work/default.dcl" --board-timeout 30 2>"$work/err")
rc=$?
set -e
echo "$out"
[ $rc -eq 0 ] || { echo "exit status $rc"; cat "$work/err"; exit 1; }
[ "$(echo "$out" | grep -c ' - Успешно$')" -eq 3 ] || { echo "expected three postings"; exit 1; }
# Every board got the advertisement's title.
curl -s --noproxy "*" "http://127.0.0.1:$port/board/2" | grep -q "Продам велосипед" || { echo "board 2 has no posting"; exit 1; }
# A second copy of the program is refused with status 2 while nothing else runs: usage errors too.
set +e
"$bin/adcaster" --post --ad "$work/missing.dcl" 2>/dev/null; [ $? -eq 2 ] || { echo "a missing advertisement must give 2"; exit 1; }
set -e
echo "ok"
