#!/usr/bin/env bash
# The drawing code (src/drawing, src/engraving, src/notation) draws on the page pass's
# surface alone: only the pass's own surface choice reads the print flag or
# names the page being printed. A routine that chose its surface itself
# would draw the window and the page apart again.
#   check_pass_surface.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check_pass_surface.sh SRC_DIR}
found=$(grep -rnw -E 'PrintFlag|OutputTarget' "$src/drawing" "$src/engraving" "$src/notation" \
          --include='*.cpp' --include='*.h' | grep -v -E '^[^:]*/drawing/pass_surface\.(cpp|h):' || true)
if [ -n "$found" ]; then
  echo "drawing code that chooses its surface itself (use CurrentPassSurface()):"
  echo "$found"
  exit 1
fi
echo "every drawing goes through the pass surface"
