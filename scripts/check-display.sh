#!/usr/bin/env bash
# Fails with one line naming the display when Sorvane would find no display
# to open its windows on, so that the run command says so before anything is
# installed or built, instead of Qt aborting after the whole build.
#
# The display in DISPLAY is reached as the X library reaches it: ":n" (or
# "unix:n") through the local socket /tmp/.X11-unix/Xn, in the abstract
# namespace or on disk, "host:n" over TCP at port 6000+n. Without DISPLAY,
# the Wayland socket that WAYLAND_DISPLAY names (below XDG_RUNTIME_DIR
# unless it is a path) is reached instead. Reached means a connection is
# accepted, so a socket left behind by a server that is gone counts as
# unreachable. The probe is perl's, which every Debian system has (perl-base
# is essential): nothing needs to be installed for it.
#
#   scripts/check-display.sh
set -euo pipefail

# Whether any of the addresses accepts a connection: "unix:<path>",
# "abstract:<name>" or "tcp:<host>:<port>".
accepts() {
  perl -MSocket -MIO::Socket::IP -e '
    for (@ARGV) {
      my ($kind, $where) = split /:/, $_, 2;
      if ($kind eq "tcp") {
        my ($host, $port) = $where =~ /^(.*):(\d+)$/;
        exit 0 if IO::Socket::IP->new(PeerHost => $host, PeerPort => $port, Timeout => 5);
        next;
      }
      socket(my $socket, AF_UNIX, SOCK_STREAM, 0) or next;
      my $name = $kind eq "abstract" ? "\0$where" : $where;
      exit 0 if connect($socket, pack_sockaddr_un($name));
    }
    exit 1' "$@"
}

to_start() {
  echo "start Sorvane in a desktop session, or on a virtual display with xvfb-run -a scripts/run.sh" \
    "(package xvfb)."
}

if [ -n "${DISPLAY:-}" ]; then
  reachable=no
  if [[ $DISPLAY =~ ^(\[(.*)\]|(.*)):([0-9]+)(\.[0-9]+)?$ ]]; then
    host=${BASH_REMATCH[2]}${BASH_REMATCH[3]}
    number=${BASH_REMATCH[4]}
    if [ -z "$host" ] || [ "$host" = unix ]; then
      addresses=("abstract:/tmp/.X11-unix/X$number" "unix:/tmp/.X11-unix/X$number")
    else
      addresses=("tcp:$host:$((6000 + 10#$number))")
    fi
    ! accepts "${addresses[@]}" || reachable=yes
  fi
  if [ "$reachable" = no ]; then
    echo "The display $DISPLAY cannot be reached: no X server answers there. Set DISPLAY to a display" \
      "that runs, or $(to_start)" >&2
    exit 1
  fi
elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
  socket=$WAYLAND_DISPLAY
  [[ $socket == /* ]] || [ -z "${XDG_RUNTIME_DIR:-}" ] || socket=$XDG_RUNTIME_DIR/$socket
  if [[ $socket != /* ]] || ! accepts "unix:$socket"; then
    echo "The Wayland display $WAYLAND_DISPLAY cannot be reached: no compositor answers at $socket." \
      "Set WAYLAND_DISPLAY to a display that runs, or $(to_start)" >&2
    exit 1
  fi
else
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): $(to_start)" >&2
  exit 1
fi
