#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS seconds
# (default 600), all at once.  Inputs that crash are kept in
# fuzz/crashes/<target>/ (the test suite replays them); the growing corpus
# lives in build-fuzz/corpus/<target>/, seeded from fuzz/corpus/<target>/.
# QD_FUZZ_BUILD names another build directory in place of build-fuzz.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
secs=${1:-600}
shift || true
B=${QD_FUZZ_BUILD:-$root/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$B" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$B" --target qdcore sysfiles -j "$(nproc)" >/dev/null
cmake -S fuzz -B "$B/targets" -DCMAKE_CXX_COMPILER=clang++ -DQD_ROOT="$root" \
  -DQD_CORE="$B/libqdcore.a" >/dev/null
cmake --build "$B/targets" -j "$(nproc)" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings library_msg program_msg default_msg help handover keyfile keys catalog rowfile indexfile)
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$B/corpus/$t" "fuzz/crashes/$t" "fuzz/corpus/$t"
  cp -n fuzz/corpus/$t/* "$B/corpus/$t/" 2>/dev/null || true
  ( "$B/targets/fuzz_$t" -max_total_time="$secs" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="fuzz/crashes/$t/" "$B/corpus/$t" >"$B/$t.log" 2>&1;
    echo "$t: exit $?" >>"$B/$t.log" ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done
for t in "${targets[@]}"; do
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$B/$t.log" | grep -Eo '[0-9]+$' || true)
  [ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$B/$t.log" | tail -1 | tr -d '#')
  found=$(find "fuzz/crashes/$t" -type f | wc -l)
  echo "$t: ${runs:-?} executions, $found kept crash inputs"
done
