#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Layers, lowest first (a file may include its own layer and those below):
#   host core values storage ui macros expr doscmd define shell
# A higher layer is reached from below only through a hook it installs.
#   tools/check_layers.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(host core values storage ui macros expr doscmd define shell)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
bad=0
for dir in "${layers[@]}"; do
  [ -d "$dir" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/^[^"]*"([a-z0-9_]+)\/.*/\1/' <<<"$rest")
    [ -n "${rank[$target]+x}" ] || continue
    if [ "${rank[$target]}" -gt "${rank[$dir]}" ]; then
      echo "$file:$line: includes $target/ from the $dir layer (above it)"
      bad=1
    fi
  done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]+/' "$dir" || true)
done
# The host's test entry points and its fault-injecting double are for the
# tests, fuzz targets and benchmark only: no file of the program includes
# them, but for the double itself and the host files that define the entry points.
while IFS= read -r hit; do
  case ${hit%%:*} in host/dos/faultdos.cpp | host/dos/faultdos.h | host/session.cpp | host/terminal/video.cpp | host/dos/dos_cache.cpp) continue ;; esac
  echo "$hit: a test-only host header in the program"
  bad=1
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"host/(testing|dos/faultdos)\.h"' "${layers[@]}" || true)
if [ "$bad" -ne 0 ]; then
  echo "layer check failed: order is ${layers[*]}" >&2
  exit 1
fi
echo "layer check passed"
