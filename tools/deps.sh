#!/usr/bin/env bash
# Installs what a make target needs when it is missing (Debian), and nothing
# else.  Headers are looked for by asking the compiler, not in fixed paths.
#   tools/deps.sh build|test|bench|fuzz
#     build  cmake, make, g++, the terminfo and SQLite libraries (the
#            program writes SQLite databases)
#     test   build's, and GoogleTest and tmux (end-to-end tests), and the
#            PostgreSQL server (the export tests load into a private one)
#     bench  build's, and SQLite (the engine is measured against it: its
#            library, and its sqlite3 tool for the CSV import)
#     fuzz   build's, and clang with its libFuzzer runtime
set -euo pipefail
what=${1:-build}
need=()

# True when the C++ compiler $1 finds header $2.
has_header() {
  command -v "$1" >/dev/null && printf '#include <%s>\n' "$2" | "$1" -x c++ -E - >/dev/null 2>&1
}

command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
command -v g++ >/dev/null || need+=(g++)
has_header g++ term.h || need+=(libncurses-dev)
has_header g++ sqlite3.h || need+=(libsqlite3-dev)
case "$what" in
  build) ;;
  test)
    has_header g++ gtest/gtest.h || need+=(libgtest-dev)
    command -v tmux >/dev/null || need+=(tmux)
    compgen -G '/usr/lib/postgresql/*/bin/initdb' >/dev/null || command -v initdb >/dev/null || need+=(postgresql)
    ;;
  bench)
    command -v sqlite3 >/dev/null || need+=(sqlite3)
    ;;
  fuzz)
    if ! command -v clang++ >/dev/null; then
      need+=(clang libclang-rt-dev)
    else
      probe=$(mktemp)
      if ! printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
          clang++ -x c++ -fsanitize=fuzzer - -o "$probe" >/dev/null 2>&1; then
        need+=(libclang-rt-dev)
      fi
      rm -f "$probe"
    fi
    ;;
  *)
    echo "usage: tools/deps.sh build|test|bench|fuzz" >&2
    exit 2
    ;;
esac

if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
