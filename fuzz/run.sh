#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS seconds
# (default 600), a few at a time: as many as the free memory holds at
# 2.5 GB each (each is limited to 2 GB), at most half the cores, at least
# one; QD_FUZZ_JOBS sets the number.  Inputs that crash are kept in
# fuzz/crashes/<target>/ (the test suite replays them); the growing corpus
# lives in build-fuzz/corpus/<target>/, seeded from fuzz/corpus/<target>/;
# fuzz/<target>.dict, where there is one, gives the words of its input.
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
cmake --build "$B" --target qd_shell sysfiles -j "${JOBS:-$(nproc)}" >/dev/null
# The layer libraries, highest first, as the linker wants them.
libs=""
for l in shell define doscmd expr macros ui storage values core host; do
  [ -f "$B/libqd_$l.a" ] && libs="$libs${libs:+;}$B/libqd_$l.a"
done
cmake -S fuzz -B "$B/targets" -DCMAKE_CXX_COMPILER=clang++ -DQD_ROOT="$root" \
  -DQD_CORE="$libs" >/dev/null
cmake --build "$B/targets" -j "${JOBS:-$(nproc)}" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings library_msg program_msg default_msg help handover keyfile keys catalog rowfile indexfile expression expr_text expr_row)
avail_mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo 2>/dev/null || echo 4096)
jobs=${QD_FUZZ_JOBS:-$(( avail_mb / 2560 ))}
half=$(( $(nproc) / 2 ))
[ "$jobs" -le "$half" ] || jobs=$half
[ "$jobs" -ge 1 ] || jobs=1
echo "running ${#targets[@]} targets, $jobs at a time, ${secs}s each"
running=0
for t in "${targets[@]}"; do
  mkdir -p "$B/corpus/$t" "fuzz/crashes/$t" "fuzz/corpus/$t"
  cp -n fuzz/corpus/$t/* "$B/corpus/$t/" 2>/dev/null || true
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  ( "$B/targets/fuzz_$t" -max_total_time="$secs" -max_len=16384 -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
      -artifact_prefix="fuzz/crashes/$t/" "$B/corpus/$t" >"$B/$t.log" 2>&1;
    echo "$t: exit $?" >>"$B/$t.log" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true
for t in "${targets[@]}"; do
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$B/$t.log" | grep -Eo '[0-9]+$' || true)
  [ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$B/$t.log" | tail -1 | tr -d '#')
  found=$(find "fuzz/crashes/$t" -type f | wc -l)
  echo "$t: ${runs:-?} executions, $found kept crash inputs"
done
