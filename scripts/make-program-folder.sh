#!/usr/bin/env bash
# Makes the program folder that scripts/run.sh lays Sorvane out in, when it
# is not there yet, and checks that it can be written to; when it cannot, it
# says so, naming the folder, and fails.
#
# The earlier run command ran the program from build/program, so whoever used
# it keeps a library, its index and the settings there. The first program
# folder made while build/program holds a library starts as a copy of it, and
# the copy is recorded in build/program, so that no later program folder
# (another Wine prefix's) starts as a second copy of the same library. The
# copy is made beside the program folder under a name this script owns,
# compared with build/program, flushed, and only then renamed into place, so
# that an interrupted copy is never taken for a finished one; what a killed
# run left under that name is removed by the next. The copy's own processes
# go on when the run alone is killed: a run that makes the folder holds a
# lock on build/program, which they inherit, so that the next run says the
# copy is still under way instead of removing it; the lock ends with the last
# of them, so a copy that ended never blocks a run. build/program is left as
# it is. While build/program holds a library that was not carried over, each
# run says so.
#
#   scripts/make-program-folder.sh <program folder>
set -euo pipefail
cd "$(dirname "$0")/.."

given=$1
folder=$(realpath -m -- "$given")
earlier=build/program
earlier_shown=$PWD/$earlier
carried_over=$earlier/library-carried-over.txt
unfinished=$(dirname -- "$folder")/.${folder##*/}.unfinished-copy

cannot_make() {
  echo "The program folder $given cannot be made or written to. Name a folder you may write to with" \
    "SORVANE_HOME, for example: SORVANE_HOME=/path/to/Sorvane scripts/run.sh" >&2
  exit 1
}

# A library: an archive in the library folder, or a route in the index (any
# section but the two fixed ones). The program matches names without regard
# to case, so the search does too.
holds_library() {
  [ -d "$earlier" ] || return 1
  [ -z "$(find "$earlier" -maxdepth 2 -ipath "$earlier/routes/*.svz" -type f -print -quit)" ] || return 0
  local index
  index=$(find "$earlier" -maxdepth 3 -ipath "$earlier/resources/Do_Not_Delete!/routes.ini" -type f -print -quit)
  [ -n "$index" ] && awk 'BEGIN { found = 0 }
    tolower($0) ~ /^\[/ && tolower($0) !~ /^\[(current|versions)\]/ { found = 1; exit }
    END { exit !found }' "$index"
}

to_carry_over() {
  [ ! -e "$carried_over" ] && holds_library
}

copy_failed() {
  echo "Sorvane's library in $earlier_shown could not be copied into the new program folder $given ($1)." \
    "Nothing was changed in $earlier_shown, and $given was not made." >&2
  exit 1
}

if [ ! -e "$folder" ] && [ ! -L "$folder" ] && [ -d "$earlier" ]; then
  exec 9<"$earlier"
  if ! flock -n 9; then
    echo "Sorvane's library in $earlier_shown is still being copied by an earlier run (the copy goes on" \
      "when the run itself is stopped), so the program folder $given is not made yet. Run again once the" \
      "copy has ended." >&2
    exit 1
  fi
fi

# Only a run killed while making the folder leaves this name behind.
if [ -e "$unfinished" ] || [ -L "$unfinished" ]; then
  rm -rf -- "$unfinished" || echo "Warning: $unfinished, an unfinished copy an interrupted run left, could" \
    "not be removed; delete it yourself." >&2
fi

if [ ! -e "$folder" ] && [ ! -L "$folder" ]; then
  mkdir -p -- "$(dirname -- "$folder")" 2>/dev/null || cannot_make
  mkdir -- "$unfinished" 2>/dev/null || cannot_make
  trap 'rm -rf -- "$unfinished"' EXIT
  if to_carry_over; then
    echo "Copying the library, its index and the settings from $earlier_shown, where the earlier run command" \
      "kept them, into the new program folder $folder"
    cp -dR --preserve=mode,timestamps -- "$earlier/." "$unfinished/" || copy_failed "the copy failed"
    diff -r --no-dereference -q -- "$earlier" "$unfinished" >/dev/null || copy_failed "the copy differs from it"
    sync -f -- "$unfinished" || copy_failed "the copy could not be flushed to the disk"
    copied=yes
  fi
  mv -T -- "$unfinished" "$folder" || cannot_make
  trap - EXIT
  if [ -n "${copied:-}" ]; then
    # The rename, which the flush before it did not cover.
    sync -f -- "$folder" || echo "Warning: the new program folder $folder could not be flushed to the disk." >&2
    echo "The copy in $folder matches $earlier_shown, which is left as it was: once Sorvane shows your" \
      "routes there, you may delete $earlier_shown."
    if ! echo "The library here was copied into $folder; no later program folder gets a copy." \
      >"$carried_over"; then
      echo "Warning: $carried_over could not be written, so a program folder made later would start as" \
        "another copy of this library." >&2
    fi
  fi
elif to_carry_over; then
  echo "Sorvane's earlier library in $earlier_shown is not in use: the program folder is $folder. To carry" \
    "it over, rename $folder and run again; if $folder holds it already, or you do not need it, delete" \
    "$earlier_shown."
fi

[ -d "$folder" ] || cannot_make
probe=$(mktemp -p "$folder" .write-check.XXXXXX 2>/dev/null) || cannot_make
rm -f -- "$probe"
