#!/usr/bin/env bash
# Runs interruption tests at every interruption point (those of a table
# change by default; FILTER names others, e.g. 'LoadInterruptTest.*'),
# split over SHARDS test processes side by side (shard i takes the points
# k with k % SHARDS == i).  Each shard's output goes to LOGDIR/shard-i.log;
# the summary gives each shard's result, the points it covered and the time.
#   tools/crash_sweep.sh TEST_PROGRAM [SHARDS] [LOGDIR] [FILTER]
set -u
prog=$1
shards=${2:-4}
logdir=${3:-$(dirname "$prog")/../crash-sweep}
filter=${4:-'InterruptTest.*'}
mkdir -p "$logdir" && logdir=$(cd "$logdir" && pwd)
if ! [[ $shards =~ ^[1-9][0-9]*$ ]]; then
  echo "crash-sweep: SHARDS must be a whole number of at least 1, not '$shards'" >&2
  exit 2
fi
tmp=$logdir/tmp  # the tests' temporary drives
mkdir -p "$tmp"
start=$(date +%s)
pids=()
for ((i = 0; i < shards; i++)); do
  QD_CRASH_SWEEP=1 QD_CRASH_SWEEP_SHARD="$i/$shards" QD_TEST_TMP="$tmp" \
    "$prog" --gtest_filter="$filter" >"$logdir/shard-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 0; i < shards; i++)); do
  if wait "${pids[$i]}"; then result=passed; else result=FAILED; failed=1; fi
  echo "shard $i/$shards: $result (log $logdir/shard-$i.log)"
  grep -E '^\[ sweep|Failure|FAILED|Which is|_test.cpp:[0-9]+: ' "$logdir/shard-$i.log" | cut -c1-300 | head -40
done
echo "crash-sweep: $((($(date +%s) - start))) s with $shards shards"
exit $failed
