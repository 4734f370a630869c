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
if [ "$bad" -ne 0 ]; then
  echo "layer check failed: order is ${layers[*]}" >&2
  exit 1
fi
echo "layer check passed"
