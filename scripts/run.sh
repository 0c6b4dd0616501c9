#!/usr/bin/env bash
# Builds Sorvane, lays its program folder out in ~/Sorvane (or $SORVANE_HOME)
# and starts it from there. The folder holds the user's library, saved games,
# settings and downloads: a later run brings only the program's own files up
# to date (see cmake/UserEditableFiles.cmake), and nothing in the source or
# build tree holds the user's state.
set -euo pipefail
cd "$(dirname "$0")/.."

# Run through sudo, the program is the invoking user's: the packages are
# installed as root, and the rest runs as that user, with that user's home,
# program folder and build. sudo passed on neither the session's runtime
# folder nor its bus.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  scripts/install-packages.sh
  uid=$(id -u "$SUDO_USER")
  session=()
  if [ -d "/run/user/$uid" ]; then
    session+=("XDG_RUNTIME_DIR=/run/user/$uid")
    [ ! -S "/run/user/$uid/bus" ] || session+=("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/$uid/bus")
  fi
  echo "Running as $SUDO_USER, who started this through sudo"
  exec runuser -u "$SUDO_USER" -- env -u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND \
    "${session[@]}" "$PWD/scripts/run.sh" "$@"
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "Warning: Sorvane runs as root. Its reports and help open in a web browser, which" >&2
  echo "will not start as root: run scripts/run.sh as an ordinary user to see them." >&2
fi

scripts/setup.sh sorvane

home=${SORVANE_HOME:-$HOME/Sorvane}
home=$(realpath -m "$home")
echo "Laying out the program folder in $home"
if ! cmake --install build --prefix "$home" >build/install.log 2>&1; then
  cat build/install.log >&2
  exit 1
fi
echo "Starting Sorvane"
exec "$home/sorvane"
