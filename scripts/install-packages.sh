#!/usr/bin/env bash
# Installs the packages Sorvane needs that this Debian 12 machine lacks, with
# apt-get, through sudo unless run as root; nothing when none is missing.
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev qt6-svg-dev libzip-dev zlib1g-dev
          libgtest-dev libgmock-dev xvfb xauth unzip zip fonts-liberation2 clang-format python3
          chromium) # the report pages' test loads them into a real browser
# Route Files opens a folder, which takes a file manager that registers for
# folders. Without its recommendations: the disk and network services they
# bring are not needed to show a folder.
lean_packages=(pcmanfm)

# The packages not installed, from one query of the package database.
missing_of() {
  local -A installed=()
  local name want ok state
  while read -r name want ok state; do
    [ "$ok $state" != "ok installed" ] || installed[$name]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true)
  for name in "$@"; do
    [ -n "${installed[$name]:-}" ] || echo "$name"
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

mapfile -t all_missing < <(missing_of "${packages[@]}" "${lean_packages[@]}")
if [ ${#all_missing[@]} -gt 0 ]; then
  echo "Installing the packages Sorvane needs: ${all_missing[*]}"
  missing=() lean_missing=()
  for p in "${all_missing[@]}"; do
    if [[ " ${lean_packages[*]} " == *" $p "* ]]; then lean_missing+=("$p"); else missing+=("$p"); fi
  done
  as_root apt-get update -qq
  install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
  [ ${#missing[@]} -eq 0 ] || as_root "${install[@]}" "${missing[@]}"
  [ ${#lean_missing[@]} -eq 0 ] || as_root "${install[@]}" --no-install-recommends "${lean_missing[@]}"
fi
