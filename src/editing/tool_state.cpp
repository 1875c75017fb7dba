/*
 * Defines the shared entry-tool state and tests the two-click curve tools by scanning their Sz
 * slots.
 */
#include "editing/tool_state.h"

#include "model/score_grid.h"

int32_t CurrentTool = 0;
int32_t DegreeBit = 0;
int32_t NoteValueCode = 0;
int32_t MelodyNumber = 0;
LastToolRecord LastTool;

namespace {
constexpr int kCurveTools[] = {kTupletTool, kSlurTool, kVoltaTool, kHairpinTool, kTieTool};
}

// With 0 it is true once a single tool is off.
bool AnyCurveToolIs(int value) {
  for (int i : kCurveTools)
    if (Sz(i) == value) return true;
  return false;
}

bool AnyCurveToolOn() {
  for (int i : kCurveTools)
    if (Sz(i) != 0) return true;
  return false;
}
