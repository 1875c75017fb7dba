#!/usr/bin/env bash
# The drawing code (src/drawing, src/notation, src/engraving) draws and
# places on the page pass's surface alone, and the window and a printed page
# differ only in that surface's data (drawing/pass_surface.h). So no drawing
# routine but the pass's own choice (drawing/pass_surface.cpp) tells one
# surface from another: none uses the window's surface, the printed page's
# surface, the print flag, the print mode, a test for the printer or a
# measure taken on the printed page, and none tests the surface it is given
# (its class, its type, its kind, its resolution or its identity): a routine
# that did would draw or place the window and the page apart again. The
# pass's object in turn defines nothing but the pass's choice, its pens and
# the few measuring calls on the window named below.
#
# Checked on the symbols the objects use and define (nm), as the layer check
# does, so a use through an inline routine of a header counts too (a surface
# class's type information, table of virtual routines or members among
# them); and, for what leaves no symbol (a virtual call, a comparison), on
# the sources, which surface_tests.pl reads.
#   check_pass_surface.sh SRC_DIR --objects OBJECT...
src=${1:?usage: check_pass_surface.sh SRC_DIR --objects OBJECT...}
shift
[ "${1:-}" = "--objects" ] && shift
objects=("$@")

# What only the pass's own object may use (names without their arguments).
REFUSED="MainSurface MainPicture OutputTarget PrintFlag PrintMode IsPrinterTarget GlyphHeight GlyphWidthTwips GlyphWidthScaled"
# The pass's own object, and what it may define: the choice, the pens, and
# the measuring calls by which a placement that follows the window's face on
# every surface measures there.
PASS_OBJECT="drawing/pass_surface.cpp"
CHOICE="CurrentPassSurface WindowPass"
PENS="StemPen LedgerPen BeamPen TimeLinePen PagePen ShortStrokePen"
MEASURING="WindowTextWidth WindowTextHeight WindowTextWidthPixels WindowCharWidth WindowGlyphWidth WindowTextInk"

command -v nm > /dev/null || { echo "nm is needed for this check"; exit 2; }
command -v perl > /dev/null || { echo "perl is needed for this check"; exit 2; }
demangle() { if command -v c++filt > /dev/null; then c++filt; else cat; fi; }
tools="$(cd "$(dirname "$0")" && pwd)"

status=0
mapfile -t sources < <(cd "$src" && find drawing notation engraving -type f \( -name '*.cpp' -o -name '*.h' \) 2> /dev/null |
                       grep -vxF "$PASS_OBJECT" | sort)
if [ ${#sources[@]} -gt 0 ]; then
  tests=$(perl "$tools/surface_tests.pl" "$src" "${sources[@]}")
  case $? in
    0) ;;
    1) echo "drawing code that tests which surface it draws on (use the pass surface's data, a pen or a measuring call of drawing/pass_surface.h):"
       echo "$tests"
       status=1 ;;
    *) echo "the sources could not be read"; exit 2 ;;
  esac
fi
classes=$(perl "$tools/surface_tests.pl" --classes "$src") || { echo "the surface classes could not be read"; exit 2; }

mine=()
pass=()
for object in "${objects[@]}"; do
  case "$object" in
    */src/${PASS_OBJECT}.o) pass+=("$object") ;;
    */src/drawing/*|*/src/notation/*|*/src/engraving/*) mine+=("$object") ;;
  esac
done
if [ ${#mine[@]} -eq 0 ]; then
  echo "no object of src/drawing, src/notation or src/engraving was given"
  exit 2
fi
for object in "${mine[@]}" "${pass[@]}"; do
  [ -f "$object" ] || { echo "$object: no such object"; exit 2; }
done

# "path: name" of each symbol; the name without its arguments.
names() {
  demangle | awk '{
    path = $1; sub(/:$/, "", path); sub(/.*\/src\//, "", path); sub(/\.o$/, "", path)
    line = $0; sub(/^[^ ]+ /, "", line)
    name = line; sub(/\(.*/, "", name); sub(/ [A-Za-z]( .*)?$/, "", name)
    print "src/" path ": " name
  }'
}

# Besides the names above: the type information or the table of virtual
# routines of a class derived from Surface, which a cast to it, a test of its
# type or an object of it leaves (defined weakly in each object that uses
# them, so every symbol counts there), or a member of such a class that the
# object calls (an inline member the compiler keeps beside a virtual call, in
# case the surface is of that class, is no use of the class). Surface's own
# type information is left to the sources: every routine that takes a
# Surface carries it in its type under the sanitizers.
uses=$({ nm -A -P --undefined-only "${mine[@]}" | names | sed 's/^/U /'
         nm -A -P "${mine[@]}" | names | sed 's/^/A /'; } |
       awk -v refused="$REFUSED" -v classes="$(echo $classes)" '
  BEGIN {
    n = split(refused, r, " "); for (i = 1; i <= n; i++) bad[r[i]] = 1
    n = split(classes, c, " "); for (i = 1; i <= n; i++) surface[c[i]] = 1
  }
  {
    undefined = $1 == "U"; sub(/^[UA] /, "")
    name = $0; sub(/^[^ ]+ /, "", name)
    if (undefined) {
      if (name in bad) { print $1 " uses " name; next }
      owner = name
      if (sub(/::.*/, "", owner) && (owner in surface) && owner != "Surface") print $1 " uses " name
      next
    }
    kind = name
    if (sub(/^(typeinfo for|typeinfo name for|vtable for|construction vtable for|VTT for) /, "", kind) && (kind in surface) &&
        kind != "Surface")
      print $1 " uses " name
  }' | sort -u)
if [ -n "$uses" ]; then
  echo "drawing code that chooses, tests or measures its surface itself (use CurrentPassSurface(), its data, a pen or a measuring call of drawing/pass_surface.h):"
  echo "$uses"
  status=1
fi

if [ ${#pass[@]} -gt 0 ]; then
  # Global routines and data only: what the object keeps to itself cannot be
  # called from elsewhere.
  extra=$(nm -A -P --defined-only "${pass[@]}" | awk '$3 ~ /^[TDBRGS]$/' | names |
          awk -v known="$CHOICE $PENS $MEASURING" '
    BEGIN { n = split(known, k, " "); for (i = 1; i <= n; i++) ok[k[i]] = 1 }
    { name = $0; sub(/^[^ ]+ /, "", name); if (!(name in ok)) print $1 " defines " name }' | sort -u)
  if [ -n "$extra" ]; then
    echo "the pass's surface choice defines more than the choice, its pens and the named measuring calls:"
    echo "$extra"
    status=1
  fi
fi

[ "$status" -eq 0 ] && echo "every drawing goes through the pass surface"
exit "$status"
