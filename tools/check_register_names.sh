#!/usr/bin/env bash
# Fails when a file under src/ indexes Sz or StrSz by a bare number, or
# names a grid row that has a name by its number (below): every
# register has a named constant (the shared ones in model/score_settings.h,
# model/page_settings.h, model/option_settings.h, model/editor_modes.h,
# model/player_flags.h and the like, the others beside the folder that owns
# them). Looks at the calls, Sz(61) and Sz(360 + v) alike, comments included,
# and at loops that start at or list bare numbers and index Sz by their
# variable.
# Usage: check_register_names.sh [src folder]
src="${1:-$(dirname "$0")/../src}"
[ -d "$src" ] || { echo "$src: no such folder"; exit 2; }
status=0
# Sz(61), Sz( 61 ), Sz(360 + v), and the branches of Sz(m == 1 ? 782 : 783).
call='\b(Sz|StrSz)\((\s*|[^()]*(\?|[^:()]:)\s*)[0-9]'
if calls=$(grep -rnE --include='*.cpp' --include='*.h' "$call" "$src"); then
  echo "$calls" | sed 's/$/  <- a register indexed by a bare number: use its named constant/'
  status=1
fi
loop='for\s*\(\s*(?:const\s+)?(?:int|int32_t|auto)\s+(\w+)\s*(?::\s*\{\s*|=\s*)[0-9]+.*\b(?:Sz|StrSz)\(\s*\1\s*\)'
if loops=$(grep -rnP --include='*.cpp' --include='*.h' "$loop" "$src"); then
  echo "$loops" | sed 's/$/  <- a loop over registers by bare numbers: use their named constants/'
  status=1
fi
# Grid rows with names (model/score_grid.h): kTopPitchRow..kBottomPitchRow
# (-3..44), kLineStartRow (5), kBarRow (45), kCountRow (46), kCopyMarkRow
# (47). Refused: one of those numbers as the row of a grid call, as a row
# bound of Occupied (its last two arguments) or of a table over the pitch
# rows, compared with a row variable, or named as a row in a comment
# ("row 45", "rows -3..45"). Tests may state the numbers; src/ may not.
rows='(-3|5|44|45|46|47)'
grid="\\b(Cells|grid|Read|Contains|SetVelocity|SaveBeforeChange|SaveCellForUndo|InGrid)\\(\\s*[^,()]*(\\([^()]*\\))?[^,()]*,\\s*$rows\\s*[,)]"
# Any other call whose second argument is 45..47 after a first that is no
# number: a (column, row, ...) call by another name.
second='\b\w+\(\s*[^,()0-9[:space:]-][^,()]*(\([^()]*\))?[^,()]*,\s*(45|46|47)\s*[,)]'
bounds="Occupied\\(([^()]|\\([^()]*\\))*,\\s*$rows\\s*(,\\s*[^,()]+)?\\)|VbArray<[^<>]*,\\s*-3\\s*,\\s*(44|45|46|47)\\s*>"
compare='(\b\w*[Rr]ow\w*|\br)\s*(==|!=|<=|>=|<|>)\s*(45|46|47)\b|\b(45|46|47)\s*(==|!=|<=|>=|<|>)\s*(\w*[Rr]ow\w*|r)\b'
comment='\b[Rr]ows?[ -]+(-?[0-9]+\.\.)?(45|46|47)\b'
if used=$(grep -rnE --include='*.cpp' --include='*.h' "$grid|$second|$bounds|$compare|$comment" "$src"); then
  echo "$used" | sed 's/$/  <- a grid row by a bare number: use kBarRow, kCountRow, kTopPitchRow, ... (model\/score_grid.h)/'
  status=1
fi
[ $status -eq 0 ] && echo "every register index and grid row in $src has its name"
exit $status
