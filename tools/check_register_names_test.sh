#!/usr/bin/env bash
# Runs check_register_names.sh over a made-up source tree holding one line at
# a time and compares its answer with the expected one.
check="$(dirname "$0")/check_register_names.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/model"

# "expected line": pass or fail.
cases='
pass Sz(kTempo) = 100;
pass const int n = vb::CLng(Sz(kVoices));
pass Sz(kInstrumentBase + v) = 0;
pass for (int k = 0; k <= 15; ++k) Sz(kPanBase + k) = 64;
pass for (int i : {kVoices, kTempo}) w.Single(Sz(i));
pass for (int i = kPageSettingsBase; i <= kPageSettingsBase + 40; ++i) Sz(i) = 0;
pass StrSz(kBackgroundPicture) = "";
pass // the last line in use, Sz(kLastLineIndex)
pass x = PartSz(61) + Sz2(62);
pass // the paper Sz(kPaper16K): 16845 (A4), 15313 (16K)
fail Sz(61) = 0;
fail Sz( 62 ) = 15;
fail Sz(360 + p) = v[0];
fail if (Sz(mode == 1 ? 782 : 783) > 1) return;
fail StrSz(26) = "";
fail // the last line in use, Sz(62)
fail for (int i : {451, 229}) w.Single(Sz(i));
fail for (int i = 1180; i <= 1220; ++i) Sz(i) = 0;
pass Cells(c, kBarRow, line).符号类别 = 4;
pass if (Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
pass for (const GridPlace& at : Cells.Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) ++n;
pass if (at.Row == kBarRow || row > kCountRow) continue;
pass void 设置风格2() { SetStaffStyle(1, 45, 0.8f); }
pass MessageTexts(45) = "作曲：";
pass VbArray<std::string, 1, 46> MessageTexts;
pass // the marquee shows up to 45 characters, 46 with the filler
pass w.VScroll->setGeometry(width - 20, 34, 18, height - 34 - 46);
fail Cells(c, 45, line).符号类别 = 4;
fail if (!Cells.Contains(FirstColumn, 46, line)) return;
fail ScoreCell& start = Cells(FirstColumn, 5, line);
fail SaveBeforeChange(c, 46, line);
fail if (grid(c, 47, line).符号类别 != 1) continue;
fail Guarded([&] { DrawOpenArcs(c, 46, shown); });
fail for (const GridPlace& at : Cells.Occupied(line, line, c, c, -3, 44)) ++n;
fail for (const GridPlace& at : Cells.Occupied(line, line, c, c, kTopPitchRow, 45)) ++n;
fail VbArray<int32_t, -3, 46> table;
fail if (lc.row == 46) recount();
fail if (at->row < kTopPitchRow || at->row > 46) return;
fail for (int r = kTopPitchRow; r <= 45; ++r) ++n;
fail // the cell in row 45 holds the bar line
fail // the rows -3..45 of each column, and the row-46 count
'
failures=0
while read -r expected line; do
  [ -n "$expected" ] || continue
  printf '#include "model/score_grid.h"\n%s\n' "$line" > "$tmp/src/model/a.cpp"
  if out=$(bash "$check" "$tmp/src" 2>&1); then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "$line: expected $expected, got $got: $out"
    failures=$((failures + 1))
  fi
done <<< "$cases"
[ $failures -eq 0 ] && echo "check_register_names.sh answers every case as expected"
exit $((failures > 0))
