#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks (through sudo unless run as
# root), then configures and builds the given targets, every target when none
# is given. The build's output goes to build/build.log and is shown when the
# build fails, so that a build with nothing to do passes in silence.
#
#   scripts/setup.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config qt6-base-dev qt6-svg-dev libzip-dev
          libgtest-dev libgmock-dev xvfb xauth unzip zip fonts-liberation2 clang-format python3
          chromium) # the report pages' test loads them into a real browser
# Route Files opens a folder, which takes a file manager that registers for
# folders. Without its recommendations: the disk and network services they
# bring are not needed to show a folder.
lean_packages=(pcmanfm)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "Installing packages needs root, and sudo is not installed: run this once as root." >&2
    exit 1
  fi
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t lean_missing < <(missing_of "${lean_packages[@]}")
if [ ${#missing[@]} -gt 0 ] || [ ${#lean_missing[@]} -gt 0 ]; then
  all_missing=("${missing[@]}" "${lean_missing[@]}")
  echo "Installing the packages Sorvane needs: ${all_missing[*]}"
  as_root apt-get update -qq
  install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
  [ ${#missing[@]} -eq 0 ] || as_root "${install[@]}" "${missing[@]}"
  [ ${#lean_missing[@]} -eq 0 ] || as_root "${install[@]}" --no-install-recommends "${lean_missing[@]}"
fi

if [ -e build ] && [ ! -w build ]; then
  echo "build/ belongs to another user (an earlier run as root?): remove it with 'sudo rm -rf build'." >&2
  exit 1
fi
# An existing build folder configures itself again when a CMakeLists.txt changes.
if [ ! -f build/CMakeCache.txt ]; then
  echo "Configuring the build in build/"
  cmake --preset dev >/dev/null
fi
echo "Building (a first build takes several minutes; output in build/build.log)"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
if ! cmake --build --preset dev -j"$(nproc)" "${targets[@]}" >build/build.log 2>&1; then
  cat build/build.log >&2
  echo "The build failed; its output is above and in build/build.log." >&2
  exit 1
fi
