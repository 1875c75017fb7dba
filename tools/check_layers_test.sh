#!/usr/bin/env bash
# Runs check_layers.sh over small made-up source trees, one include each (in
# every spelling the compiler reads as one: digraph, trigraph, spaces, comments,
# joined lines, #include_next, #import, a macro), and
# over pairs of made-up objects, one symbol used across folders each, and
# compares its answers with the expected ones.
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
fail notation/a.cpp #include "engraving/redraw_score.h"
fail notation/a.h #include "engraving/chord_column.h"
pass notation/a.cpp #include "drawing/pass_surface.h"
pass engraving/a.cpp #include "drawing/pass_cell.h"
pass drawing/a.cpp #include "model/score_grid.h"
fail drawing/a.cpp #include "notation/bar_lines.h"
fail drawing/a.cpp #include "engraving/redraw_score.h"
fail model/a.cpp #include "drawing/pass_cell.h"
fail notation/a.cpp #include "playback/change_marks.h"
fail engraving/a.cpp #include "editing/bar_check.h"
fail engraving/a.cpp #include "playback/play_cursor.h"
fail engraving/a.cpp #include "dialogs/page_setup_state.h"
fail model/a.cpp #include <mainwindow/menu_state.h>
fail model/a.cpp #include "../editing/undo.h"
fail model/a.cpp #include "model/../mainwindow/x.h"
fail model/a.cpp #include <model/../mainwindow/x.h>
fail model/a.cpp #include "model/./../app/startup.h"
fail engraving/a.cpp #include "notation/../../src/editing/undo.h"
fail model/a.cpp #include "./score_grid.h"
pass model/a.cpp #include "model/score..h"
fail model/a.cpp #include HEADER
fail model/a.cpp #  include   UP(mainwindow/x.h)
fail platform/a.cpp #include FT_FREETYPE_H
fail extra/a.cpp #include "model/score_grid.h"
fail model/a.cpp %:include "editing/undo.h"
fail model/a.cpp %:  include <editing/undo.h>
fail model/a.cpp ??=include "editing/undo.h"
fail model/a.cpp #include_next "editing/undo.h"
fail model/a.cpp #include_next <model/score_grid.h>
fail model/a.cpp #import "editing/undo.h"
fail model/a.cpp #embed "editing/undo.h"
fail model/a.cpp #/* hidden */include "editing/undo.h"
fail model/a.cpp /* before */ #include "editing/undo.h"
fail model/a.cpp #include /* between */ "editing/undo.h"
fail model/a.cpp \t#\tinclude\t"editing/undo.h"
fail model/a.cpp #inc\\\nlude "editing/undo.h"
fail model/a.cpp #include \\\n"editing/undo.h"
fail model/a.cpp #define UNDO "editing/undo.h"\n#include UNDO
fail model/a.cpp #include "/home/src/editing/undo.h"
pass model/a.cpp %:include "platform/surfaces.h"
pass model/a.cpp // #include "editing/undo.h"
pass model/a.cpp /* #include "editing/undo.h" */
pass model/a.cpp /*\n#include "editing/undo.h"\n*/
fail loose.h #include "platform/surfaces.h"
pass model/a.cpp const char* text = "#include \\"editing/undo.h\\"";
'
folders="platform model drawing notation engraving playback editing dialogs midiin mainwindow app"
for dir in $folders; do
  mkdir -p "$tmp/src/$dir" && echo '#include "platform/surfaces.h"' > "$tmp/src/$dir/ok.cpp"
done
failures=0
# Judges one case from the check's answer: a failing case's file is named in
# it, a passing case's is not.
judge() {  # expected, file, line, answer, what the answer names
  local got=pass
  grep -qE "$5" <<< "$4" && got=fail
  if [ "$got" != "$1" ]; then
    echo "$2: $3: expected $1, got $got: $4"
    failures=$((failures + 1))
  fi
}
# Each case in a file of its own: the cases in the folders of the order in
# one tree, checked at once; a case of a folder outside the order or of a
# file outside the folders alone.
batch=()
n=0
while read -r expected file line; do
  [ -n "$expected" ] || continue
  n=$((n + 1))
  # "\n" in a case starts a new line, "\\" writes a backslash.
  case " $folders " in
    *" ${file%%/*} "*)
      path="${file%/*}/case$n.${file##*.}"
      printf '#include <vector>\n%b\n' "$line" > "$tmp/src/$path"
      batch+=("$expected $path $line") ;;
    *)
      dir="$tmp/src/$(dirname "$file")"
      [ -d "$dir" ] && made="" || { mkdir "$dir"; made="$dir"; }
      printf '#include <vector>\n%b\n' "$line" > "$tmp/src/$file"
      out=$(bash "$check" "$tmp/src" 2>&1)
      status=$?
      judge "$expected" "$file" "$line" "$out" "src/($file|${file%%/*}/:)"
      [ "$expected" = fail ] || [ "$status" -eq 0 ] || { echo "$file: $line: the check failed: $out"; failures=$((failures + 1)); }
      rm "$tmp/src/$file"
      [ -z "$made" ] || rmdir "$made" ;;
  esac
done <<< "$cases"
out=$(bash "$check" "$tmp/src" 2>&1)
for entry in "${batch[@]}"; do
  read -r expected path line <<< "$entry"
  judge "$expected" "$path" "$line" "$out" "^src/$path:"
  [ "$expected" = pass ] || rm "$tmp/src/$path"
done
# What is left passes as a whole.
out=$(bash "$check" "$tmp/src" 2>&1) || { echo "the passing cases together fail: $out"; failures=$((failures + 1)); }
find "$tmp/src" -name 'case*' -delete

# The link-level check over made-up objects: a symbol defined in one folder's
# object and used by another's, each compiled from one line. "expected user
# definer kind": a routine, a variable the user declares for itself (as a
# header of its own folder might), or an inline routine that every object
# using it holds itself.
link_cases='
pass model platform routine
pass mainwindow model variable
pass editing editing routine
pass engraving notation routine
pass notation drawing routine
pass engraving drawing variable
fail notation engraving variable
fail notation engraving routine
fail drawing notation routine
fail drawing engraving variable
fail model drawing routine
pass model editing inline
fail model editing routine
fail notation mainwindow variable
fail engraving playback routine
fail notation editing routine
fail platform app variable
fail playback dialogs routine
'
cxx="${CXX:-c++}"
compile() {  # object, source
  mkdir -p "$(dirname "$1")" && printf '%s\n' "$2" | "$cxx" -std=c++20 -c -x c++ - -o "$1"
}
while read -r expected user definer kind; do
  [ -n "$expected" ] || continue
  objects="$tmp/build/src"
  rm -rf "$tmp/build"
  case "$kind" in
    routine)
      compile "$objects/$definer/defines.cpp.o" 'int Planted(int x) { return x + 1; }'
      compile "$objects/$user/uses.cpp.o" 'int Planted(int x); int Caller() { return Planted(2); }' ;;
    variable)
      compile "$objects/$definer/defines.cpp.o" 'short PlantedValue = 2;'
      compile "$objects/$user/uses.cpp.o" 'extern short PlantedValue; int Caller() { return PlantedValue; }' ;;
    inline)
      compile "$objects/$definer/defines.cpp.o" 'inline int Planted(int x) { return x + 1; } int Own() { return Planted(1); }'
      compile "$objects/$user/uses.cpp.o" 'inline int Planted(int x) { return x + 1; } int Caller() { return Planted(2); }' ;;
  esac || { echo "the made-up objects of \"$user $definer $kind\" did not compile"; failures=$((failures + 1)); continue; }
  if out=$(bash "$check" "$tmp/src" --objects "$objects/$definer/defines.cpp.o" "$objects/$user/uses.cpp.o" 2>&1); then
    got=pass
  else
    got=fail
  fi
  if [ "$got" != "$expected" ]; then
    echo "$user/ using what $definer/ defines ($kind): expected $expected, got $got: $out"
    failures=$((failures + 1))
  elif [ "$got" = fail ] && ! grep -q "$user/ uses .*Planted.*defined in src/$definer/" <<< "$out"; then
    echo "$user/ using what $definer/ defines ($kind): the message does not name the use: $out"
    failures=$((failures + 1))
  fi
done <<< "$link_cases"
[ "$failures" -eq 0 ] && echo "the include and link checks tell every case right"
