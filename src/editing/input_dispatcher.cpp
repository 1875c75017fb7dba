#include "editing/input_dispatcher.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "editing/arc_placement.h"
#include "editing/bar_check.h"
#include "editing/block_editor.h"
#include "editing/chord_digits.h"
#include "editing/entry_cursor.h"
#include "editing/hover_sprite.h"
#include "editing/note_entry.h"
#include "editing/symbol_edits.h"
#include "editing/tool_state.h"
#include "editing/voice_clef.h"
#include "model/editor_modes.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "platform/surfaces.h"
#include "model/cell_routines.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/window_hooks.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

int32_t EntryX = 0, EntryY = 0;

namespace {


// True while a call runs: a modal dialog of a tool lets other events run in
// the middle of a call, and none of them may start another.
bool g_dispatching = false;

bool IsNoteLike(int code) { return code == 5 || code == -1 || code == 1 || code == 2 || code == 3; }
bool IsDigitCode(int code) { return code == -1 || code == 1 || code == 2 || code == 3; }

int32_t SzInt(int index) { return vb::CLng(Sz(index)); }

void Release(const char* key) { Announce(WindowHooks.ButtonPressed, key, false); }

void Enable(const char* key, bool on) { Announce(WindowHooks.ButtonEnabled, key, on); }

// What a step leaves the call to do next.
enum class Next { Go, End, Glyph };

// The order of two cells: line first, then column.
bool AtOrAfter(int column1, int line1, int column2, int line2) {
  return line1 > line2 || (line1 == line2 && column1 >= column2);
}

// Whether two lines belong to one system (the staves of one part each).
bool SameSystem(int line1, int line2) {
  const int n = std::max(1, vb::CLng(Sz(kVoices)));
  return line1 / n == line2 / n;
}

void SetCell(int index, int column, int row, int line) {
  Sz(index) = static_cast<Single>(column);
  Sz(index + 1) = static_cast<Single>(row);
  Sz(index + 2) = static_cast<Single>(line);
}

// Column insert and delete; true when the call ends here.
bool ColumnOperation(int column, int row, int line) {
  const bool insert = Sz(kInsertAllVoices) == 1 || Sz(kInsertMode) == 1;
  if (!insert && Sz(kDeleteAllVoices) != 1 && Sz(kInsertInBar) != 1 && Sz(kDeleteInBar) != 1) return false;
  Sz(kActColumn) = static_cast<Single>(column);
  Sz(kBlockStartColumn) = static_cast<Single>(column);
  Sz(kActRow) = static_cast<Single>(row);
  Sz(kActLine) = static_cast<Single>(line);
  const Single keep = Sz(kCopyCount);
  const Single voices = Sz(kVoices);
  Single allVoices = Sz(kInsertDeleteAmount) * voices;
  if (Sz(kInsertDeleteAmount) == ColumnsPerRow - FirstColumn && column >= FirstNoteColumn)
    allVoices = (Sz(kInsertDeleteAmount) - (FirstNoteColumn - FirstColumn)) * voices;
  bool ends = true;
  const Single lastLine = Sz(kLastLineIndex);
  const int scrollMax = ShownScrollMaximum();
  if (insert) {
    Sz(kCopyCount) = allVoices;
    if (AllVoiceInsertFits()) {
      BeginUndoStep();
      BlockEditor->Yidongn();
    } else {
      ReportScoreTooLong();
    }
    ends = Sz(kInsertMode) != 1;
  } else if (Sz(kDeleteAllVoices) == 1) {
    Sz(kCopyCount) = -allVoices;
    BeginUndoStep();
    BlockEditor->Yidongna();
  } else if (Sz(kInsertInBar) == 1) {
    Sz(kCopyCount) = Sz(kInsertDeleteAmount) * voices;
    BeginUndoStep();
    if (Sz(kShiftBeyondBar) == 0) BlockEditor->Yidongc();
    else BlockEditor->YidongE();
  } else {
    Sz(kCopyCount) = -Sz(kInsertDeleteAmount) * voices;
    BeginUndoStep();
    BlockEditor->Yidongd();
  }
  // A shift that grew the score takes the growth back with its cells.
  if (Sz(kLastLineIndex) != lastLine && UndoRing[static_cast<size_t>(Sz(kUndoIndex))])
    UndoRing[static_cast<size_t>(Sz(kUndoIndex))]->KeepLastLines(lastLine, Sz(kLastLineIndex), scrollMax,
                                                                  ShownScrollMaximum());
  MainSurface->Cls();
  RedrawWholePage();
  Sz(kCopyCount) = keep;
  return ends;
}

void Paste(int column, int row, int line) {
  const int mode = SzInt(kPasteMode);
  const int copyMode = SzInt(kCopyMode);
  if (mode == 1) {
    if (copyMode != 2 && CopyBuffer.Mode != 2) {
      Sz(kActColumn) = static_cast<Single>(column);
      Sz(kActRow) = static_cast<Single>(row);
      Sz(kActLine) = static_cast<Single>(line);
      if (CopyBuffer.Voices == Sz(kVoices)) {
        int32_t ordinary = 0;
        Kuaifz(ordinary);
      }
    }
  } else if (copyMode != 1 && CopyBuffer.Mode != 1) {
    Sz(kActColumn) = static_cast<Single>(column);
    Sz(kActRow) = static_cast<Single>(row);
    Sz(kActLine) = static_cast<Single>(line);
    Kuaifz2();
  }
  Sz(kPasteMode) = 0;
  Release(mode == 1 ? "a49" : "a50");
  RestoreTool();
}

// A corner click of a block: the first one marks its cell and returns false;
// the second puts the earlier corner at `earlier` and the later one at
// `later` (three Sz entries each: column, row, line) and returns true.
bool TakeCorner(int clicks, int earlier, int later, int column, int row, int line) {
  if (Sz(clicks) == 2) {
    Sz(clicks) = 1;
    SetCell(earlier, column, row, line);
    Sz(kBlockMarked) = 1;
    Cells(column, kCopyMarkRow, line).符号类别 = 1;
    RedrawWholePage();
    return false;
  }
  Sz(clicks) = 0;
  if (AtOrAfter(SzInt(earlier), SzInt(earlier + 2), column, line)) {
    for (int i = 0; i < 3; ++i) Sz(later + i) = Sz(earlier + i);
    SetCell(earlier, column, row, line);
  } else {
    SetCell(later, column, row, line);
  }
  return true;
}

void CopyCorner(int column, int row, int line) {
  if (!TakeCorner(kCopyClicks, kBlockStartColumn, kBlockEndColumn, column, row, line)) return;
  if (Sz(kCopyMode) == 1) {
    Release("a25");
    RestoreTool();
    CopyBuffer.Clear();
    BlockEditor->Copyn();
    Enable("a49", true);
    Enable("a50", false);
  } else {
    Release("a26");
    RestoreTool();
    CopyBuffer.Clear();
    BlockEditor->Copyn2();
    Enable("a49", false);
    Enable("a50", true);
  }
}

void GroupCorner(int column, int row, int line) {
  if (!TakeCorner(kManualGroupClicks, kBeamGroupStartColumn, kBeamGroupEndColumn, column, row, line)) return;
  if (Sz(kArcToolRepeat) != 0) {
    Sz(kManualGroupClicks) = 2;
  } else {
    Release("a47");
    RestoreTool();
  }
  BeginUndoStep();
  for (int m = 0; m <= 5; ++m) AutoGroupDirection(m);
  RedrawWholePage();
}

// The text-clearing tool: empties the cell's text, into the current step.
void ClearText(int column, int row, int line) {
  if (Sz(kClefAddManual) == 0) {
    SaveCellForUndo(column, kCountRow, line);
    if (Cells.Read(column, row, line).符号类别 != 0) {
      SaveCellForUndo(column, row, line);
      SaveCellForUndo(column, kCountRow, line);
      Cells(column, row, line).文本串.clear();
    }
  }
  RedrawWholePage();
}

// Writes a code into a cell, saving it (and its column's count when the cell
// was empty) first.
void WriteCode(int column, int row, int line, int code) {
  if (Cells.Read(column, row, line).符号类别 == 0) {
    SaveCellForUndo(column, kCountRow, line);
    Cells(column, kCountRow, line).符号类别 += 1;
  }
  SaveCellForUndo(column, row, line);
  Cells(column, row, line).符号类别 = static_cast<int16_t>(code);
}

// A volta's marks stand on row 16 of the clicked line, where playback reads
// them, wherever the click points: where that cell holds a note (or a
// digit), the click changes nothing, the note stays and the tool waits for a
// click elsewhere. A text or a mark there gives way to the mark, as it does
// to the other tools.
bool VoltaClickRefused(int column, int line) {
  if (Sz(kVoltaTool) != 2 && Sz(kVoltaTool) != 1) return false;
  return IsNoteLike(Cells.Read(column, 16, line).符号类别);
}

Next Volta(int column, int line) {
  if (Sz(kVoltaTool) == 2) {
    SaveCellForUndo(column, 16, line);
    Cells(column, 16, line).符号类别 = 34;
    // The label goes with the mark into every line of the system.
    if (WindowHooks.VoltaLabel) Cells(column, 16, line).文本串 = WindowHooks.VoltaLabel();
    PlaceBarLineInSystem(34, column, 16, line);
    if (WindowHooks.VoltaLabel) Cells(column, 16, line).文本串 = WindowHooks.VoltaLabel();
    Sz(kVoltaTool) = 1;
    Sz(kClickStartColumn) = static_cast<Single>(column);
    Sz(kClickStartLine) = static_cast<Single>(line);
    Sz(kClickStartRow) = 16;
    RememberCurveStart();
    return Next::Glyph;
  }
  const int startColumn = SzInt(kClickStartColumn), startLine = SzInt(kClickStartLine);
  const int startRow = SzInt(kClickStartRow);
  if (AtOrAfter(startColumn, startLine, column, line)) {
    // Clicked from its end back to its start: the label chosen for it moves
    // with the start, in place of whatever text the cell held.
    const auto label = Cells.Read(startColumn, startRow, startLine).文本串;
    WriteCode(column, startRow, line, 34);
    Cells(column, startRow, line).文本串 = label;
    PlaceBarLineInSystem(34, column, 16, line);
    WriteCode(startColumn, startRow, startLine, 35);
    Cells(startColumn, startRow, startLine).文本串.clear();
    PlaceBarLineInSystem(35, startColumn, 16, startLine);
    if (SameSystem(startLine, line)) MatchVoltaCopies(column, startColumn, 16, line, startLine);
  } else {
    WriteCode(column, startRow, line, 35);
    PlaceBarLineInSystem(35, column, 16, line);
    if (SameSystem(startLine, line)) MatchVoltaCopies(startColumn, column, 16, line, startLine);
  }
  Sz(kVoltaTool) = 0;
  Release("a74");
  RestoreTool();
  RedrawWholePage();
  return Next::End;
}

Next Hairpin(int column, int row, int line) {
  if (Sz(kHairpinTool) == 2) {
    Cells(column, row, line).符号类别 = 36;
    Sz(kHairpinTool) = 1;
    Sz(kClickStartColumn) = static_cast<Single>(column);
    Sz(kClickStartLine) = static_cast<Single>(line);
    Sz(kClickStartRow) = static_cast<Single>(row);
    RememberCurveStart();
    return Next::Glyph;
  }
  const int startColumn = SzInt(kClickStartColumn), startLine = SzInt(kClickStartLine);
  const int startRow = SzInt(kClickStartRow);
  int endRow = row;
  if (startLine < line) endRow = startRow - 3;
  else if (startLine > line) endRow = startRow + 3;
  // The end goes on the start line. The count of the clicked cell's column
  // was raised already when the end lands in that very cell.
  const bool clickedCell = endRow == row && startLine == line;
  auto mark = [&](int c, int r, int code) {
    if (!clickedCell || c != column || r != row) {
      WriteCode(c, r, startLine, code);
    } else {
      SaveCellForUndo(c, r, startLine);
      Cells(c, r, startLine).符号类别 = static_cast<int16_t>(code);
    }
  };
  if (startColumn < column) {
    mark(column, endRow, 37);
  } else {
    mark(column, endRow, 38);
    SaveCellForUndo(startColumn, startRow, startLine);
    Cells(startColumn, startRow, startLine).符号类别 = 39;
  }
  Sz(kHairpinTool) = 0;
  Release("a73");
  RestoreTool();
  RedrawWholePage();
  return Next::End;
}

// The bar-line and repeat tools.
Next BarTool(int code, int column, int row, int line) {
  if (ColumnHasNote(column, line)) return Next::End;
  PlaceBarLineInSystem(code, column, row, line);
  BlitToolCursor();
  RedrawWholePage();
  return Next::End;
}

// The table of tools.
Next ApplyTool(int32_t column, int32_t row, int32_t line) {
  const int tool = CurrentTool;
  ScoreCell& cell = Cells(column, row, line);
  if (tool == 1) return PlaceChordDigit(column, row, line) ? Next::End : Next::Glyph;
  if (tool == 5) {
    int32_t entry = row;
    return PlaceNote(column, entry, line) ? Next::End : Next::Glyph;
  }
  if (tool == 42) {
    ChangeNoteValue(column, row, line);
    return Next::End;
  }
  if (tool == 52) {
    const Next next = BarTool(4, column, row, line);
    Sz(kHoverStale) = 1;
    return next;
  }
  if (tool >= 141 && tool <= 151) return BarTool(tool + 100, column, row, line);
  if (tool == 152) {
    cell.符号类别 = 91;
    return Next::Glyph;
  }
  if (tool >= 200 && tool <= 204) {
    static constexpr int kValues[] = {1, -1, -2, 2, 3};
    SetAccidental(column, row, line, kValues[tool - 200]);
    return Next::End;
  }
  if (tool == 209) {
    cell.符号类别 = 96;
    return Next::Glyph;
  }
  if (tool == 210) {
    SetVoiceClef(column, row, line);
    return Next::End;
  }
  if (tool == 300 || (tool % 2 == 1 && ((tool >= 303 && tool <= 325) || (tool >= 331 && tool <= 341)))) {
    cell.符号类别 = static_cast<int16_t>(tool - 200);
    // The accent, staccato, tenuto and fermata stand clear of the notes,
    // which only the page pass knows: the page is drawn anew.
    if (tool == 300 || tool == 303 || tool == 305 || tool == 341) {
      RedrawWholePage();
      return Next::End;
    }
    return Next::Glyph;
  }
  if (tool == 327 || tool == 329) {
    cell.符号类别 = static_cast<int16_t>(tool - 200);
    RedrawWholePage();
    return Next::End;
  }
  if (tool == 976) {
    cell.符号类别 = 90;
    if (WindowHooks.TextDue) {
      const int position = LineMapInverse.InRange(line) ? LineMapInverse(line) : 0;
      const int x = vb::CLng(XFromColumn(column, line)) + 100;
      const int y = vb::CLng(YFromRowLine(row, position)) - 300;
      const std::string text = WindowHooks.TextDue(x, y);
      if (!text.empty()) Cells(column, row, line).文本串 = text;
    }
    RedrawWholePage();
    return Next::End;
  }
  if (tool == 977) {
    Sz(kGraceNoteColumn) = static_cast<Single>(column);
    Sz(kGraceNoteLine) = static_cast<Single>(line);
    cell.符号类别 = 93;
    Announce(WindowHooks.GraceNotesDue);
    RedrawWholePage();
    return Next::End;
  }
  return Next::Glyph;
}

// Draws the tool's glyph at the cell into the page picture, where the hover
// sprite stood.
void DrawPlacedGlyph(int column, int row, int line) {
  const double x = XFromColumn(column, line) / 15;
  const int position = LineMapInverse.InRange(line) ? LineMapInverse(line) : 0;
  const double y = YFromRowLine(row, position) / 15;
  HideHoverSprite();
  if (GlyphRects.InRange(CurrentGlyph)) {
    const GlyphRect& r = GlyphRects(CurrentGlyph);
    BitBltGlyph(*MainSurface, vb::CLng(x - r.width / 2.0), vb::CLng(y - r.height / 2.0), CurrentGlyph);
  }
  Sz(kHoverStale) = 1;
}

void Dispatch(int32_t stackChords);

}  // namespace

std::optional<PageCell> CellAtPoint(double x, double y) {
  const int first = SzInt(kFirstShown);
  const std::optional<int> position = LineFromY(first, y);
  if (!position || !LineMap.InRange(*position)) return std::nullopt;
  const int line = LineMap(*position);
  if (line < 0 || line > Cells.LineHi()) return std::nullopt;
  PageCell cell;
  cell.position = *position;
  cell.line = line;
  cell.column = ColumnFromX(x, line);
  cell.row = vb::CLng(RowFromY(first, y).value_or(0));
  return cell;
}

bool OutsideEntryBounds(double y, const PageCell& cell) {
  const double top = vb::Fix((y - PageOriginY - RowZeroOffsetY + 30) / 60.0);
  return cell.column < FirstColumn || cell.column > ColumnsPerRow - 1 || cell.row > kCountRow || cell.row < kTopPitchRow ||
         top < 4 || (WindowHooks.InnerHeight && y > WindowHooks.InnerHeight() - 300);
}

bool InProtectedClefZone(const PageCell& cell) {
  if (Sz(kProtectionMode) != 0 || cell.column >= FirstNoteColumn) return false;
  if (Sz(kCopyClicks) != 0 || Sz(kManualGroupClicks) != 0 || Sz(kPasteMode) != 0) return false;
  return AnyCurveToolOn() || (CurrentTool != 210 && CurrentTool != 53 && CurrentTool != 54) ||
         Sz(kInsertAllVoices) != 0 || Sz(kInsertInBar) != 0 || Sz(kDeleteAllVoices) != 0 ||
         Sz(kDeleteInBar) != 0;
}

void PlaceSymbolAtCursor(int32_t stackChords) {
  if (g_dispatching) return;
  g_dispatching = true;
  try {
    Dispatch(stackChords);
  } catch (...) {
    g_dispatching = false;
    throw;
  }
  g_dispatching = false;
}

namespace {

void Dispatch(int32_t stackChords) {
  // 1.-2.
  if (Sz(kDragMode) == 1) return;
  SendHeldMessage(kPreviewNoteOff);

  // 3.-4. The cell, within the page.
  std::optional<PageCell> at = CellAtPoint(EntryX, EntryY);
  if (!at) return;
  int32_t column = at->column, row = at->row;
  const int32_t line = at->line;
  if (column > ColumnsPerRow || column < FirstColumn) return;
  if (Sz(kOctaveShift) == 6 && row != 23 && CurrentTool == 1) row = 23;
  at->row = row;
  if (OutsideEntryBounds(EntryY, *at)) return;

  // 5. The clef zone.
  if (InProtectedClefZone(*at)) return;

  // 6. A numbered digit goes into a free slot of the chord (a point on no
  // row of its line stays there and enters nothing).
  bool routed = false;
  int clickedRow = row;
  if (CurrentTool == 1 && row != 0 && !AnyCurveToolIs(1) && !AnyCurveToolIs(2)) {
    if (stackChords == 0) row = 23;
    Sz(kSlotRerouted) = 0;
    if (Cells.Read(column, row, line).符号类别 == 0) {
      routed = true;
      clickedRow = row;
      if (!IsDigitCode(Cells.Read(column, 23, line).符号类别) || clickedRow == 23) {
        row = 23;
      } else {
        int free = 0;
        for (int s : {17, 11, 5, -1})
          if (Cells.Read(column, s, line).符号类别 != -1) {
            free = s;
            break;
          }
        if (free == 0) {
          Sz(kSlotRerouted) = 0;
          return;
        }
        row = free;
      }
    }
  }

  // 7.-12.
  Sz(kScoreModified) = 1;
  const bool blockWasMarked = Sz(kBlockMarked) == 1;
  if (blockWasMarked) {
    Sz(kBlockMarked) = 0;
    ClearCopyMarks();
  }
  // The entry cursor follows the click, but not into a line's start
  // columns, and not for the clef and key tool, whose click writes the start
  // of the line wherever it falls: after those the cursor stays where the
  // music goes on.
  if (column >= FirstEntryColumn() && CurrentTool != 210) {
    CursorColumn = column;
    CursorLine = at->position;
  }
  if (Sz(kMidiKeyInput) == 1) return;
  PassLineClef(row, line);
  if (row == 0) return;

  // 13. Pick-point mode records the cell.
  if (Sz(kPickPointMode) == 1) {
    Sz(kPickColumn) = static_cast<Single>(column);
    Sz(kPickRow) = static_cast<Single>(row);
    Sz(kPickLine) = static_cast<Single>(line);
    Announce(WindowHooks.PointPicked);
    Enable("a3", true);
    Enable("a4", true);
    Enable("a5", false);
    Enable("a6", false);
    Announce(WindowHooks.StatusText, 1, "系统信息：欢迎使用。");
    Sz(kHoverStale) = 1;
    return;
  }

  // 14.-17. The pending multi-click operations.
  if (ColumnOperation(column, row, line)) return;
  if (Sz(kPasteMode) == 1 || Sz(kPasteMode) == 2) {
    Paste(column, row, line);
    return;
  }
  if (Sz(kCopyClicks) == 2 || Sz(kCopyClicks) == 1) {
    CopyCorner(column, row, line);
    return;
  }
  if (Sz(kManualGroupClicks) == 2 || Sz(kManualGroupClicks) == 1) {
    GroupCorner(column, row, line);
    return;
  }

  // 18.-19. The deleting tools.
  if (CurrentTool == 53) {
    DeleteAtCell(column, row, line);
    return;
  }
  if (CurrentTool == 54) {
    ClearText(column, row, line);
    return;
  }

  // 20. A bar-line column takes only the bar and later tools.
  if (Sz(kVoltaTool) == 0 && Cells.Read(column, kBarRow, line).符号类别 != 0 &&
      !((CurrentTool >= 141 && CurrentTool <= 152) || CurrentTool >= 200))
    return;

  // A volta's mark that would take the place of a note.
  if (VoltaClickRefused(column, line)) return;

  // 21. Rows that a tool keeps to.
  if (Sz(kTupletTool) == 1 || Sz(kVoltaTool) == 1 || Sz(kTieTool) == 1) row = SzInt(kClickStartRow);
  if (Sz(kEntryMode) == 0) {
    if (CurrentTool == 209) row = 23;
    if (CurrentTool == 327 || CurrentTool == 329) row = row >= 23 ? 30 : 16;
  }
  if (!AnyCurveToolOn()) {
    if (CurrentTool == 977) row = 20;
    if (CurrentTool == 210 && line == 0 && column < 10) {
      row = 5;
      column = 2;
    }
  }

  // An arc end that would take another arc's place changes nothing.
  if (ArcClickRefused(column, row, line)) return;

  // 22. The undo step.
  if (CurrentTool != 210) {
    BeginUndoStep();
    SaveCellForUndo(column, row - 1, line);
    SaveCellForUndo(column, row + 1, line);
    SaveCellForUndo(column, row, line);
    SaveCellForUndo(column, kCountRow, line);
  }

  // 23. The target cell.
  bool tolerant = false;
  if (AnyCurveToolOn() || !(CurrentTool == 52 || (CurrentTool >= 141 && CurrentTool <= 147))) {
    ScoreCell& target = Cells(column, row, line);
    // An arc's start or end mark keeps its label when another arc's end or
    // start joins it there.
    const bool arcMark = (target.符号类别 == 30 || target.符号类别 == 31) &&
                         (Sz(kSlurTool) != 0 || Sz(kTieTool) != 0 || Sz(kTupletTool) != 0);
    if (target.符号类别 == 0) {
      Cells(column, kCountRow, line).符号类别 += 1;
    } else if (!IsNoteLike(target.符号类别) && !arcMark) {
      tolerant = true;
      if (target.符号类别 == 90 && CurrentTool == 976) Announce(WindowHooks.TextPrefill, target.文本串);
      ClearCell(column, row, line);
    }
  }
  // From here on, with an occupied target cleared, a failing step is passed
  // over and the call goes on.
  auto step = [tolerant](const std::function<Next()>& body) {
    if (!tolerant) return body();
    try {
      return body();
    } catch (const std::exception&) {
      return Next::Go;
    }
  };

  Next next = Next::Go;
  // 24. Arcs.
  next = step([&] {
    if (PlaceArcStart(column, row, line)) return Next::Glyph;
    if (PlaceArcEnd(column, row, line) == -2) return Next::End;
    return Next::Go;
  });
  // 25. Voltas and hairpins.
  if (next == Next::Go && (Sz(kVoltaTool) == 2 || Sz(kVoltaTool) == 1)) next = step([&] { return Volta(column, line); });
  if (next == Next::Go && (Sz(kHairpinTool) == 2 || Sz(kHairpinTool) == 1))
    next = step([&] { return Hairpin(column, row, line); });
  if (next == Next::End) return;
  if (next == Next::Go) {
    // 26.
    if (routed && clickedRow != 23) Sz(kSlotRerouted) = 1;
    // 27. Palette symbols, with the offset of the active symbol set.
    if (CurrentTool >= 1000) {
      step([&] {
        const int32_t code = WindowHooks.PaletteSymbolStored ? WindowHooks.PaletteSymbolStored(CurrentTool) : CurrentTool;
        Cells(column, row, line).符号类别 = static_cast<int16_t>(code);
        RedrawWholePage();
        return Next::End;
      });
      return;
    }
    // 28. The tool.
    next = step([&] { return ApplyTool(column, row, line); });
    if (next == Next::End) return;
  }
  // 29. The glyph.
  step([&] {
    DrawPlacedGlyph(column, row, line);
    if (blockWasMarked) RedrawWholePage();
    return Next::End;
  });
}

}  // namespace
