#!/usr/bin/env bash
# Runs check_pass_surface.sh over made-up trees: a few platform headers
# shaped as the real ones (a Surface, classes derived from it, the program's
# surfaces), and one drawing source with a routine or two, compiled into an
# object laid out as the build lays out the real ones. It compares the
# check's answers with the expected ones: each way of telling one surface
# from another planted in a drawing folder fails it (a forbidden name, a
# cast or a type test, a question about the surface's kind, a test on its
# resolution in any spelling, a comparison of surfaces, a test of the paint
# device), the same in the pass's own source or outside the drawing folders
# passes, and so do the pass's choice, pens and measuring calls and the
# measures that only convert a quantity.
check="$(dirname "$0")/check_pass_surface.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
cxx="${CXX:-c++}"

mkdir -p "$tmp/src/platform" "$tmp/src/drawing"
cat > "$tmp/src/platform/surface.h" << 'EOF'
#pragma once
class Surface {
 public:
  virtual ~Surface() = default;
  int DrawWidth = 1;
  virtual double TwipsPerPixelX() const = 0;
  virtual double TwipsPerPixelY() const = 0;
  virtual bool IsPrinter() const { return false; }
  virtual double PenUnitPixels() const { return 1.0; }
  virtual int PrintQuality() const { return 0; }
  virtual bool ClipMissesColumn(double left, double right) const { return left > right; }
};
EOF
cat > "$tmp/src/platform/printer_surface.h" << 'EOF'
#pragma once
#include "platform/surface.h"
class PainterSurface : public Surface {
 public:
  double Dpi() const { return 1440.0 / TwipsPerPixelX(); }
};
class PrinterSurface : public PainterSurface {
 public:
  double TwipsPerPixelX() const override { return 2.4; }
  double TwipsPerPixelY() const override { return 2.4; }
  bool IsPrinter() const override { return true; }
  int Sheets() const;
};
// A second name of the class, which no source of the drawing folders spells.
using PaperSurface = PrinterSurface;
EOF
cat > "$tmp/src/platform/surfaces.h" << 'EOF'
#pragma once
#include <typeinfo>
#include "platform/printer_surface.h"
class QPrinter;
inline double floor(double v) { return v < 0 ? -1 : 0; }
inline double min(double a, double b) { return a < b ? a : b; }
inline double max(double a, double b) { return a < b ? b : a; }
extern Surface* MainSurface;
extern Surface* OutputTarget;
extern int PrintFlag;
extern int PrintMode;
bool IsPrinterTarget(const Surface*);
struct PassSurface { Surface* surface; bool paper; };
PassSurface CurrentPassSurface();
int BeamPen(const PassSurface&);
double WindowTextWidth(int, double, int);
double GlyphWidthTwips(int, double, int);
int Draw(Surface*);
// The print flag through an inline routine of a header, as a row's y once
// read it.
inline int Rows(int p) { return PrintFlag != 1 ? p : 2 * p; }
EOF
# The drawing object that is always there, and uses nothing forbidden.
printf '#include "platform/surfaces.h"\nint Clean(Surface& s, double x) { return static_cast<int>(x * s.TwipsPerPixelX()); }\n' \
  > "$tmp/src/drawing/clean.cpp"

# "expected file | code": the source's path under src/, then the body of
# `int Planted(Surface& s, PassSurface pass, double x)`; "@" in a body
# starts a routine of its own instead.
cases='
fail notation/planted.cpp     | return Draw(MainSurface);
fail engraving/planted.cpp    | return PrintFlag == 1 ? 2 : 1;
fail drawing/planted.cpp      | return PrintMode > 1;
fail notation/planted.cpp     | return IsPrinterTarget(CurrentPassSurface().surface) ? 30 : 0;
fail engraving/planted.cpp    | return Draw(OutputTarget);
fail notation/planted.cpp     | return static_cast<int>(GlyphWidthTwips(1, 20, 141));
fail notation/planted.cpp     | return Rows(4);
fail notation/planted.cpp     | return s.IsPrinter() ? 2 : 1;
fail engraving/planted.cpp    | return pass.surface->PrintQuality() > 300;
fail notation/planted.cpp     | bool (Surface::*ask)() const = &Surface::IsPrinter; return (s.*ask)();
fail notation/planted.cpp     | return dynamic_cast<PrinterSurface*>(&s) ? 2 : 1;
fail engraving/planted.cpp    | return dynamic_cast<PaperSurface*>(&s) != nullptr;
fail drawing/planted.cpp      | return dynamic_cast<const Surface*>(&s) != nullptr;
fail notation/planted.cpp     | return static_cast<PrinterSurface&>(s).Dpi() > 300;
fail notation/planted.cpp     | return typeid(s) == typeid(PaperSurface) ? 1 : 2;
fail notation/planted.cpp     | return s.TwipsPerPixelX() < 5 ? 2 : 1;
fail notation/planted.cpp     | if (CurrentPassSurface().surface->TwipsPerPixelY() >= 5) return 1; return 2;
fail engraving/planted.cpp    | return 5 > s.TwipsPerPixelX();
fail notation/planted.cpp     | const double t = s.TwipsPerPixelX(); return t < 5;
fail notation/planted.cpp     | const double dpi = 1440.0 / s.TwipsPerPixelX(); if (dpi > 300) return 3; return 1;
fail notation/planted.cpp     | return static_cast<int>(s.TwipsPerPixelX()) == 15;
fail notation/planted.cpp     | switch (static_cast<int>(s.TwipsPerPixelX())) { case 15: return 1; default: return 2; }
fail notation/planted.cpp     | return (s.TwipsPerPixelX() * 2) < 10;
fail notation/planted.cpp     | return floor(s.TwipsPerPixelX()) <= 4 && x > 1;
fail notation/planted.cpp     | return s.PenUnitPixels() ? 1 : 2;
fail notation/planted.cpp     | return !s.PenUnitPixels();
fail notation/planted.cpp     | static const int pens[20] = {}; return pens[static_cast<int>(s.TwipsPerPixelX())];
fail notation/planted.cpp     | return static_cast<int>(min(s.PenUnitPixels(), 2.0));
fail notation/planted.cpp     | auto fine = [&] { return s.TwipsPerPixelX(); }; return fine() < 5;
fail notation/planted.cpp     | return 1; } @ double Fine(const Surface& s) { return s.TwipsPerPixelX(); } @ int Second(Surface& s) { return Fine(s) < 5;
fail notation/planted.cpp     | return &s == MainSurface;
fail engraving/planted.cpp    | return CurrentPassSurface().surface == &s;
fail notation/planted.cpp     | return pass.surface != OutputTarget ? 1 : 2;
fail notation/planted.cpp     | return s.DrawWidth + 0 * sizeof(QPrinter*);
pass notation/planted.cpp     | return Draw(CurrentPassSurface().surface) + BeamPen(CurrentPassSurface());
pass notation/planted.cpp     | return CurrentPassSurface().paper ? 2 : static_cast<int>(WindowTextWidth(1, 20, 141));
pass notation/planted.cpp     | return static_cast<int>(x * s.TwipsPerPixelX());
pass notation/planted.cpp     | return max(1.0, x * s.PenUnitPixels()) * s.TwipsPerPixelX() > 3;
pass notation/planted.cpp     | const double t = s.TwipsPerPixelX(); return static_cast<int>(3.0 * x / t);
pass notation/planted.cpp     | return x * s.TwipsPerPixelX() < 300;
pass notation/planted.cpp     | return s.ClipMissesColumn(x, x + 15 * s.TwipsPerPixelX()) ? 0 : 1;
pass notation/planted.cpp     | return pass.surface == nullptr ? 0 : pass.paper;
pass notation/planted.cpp     | return s.DrawWidth == 2 ? 1 : 0;
pass editing/planted.cpp      | return Draw(MainSurface) + PrintFlag + (s.IsPrinter() && s.TwipsPerPixelX() < 5);
pass dialogs/planted.cpp      | return dynamic_cast<PrinterSurface*>(OutputTarget) ? PrintMode : 0;
'
# Routines the pass's own object defines: the pens pass, anything else fails.
pass_cases='
pass BeamPen      | int BeamPen(const PassSurface& pass) { return PrintFlag == 1 || pass.surface->IsPrinter() ? 6 : 1; }
fail DrawOnWindow | int DrawOnWindow() { return Draw(MainSurface); }
'

compile() {  # object, source
  mkdir -p "$(dirname "$1")" && "$cxx" -std=c++20 -I "$tmp/src" -c -x c++ "$2" -o "$1"
}
export -f compile
export cxx tmp
failures=0
# Each case in a source of its own, compiled into its object; the check runs
# once over them all, and a failing case's source is named in its answer, a
# passing case's is not.
entries=()
n=0
while IFS='|' read -r left code; do
  read -r expected file <<< "$left"
  [ -n "$expected" ] || continue
  n=$((n + 1))
  path="${file%/*}/case$n.cpp"
  [ "$file" = "${file%/*}/planted.cpp" ] || path=$file
  mkdir -p "$tmp/src/${path%/*}"
  printf '#include "platform/surfaces.h"\nint Planted(Surface& s, PassSurface pass, double x) { %s }\n' \
    "${code//@/$'\n'}" > "$tmp/src/$path"
  entries+=("$expected $path $code")
done <<< "$cases"
routines=$(sed -n 's/^[a-z]* *[A-Za-z]* *| //p' <<< "$pass_cases")
printf '#include "platform/surfaces.h"\n%s\n' "$routines" > "$tmp/src/drawing/pass_surface.cpp"
sources=$(cd "$tmp/src" && find . -name '*.cpp' | sed 's|^\./||')
if ! printf '%s\n' $sources | xargs -P 4 -I{} bash -c 'compile "$tmp/build/src/{}.o" "$tmp/src/{}"' 2> "$tmp/compile.log"; then
  echo "the made-up sources did not compile: $(head -5 "$tmp/compile.log")"
  exit 1
fi
objects() { find "$tmp/build/src" -name '*.o' | sort; }
mapfile -t all < <(objects)
out=$(bash "$check" "$tmp/src" --objects "${all[@]}" 2>&1)
for entry in "${entries[@]}"; do
  read -r expected path code <<< "$entry"
  got=pass
  grep -q "^src/$path[: ]" <<< "$out" && got=fail
  if [ "$got" != "$expected" ]; then
    echo "$path: $code: expected $expected, got $got: $out"
    failures=$((failures + 1))
  fi
  [ "$expected" = pass ] || rm "$tmp/src/$path" "$tmp/build/src/$path.o"
done
while IFS='|' read -r left routine; do
  read -r expected name <<< "$left"
  [ -n "$expected" ] || continue
  got=pass
  grep -q "^src/drawing/pass_surface.cpp: defines $name\$" <<< "$out" && got=fail
  if [ "$got" != "$expected" ]; then
    echo "the pass's object defining $name: expected $expected, got $got: $out"
    failures=$((failures + 1))
  fi
done <<< "$pass_cases"
# The passing cases together, with the pass's object defining its pens only,
# pass as a whole.
routines=$(sed -n 's/^pass *[A-Za-z]* *| //p' <<< "$pass_cases")
printf '#include "platform/surfaces.h"\n%s\n' "$routines" > "$tmp/src/drawing/pass_surface.cpp"
compile "$tmp/build/src/drawing/pass_surface.cpp.o" "$tmp/src/drawing/pass_surface.cpp" || exit 1
mapfile -t all < <(objects)
out=$(bash "$check" "$tmp/src" --objects "${all[@]}" 2>&1) || {
  echo "the passing cases together fail: $out"
  failures=$((failures + 1))
}

[ "$failures" -eq 0 ] && echo "the drawing-path check tells every case right"
[ "$failures" -eq 0 ]
