#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then configures and builds
# the given targets, every target when none is given. The build's output goes
# to build/build.log and is shown when the build fails, so that a build with
# nothing to do passes in silence.
#
#   scripts/setup.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh

if [ -e build ] && [ ! -w build ]; then
  echo "build/ belongs to another user (an earlier run as root?): remove it with 'sudo rm -rf build'." >&2
  exit 1
fi
# An existing build folder configures itself again when a CMakeLists.txt changes.
if [ ! -f build/CMakeCache.txt ]; then
  echo "Configuring the build in build/"
  cmake --preset dev >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
# Said at the first step that compiles or links, so that a build with
# nothing to do says nothing.
say_when_building() {
  if grep -q -m1 -E '^\[[^]]*\] (Building|Linking) '; then
    echo "Building (a first build takes several minutes; output in build/build.log)"
    cat >/dev/null
  fi
}
if ! cmake --build --preset dev -j"$(nproc)" "${targets[@]}" 2>&1 | tee build/build.log | say_when_building; then
  cat build/build.log >&2
  echo "The build failed; its output is above and in build/build.log." >&2
  exit 1
fi
