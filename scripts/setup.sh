#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then configures and builds.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config qt6-base-dev qt6-svg-dev libzip-dev
          libgtest-dev libgmock-dev xvfb xauth unzip zip fonts-liberation2 clang-format python3
          chromium) # the report pages' test loads them into a real browser
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)"
