#!/usr/bin/env bash
# Fails when a .cpp or .h file is missing from its folder's map: every folder
# that holds source files has a README.md whose map lists each of them on a
# line of its own, "- `name.cpp` — what it holds".  Also fails on a map line
# naming a file the folder does not have.  Each problem names the file.
#   tools/check_maps.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
bad=0
while IFS= read -r dir; do
  readme="$dir/README.md"
  if [ ! -f "$readme" ]; then
    echo "${dir#./}: no README.md map for its source files"
    bad=1
    continue
  fi
  listed=$(sed -nE 's/^- `([^`/]+\.(cpp|h))`.*/\1/p' "$readme")
  for f in "$dir"/*.cpp "$dir"/*.h; do
    [ -f "$f" ] || continue
    name=${f##*/}
    if ! grep -qxF -- "$name" <<<"$listed"; then
      echo "${f#./}: not listed in ${readme#./}"
      bad=1
    fi
  done
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    if [ ! -f "$dir/$name" ]; then
      echo "${readme#./}: lists $name, which is not in ${dir#./}/"
      bad=1
    fi
  done <<<"$listed"
done < <(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%h\n' | sort -u)
if [ "$bad" -ne 0 ]; then
  echo "map check failed: list every source file in its folder's README.md" >&2
  exit 1
fi
echo "map check passed"
