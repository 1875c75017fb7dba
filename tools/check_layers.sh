#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder above its own.
# Usage: check_layers.sh [src folder]

# The folders from the bottom up. A file may include from its own folder and
# from the folders before it.
ORDER="platform model engraving notation playback editing dialogs midiin mainwindow app"

# The only includes that run upward, "from to: why".
ALLOWED="
engraving notation: the page pass draws beams, arcs, bar lines and furniture, which draw through the pass's cell state
engraving editing: the page pass numbers the bars before it draws them
engraving playback: the page pass applies each bar's change marks as the player does
notation playback: bar lines apply the change marks, the staff pass puts the playback cursor back
"

src="${1:-$(dirname "$0")/../src}"
cd "$src" || exit 2
for dir in */; do
  case " $ORDER " in *" ${dir%/} "*) ;; *) echo "src/$dir: folder missing from the layer order in $0"; exit 1 ;; esac
done
# A path relative to the including file would hide the folder it reaches.
if relative=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\.\.?/' -- */); then
  echo "$relative" | sed 's|^|src/|; s|$|: include by its folder from src/, not by a relative path|'
  exit 1
fi
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z_]+/' -- */ |
  awk -v order="$ORDER" -v allowed="$ALLOWED" '
    BEGIN {
      n = split(order, f, " "); for (i = 1; i <= n; i++) rank[f[i]] = i
      m = split(allowed, a, "\n"); for (i = 1; i <= m; i++) { split(a[i], w, /[ :]+/); ok[w[1] " " w[2]] = 1 }
    }
    {
      split($0, p, ":"); split(p[1], d, "/"); from = d[1]
      match(p[3], /["<][a-z_]+\//); to = substr(p[3], RSTART + 1, RLENGTH - 2)
      if ((to in rank) && rank[to] > rank[from] && !((from " " to) in ok)) {
        print "src/" p[1] ":" p[2] ": " from "/ includes " to "/, a folder above it"; bad = 1
      }
    }
    END { if (bad) exit 1; print "includes follow the layers" }'
