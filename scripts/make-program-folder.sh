#!/usr/bin/env bash
# Makes the program folder that scripts/run.sh lays Sorvane out in, when it
# is not there yet, and checks that it can be written to; when it cannot, it
# says so, naming the folder as it was given, and fails.
#
# The earlier run command ran the program from build/program, so whoever used
# it keeps a library, its index and the settings there. A new program folder
# starts as a copy of that folder, made once: the copy is made beside the
# program folder, compared with build/program, flushed, and only then renamed
# into place, so that an interrupted copy is never taken for a finished one.
# build/program is left as it is.
#
#   scripts/make-program-folder.sh <program folder>
set -euo pipefail
cd "$(dirname "$0")/.."

given=$1
folder=$(realpath -m -- "$given")
earlier=build/program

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

copy_failed() {
  echo "Sorvane's library in $earlier could not be copied into the new program folder $given ($1)." \
    "Nothing was changed in $earlier, and $given was not made." >&2
  exit 1
}

if [ ! -e "$folder" ] && [ ! -L "$folder" ]; then
  parent=$(dirname "$folder")
  mkdir -p -- "$parent" 2>/dev/null || cannot_make
  copy=$(mktemp -d -- "$parent/.${folder##*/}.XXXXXX" 2>/dev/null) || cannot_make
  trap 'rm -rf -- "$copy"' EXIT
  if holds_library; then
    echo "Copying the library, its index and the settings from $earlier, where the earlier run command kept" \
      "them, into the new program folder $folder"
    cp -dR --preserve=mode,timestamps -- "$earlier/." "$copy/" || copy_failed "the copy failed"
    diff -r --no-dereference -q -- "$earlier" "$copy" >/dev/null || copy_failed "the copy differs from it"
    sync -f -- "$copy" || copy_failed "the copy could not be flushed to the disk"
    copied=yes
  else
    # mktemp made the folder for its owner alone; a folder made anew is not.
    chmod "$(printf '%o' $((0777 & ~0$(umask))))" -- "$copy"
  fi
  mv -T -- "$copy" "$folder" || cannot_make
  trap - EXIT
  if [ -n "${copied:-}" ]; then
    # The rename, which the flush before it did not cover.
    sync -f -- "$folder" || echo "Warning: the new program folder $folder could not be flushed to the disk." >&2
    echo "The copy in $folder matches $earlier, which is left as it was: once Sorvane shows your routes" \
      "there, you may delete $earlier."
  fi
fi

[ -d "$folder" ] || cannot_make
probe=$(mktemp -p "$folder" .write-check.XXXXXX 2>/dev/null) || cannot_make
rm -f -- "$probe"
