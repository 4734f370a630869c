#!/usr/bin/env bash
# Fails when a file of the program includes a storage header that is
# private to storage, or to one storage area (a subfolder of storage/),
# from outside it.  A private header says so on a line of its opening
# comment, alone:
#   // Private to storage/.          only files under storage/ include it
#   // Private to storage/rows/.     only files under storage/rows/ include it
# A header may be private only to storage or to its own area, and every
# area keeps at least one public header.  Tests, fuzz targets and the
# benchmark may include any header.
#   tools/check_private.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(host core values storage ui macros expr doscmd define shell)
present=()
for dir in "${layers[@]}"; do [ -d "$dir" ] && present+=("$dir"); done
bad=0
declare -A owner
if [ -d storage ]; then
  while IFS= read -r hit; do
    header=${hit%%:*}
    area=$(sed -E 's#^// Private to (storage/([a-z0-9_]+/)?)\.$#\1#' <<<"${hit#*:}")
    if [ "$area" != storage/ ] && [ "$area" != "$(dirname "$header")/" ]; then
      echo "$header: private to $area, which is not its own area"
      bad=1
    fi
    owner[$header]=$area
  done < <(grep -rHE --include='*.h' '^// Private to storage/([a-z0-9_]+/)?\.$' storage || true)
  # Every area keeps a public header.
  for dir in storage/*/; do
    dir=${dir%/}
    [ -d "$dir" ] || continue
    headers=("$dir"/*.h)
    [ -e "${headers[0]}" ] || continue
    public=0
    for h in "${headers[@]}"; do [ -n "${owner[$h]+x}" ] || public=1; done
    if [ "$public" -eq 0 ]; then
      echo "$dir: no public header"
      bad=1
    fi
  done
fi
for header in "${!owner[@]}"; do
  area=${owner[$header]}
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    case $file in "$area"*) continue ;; esac
    echo "$file:$line: includes $header, which is private to $area"
    bad=1
  done < <(grep -rnE --include='*.cpp' --include='*.h' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$header\"" "${present[@]}" || true)
done
if [ "$bad" -ne 0 ]; then
  echo "private-header check failed" >&2
  exit 1
fi
echo "private-header check passed"
