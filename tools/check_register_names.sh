#!/usr/bin/env bash
# Fails when a file under src/ indexes Sz or StrSz by a bare number: every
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
[ $status -eq 0 ] && echo "every register index in $src has its name"
exit $status
