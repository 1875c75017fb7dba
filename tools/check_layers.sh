#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder above its own,
# or, given the core library's objects, when an object of a folder uses a
# symbol that an object of a folder above it defines.
# Usage: check_layers.sh [src folder] [--objects object files...]
# Each object file is taken to belong to the folder that follows the last
# "/src/" of its path (as the build lays them out: .../src/model/x.cpp.o).

# The folders from the bottom up. A file may include from its own folder and
# from the folders before it, and its object may use what their objects
# define; nothing runs upward. drawing/ holds what every drawer shares (the
# pass's surface and cell state, glyph output, mark clearance), so that the
# page pass of engraving/ calls the drawers of notation/ and never the other
# way.
ORDER="platform model drawing notation engraving playback editing dialogs midiin mainwindow app"

src="$(dirname "$0")/../src"
if [ $# -gt 0 ] && [ "$1" != "--objects" ]; then src="$1"; shift; fi
objects=()
if [ "${1:-}" = "--objects" ]; then shift; objects=("$@"); fi

# --- includes -----------------------------------------------------------------

# Every directive that brings in a file, read as the compiler reads it: after
# trigraphs ("??=include"), lines joined at a closing backslash and comments
# ("#/**/include"), in every spelling of the directive ("#include",
# "# include", "%:include", "#include_next", "#import", "#embed").
tools="$(cd "$(dirname "$0")" && pwd)"
(
cd "$src" || exit 2
for dir in */; do
  case " $ORDER " in *" ${dir%/} "*) ;; *) echo "src/$dir: folder missing from the layer order in $0"; exit 1 ;; esac
done
# A file at the top of src/ belongs to no folder, and a bare name could reach
# it from any folder.
if loose=$(find . -maxdepth 1 -type f ! -name README.md | sed 's|^\./|src/|') && [ -n "$loose" ]; then
  echo "$loose" | sed 's|$|: a file outside the folders of the layer order|'
  exit 1
fi
mapfile -t files < <(find */ -type f | sort)
[ ${#files[@]} -gt 0 ] || exit 0
directives=$(perl "$tools/cpp_source_text.pl" "${files[@]}") || exit 2
directives=$(grep -E '^[^:]+:[0-9]+:[[:space:]]*(#|%:)[[:space:]]*(include|include_next|import|embed)([^[:alnum:]_]|$)' <<< "$directives")
[ -n "$directives" ] || { echo "includes follow the layers"; exit 0; }
awk -v order="$ORDER" '
  BEGIN {
    n = split(order, f, " "); for (i = 1; i <= n; i++) rank[f[i]] = i
  }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    sub(/^[ \t]*(#|%:)[ \t]*/, "", text)
    kind = text; sub(/[^a-z_].*/, "", kind)
    name = substr(text, length(kind) + 1); gsub(/^[ \t]+|[ \t]+$/, "", name)
    at = "src/" file ":" line ": "
    if (kind != "include") {
      print at "#" kind " reaches a file that the written path does not name alone; include by #include"; bad = 1; next
    }
    if (name !~ /^"[^"]*"$/ && name !~ /^<[^>]*>$/) {
      print at "include by a path written out, not through a macro"; bad = 1; next
    }
    path = substr(name, 2, length(name) - 2)
    if (path ~ /^\//) {
      print at "include by its folder from src/, not by a path from the root"; bad = 1; next
    }
    if (path ~ /(^|\/)\.\.?\//) {
      print at "include by its folder from src/, without \".\" or \"..\" steps"; bad = 1; next
    }
    split(file, d, "/"); from = d[1]
    to = path; if (!sub(/\/.*/, "", to)) next
    if ((to in rank) && rank[to] > rank[from]) {
      print at from "/ includes " to "/, a folder above it"; bad = 1
    }
  }
  END { if (bad) exit 1; print "includes follow the layers" }' <<< "$directives"
) || exit 1

# --- symbols --------------------------------------------------------------------

[ ${#objects[@]} -gt 0 ] || exit 0
command -v nm > /dev/null || { echo "nm is needed for the link-level check"; exit 2; }
symbols=$(mktemp) || exit 2
trap 'rm -f "$symbols"' EXIT
mine=()
for object in "${objects[@]}"; do
  case "$object" in */src/*/*) ;; *) continue ;; esac
  [ -f "$object" ] || { echo "$object: no such object"; exit 2; }
  mine+=("$object")
done
[ ${#mine[@]} -gt 0 ] || { echo "no object of a folder under src/ was given"; exit 2; }
# Strong definitions only: an inline routine or a template a header brings is
# defined (weakly) in every object that uses it, and the include check covers
# the header. With -A each line starts with its object's path and a colon.
{
  nm -A -P --defined-only "${mine[@]}" | awk '$3 ~ /^[TDBRGSC]$/ { print "D", $1, $2 }'
  nm -A -P --undefined-only "${mine[@]}" | awk '{ print "U", $1, $2 }'
} | awk '{ path = $2; sub(/:$/, "", path); sub(/.*\/src\//, "", path); split(path, d, "/"); print $1, d[1], path, $3 }' > "$symbols"
awk -v order="$ORDER" '
  BEGIN {
    n = split(order, f, " "); for (i = 1; i <= n; i++) rank[f[i]] = i
  }
  $1 == "D" { home[$4] = $2; where[$4] = $3; next }
  { used[++u] = $0 }
  END {
    for (i = 1; i <= u; i++) {
      split(used[i], w, " "); from = w[2]; sym = w[4]
      if (!(sym in home) || !(from in rank)) continue
      to = home[sym]
      if (rank[to] > rank[from]) {
        print "src/" w[3] ": " from "/ uses " sym ", defined in src/" where[sym] ", a folder above it"; bad = 1
      }
    }
    if (bad) exit 1
  }' "$symbols" | { command -v c++filt > /dev/null && c++filt || cat; }
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && echo "symbols follow the layers"
exit "$status"
