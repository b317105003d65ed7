#!/usr/bin/env bash
# Builds core with sanitizers and runs the readers' fuzzer for the given seconds
# (default 60). ./test runs it briefly; run it longer by hand:  scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
SEGUNDOS=${1:-60}
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORA_FUZZ=ON -DVORA_HOST=OFF >/dev/null
cmake --build build/fuzz --target lectores_fuzz
mkdir -p build/fuzz/corpus
cp -n core/fuzz/semillas/* build/fuzz/corpus/ 2>/dev/null || true
export UBSAN_OPTIONS="suppressions=core/fuzz/ubsan.supp:halt_on_error=1:print_stacktrace=1"
build/fuzz/core/fuzz/lectores_fuzz -max_total_time="$SEGUNDOS" -max_len=65536 -print_final_stats=1 \
  -timeout=10 -rss_limit_mb=4096 -artifact_prefix=build/fuzz/ build/fuzz/corpus 2>&1 | tail -n 12
