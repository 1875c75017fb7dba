#!/usr/bin/env bash
# Runs check_layers.sh over small made-up source trees, one include each, and
# compares its answer with the expected one.
check="$(dirname "$0")/check_layers.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT

# "expected file include-line": pass or fail.
cases='
pass model/a.cpp #include "platform/surfaces.h"
pass mainwindow/a.cpp #include "model/score_grid.h"
pass engraving/a.cpp #include "notation/beams.h"
pass model/a.cpp #include <QString>
pass model/a.cpp #include <gtest/gtest.h>
fail model/a.cpp #include "editing/undo.h"
fail platform/a.h   #  include "model/score_grid.h"
fail mainwindow/a.cpp #include "app/editor_window.h"
pass notation/a.cpp #include "engraving/redraw_score.h"
fail engraving/a.cpp #include "dialogs/page_setup_state.h"
fail model/a.cpp #include <mainwindow/menu_state.h>
fail model/a.cpp #include "../editing/undo.h"
fail extra/a.cpp #include "model/score_grid.h"
'
for dir in platform model engraving notation playback editing dialogs midiin mainwindow app; do
  mkdir -p "$tmp/src/$dir" && echo '#include "platform/surfaces.h"' > "$tmp/src/$dir/ok.cpp"
done
failures=0
while read -r expected file line; do
  [ -n "$expected" ] || continue
  dir="$tmp/src/$(dirname "$file")"
  [ -d "$dir" ] && made="" || { mkdir "$dir"; made="$dir"; }
  printf '#include <vector>\n%s\n' "$line" > "$tmp/src/$file"
  if out=$(bash "$check" "$tmp/src" 2>&1); then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "$file: $line: expected $expected, got $got: $out"
    failures=$((failures + 1))
  fi
  rm "$tmp/src/$file"
  [ -z "$made" ] || rmdir "$made"
done <<< "$cases"
[ "$failures" -eq 0 ] && echo "the include check tells every case right"
