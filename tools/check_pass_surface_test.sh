#!/usr/bin/env bash
# Runs check_pass_surface.sh over made-up objects, each compiled from a line
# or two and laid out as the build lays out the real ones, and compares its
# answers with the expected ones: each forbidden use planted in a drawing
# folder fails it, the same use outside those folders or in the pass's own
# object passes, and so do the pass's choice, pens and measuring calls.
check="$(dirname "$0")/check_pass_surface.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
cxx="${CXX:-c++}"

decls='class Surface; extern Surface* MainSurface; extern Surface* OutputTarget; extern int PrintFlag;
extern int PrintMode; bool IsPrinterTarget(const Surface*); struct PassSurface { Surface* surface; bool paper; };
PassSurface CurrentPassSurface(); int BeamPen(const PassSurface&); double WindowTextWidth(int, double, int);
double GlyphWidthTwips(int, double, int); int Draw(Surface*);'

# "expected object routine | code": the object's path under src/, the
# routine it defines, then the routine's body.
cases='
fail notation/planted.cpp      Planted        | return Draw(MainSurface);
fail engraving/planted.cpp     Planted        | return PrintFlag == 1 ? 2 : 1;
fail drawing/planted.cpp       Planted        | return PrintMode > 1;
fail notation/planted.cpp      Planted        | return IsPrinterTarget(CurrentPassSurface().surface) ? 30 : 0;
fail engraving/planted.cpp     Planted        | return Draw(OutputTarget);
fail notation/planted.cpp      Planted        | return static_cast<int>(GlyphWidthTwips(1, 20, 141));
fail notation/planted.cpp      Planted        | return Rows(4);
pass notation/planted.cpp      Planted        | return Draw(CurrentPassSurface().surface) + BeamPen(CurrentPassSurface());
pass notation/planted.cpp      Planted        | return CurrentPassSurface().paper ? 2 : static_cast<int>(WindowTextWidth(1, 20, 141));
pass editing/planted.cpp       Planted        | return Draw(MainSurface) + PrintFlag;
pass dialogs/planted.cpp       Planted        | return IsPrinterTarget(OutputTarget) ? PrintMode : 0;
pass drawing/pass_surface.cpp  BeamPen        | return PrintFlag == 1 ? Draw(OutputTarget) : Draw(MainSurface) + PrintMode;
fail drawing/pass_surface.cpp  DrawOnWindow   | return Draw(MainSurface);
'
# The print flag through an inline routine of a header, as a row's y once
# read it.
inline='inline int Rows(int p) { return PrintFlag != 1 ? p : 2 * p; }'

compile() {  # object, source
  mkdir -p "$(dirname "$1")" && printf '%s\n' "$2" | "$cxx" -std=c++20 -c -x c++ - -o "$1"
}
failures=0
mkdir -p "$tmp/src/notation"
# A drawing object that uses nothing forbidden, so that one always stands.
clean="$tmp/clean/src/notation/clean.cpp.o"
compile "$clean" 'int Clean() { return 1; }' || exit 2
while IFS='|' read -r left code; do
  read -r expected file routine <<< "$left"
  [ -n "$expected" ] || continue
  rm -rf "$tmp/build"
  objects="$tmp/build/src"
  compile "$objects/$file.o" "$decls $inline int $routine() { $code }" ||
    { echo "the made-up object of \"$file: $code\" did not compile"; failures=$((failures + 1)); continue; }
  if out=$(bash "$check" "$tmp/src" --objects "$clean" "$objects/$file.o" 2>&1); then
    got=pass
  else
    got=fail
  fi
  if [ "$got" != "$expected" ]; then
    echo "$file: $code: expected $expected, got $got: $out"
    failures=$((failures + 1))
  elif [ "$got" = fail ] && ! grep -q "src/$file" <<< "$out"; then
    echo "$file: $code: the message does not name the object: $out"
    failures=$((failures + 1))
  fi
done <<< "$cases"

# The surface's own printer test, a virtual call that no symbol shows, in a
# drawing source; the same in the pass's source passes.
for file in notation/planted.cpp drawing/pass_surface.cpp; do
  expected=fail
  [ "$file" = drawing/pass_surface.cpp ] && expected=pass
  mkdir -p "$tmp/src/$(dirname "$file")"
  printf 'int Width(Surface& s) { return s.IsPrinter() ? 2 : 1; }\n' > "$tmp/src/$file"
  if out=$(bash "$check" "$tmp/src" --objects "$clean" 2>&1); then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "$file: a printer test in the source: expected $expected, got $got: $out"
    failures=$((failures + 1))
  fi
  rm "$tmp/src/$file"
done

[ "$failures" -eq 0 ] && echo "the drawing-path check tells every case right"
[ "$failures" -eq 0 ]
