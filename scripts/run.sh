#!/usr/bin/env bash
# Builds Sorvane, lays its program folder out in ~/Sorvane (or $SORVANE_HOME)
# and starts it from there. The folder holds the user's library, saved games,
# settings and downloads: a later run brings only the program's own files up
# to date (see cmake/UserEditableFiles.cmake), and nothing in the source or
# build tree holds the user's state. The first folder made while build/program
# holds the library an earlier run command kept there starts as a copy of it
# (scripts/make-program-folder.sh).
set -euo pipefail
# A relative program folder is taken from the folder the command was typed
# in, as every shell tool takes a relative path, and not from the checkout,
# where cleaning the work tree would delete the library.
if [ -n "${SORVANE_HOME:-}" ]; then
  SORVANE_HOME=$(realpath -m -- "$SORVANE_HOME")
  export SORVANE_HOME
fi
cd "$(dirname "$0")/.."

# Without a display the program could only abort in Qt, after the whole
# build: said before anything is installed or built.
scripts/check-display.sh

# Run through sudo, the program is the invoking user's: the packages are
# installed as root, and the rest runs as that user, with that user's home,
# program folder and build. sudo passed on neither the session's runtime
# folder nor its bus, and by default it clears SORVANE_HOME and WINEPREFIX,
# so which folders are used is said first.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  user_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  echo "Run through sudo, Sorvane uses the program folder ${SORVANE_HOME:-$user_home/Sorvane} and the Wine" \
    "prefix ${WINEPREFIX:-$user_home/.wine}."
  if [ -z "${SORVANE_HOME:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
    echo "sudo does not pass SORVANE_HOME and WINEPREFIX on. To use your own, run scripts/run.sh without" \
      "sudo (it asks for sudo itself, only to install packages), or run" \
      "sudo --preserve-env=WINEPREFIX,SORVANE_HOME scripts/run.sh"
  fi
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

home=$(realpath -m -- "${SORVANE_HOME:-$HOME/Sorvane}")
scripts/make-program-folder.sh "$home"
scripts/setup.sh sorvane

echo "Laying out the program folder in $home"
if ! cmake --install build --prefix "$home" >build/install.log 2>&1; then
  cat build/install.log >&2
  exit 1
fi
echo "Starting Sorvane"
exec "$home/sorvane"
