#!/usr/bin/env bash
# Builds the table-reader fuzz target with clang and runs it for a while (default 60 s).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing (apt-get install clang)"; exit 1; }
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DADCASTER_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target dbf_fuzz
mkdir -p build-fuzz/corpus
# Seed the corpus with a real table and memo: the boards tables of the tests' schema.
if [ -z "$(ls -A build-fuzz/corpus)" ] && [ -f build/bin/adcaster ]; then
  for f in build/demo-data/adcaster.dbf; do
    [ -f "$f" ] || continue
    python3 - "$f" > build-fuzz/corpus/seed <<'PY'
import sys
dbf = open(sys.argv[1], 'rb').read()[:65535]
memo = open(sys.argv[1][:-4] + '.dbt', 'rb').read()[:4096]
sys.stdout.buffer.write(bytes([len(dbf) >> 8, len(dbf) & 255, 0]) + dbf + memo)
PY
  done
fi
build-fuzz/bin/dbf_fuzz build-fuzz/corpus -max_total_time="$seconds" -max_len=70000
