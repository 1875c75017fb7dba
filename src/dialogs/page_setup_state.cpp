/*
 * Keeps the page set-up's control values in Form and carries each change into Sz and the layout
 * globals. The bar setters share one path: load the window state if needed, return when the value
 * is unchanged, store it, update the setting and what depends on it, then call Changed. Form_Load
 * runs the other way, reading the settings and handing them to the same setters, so Form.Loaded
 * has to be true before it calls them.
 */
#include "dialogs/page_setup_state.h"

#include <cmath>
#include <cstdlib>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_settings.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

namespace SeZiWindow {

State Form;
int32_t LoadSkip = 0;
int32_t PageSetupFilling = 0;
std::function<void()> Changed;

// Loads the window when a member first touches one of its controls.
void EnsureLoaded() {
  if (Form.Loaded) return;
  Form = State{};
  // Set before Form_Load, whose setters call EnsureLoaded themselves; with the flag still false
  // they would start the load again. If Form_Load returns early, the window counts as loaded with
  // its design values.
  Form.Loaded = true;
  Form_Load();
}

namespace {

int Whole(Single v) { return vb::CLng(v); }

void Notify() {
  if (Changed) Changed();
}

}  // namespace

void SetLineSpacingBar(int value) {
  EnsureLoaded();
  if (Form.LineSpacing == value) return;
  Form.LineSpacing = value;
  Sz(kLineSpacingAdjust) = static_cast<Single>(value);
  LineSpacing = static_cast<int32_t>(Sz(kLineSpacingAdjust)) + BaseLineSpacing;
  ComputeLineHeights();
  Notify();
}

void SetPageYBar(int value) {
  EnsureLoaded();
  if (Form.PageY == value) return;
  Form.PageY = value;
  // Moves the origin by the difference from the old setting, so this comes before the setting is
  // overwritten: from 30 to 45 adds 15, and a value equal to the setting adds 0.
  PageOriginY += value - static_cast<int32_t>(Sz(kPageOffsetY));
  Sz(kPageOffsetY) = static_cast<Single>(value);
  Notify();
}

void SetPageXBar(int value) {
  EnsureLoaded();
  if (Form.PageX == value) return;
  Form.PageX = value;
  PageOriginX += value - static_cast<int32_t>(Sz(kPageOffsetX));
  Sz(kPageOffsetX) = static_cast<Single>(value);
  Notify();
}

void SetTitleYBar(int value) {
  EnsureLoaded();
  if (Form.TitleY == value) return;
  Form.TitleY = value;
  Sz(kTitleOffsetY) = static_cast<Single>(value);
  Notify();
}

void SetTitleXBar(int value) {
  EnsureLoaded();
  if (Form.TitleX == value) return;
  Form.TitleX = value;
  Sz(kTitleOffsetX) = static_cast<Single>(value);
  Notify();
}

void SetLyricYBar(int value) {
  EnsureLoaded();
  if (Form.LyricY == value) return;
  Form.LyricY = value;
  Sz(kLyricDown) = static_cast<Single>(value);
  Notify();
}

void SetLyricXBar(int value) {
  EnsureLoaded();
  if (Form.LyricX == value) return;
  Form.LyricX = value;
  Sz(kLyricAcross) = static_cast<Single>(value);
  Notify();
}

void SetLyricSpacingBar(int value) {
  EnsureLoaded();
  if (Form.LyricSpacing == value) return;
  Form.LyricSpacing = value;
  Sz(kLyricSpacing) = static_cast<Single>(value);
  Notify();
}

void SetNoteSpacingBar(int value) {
  EnsureLoaded();
  if (Form.NoteSpacing == value) return;
  Form.NoteSpacing = value;
  Sz(kNoteSpacing) = static_cast<Single>(value);
  // Both results are computed afresh from the value, not added to the last ones, so repeated moves
  // don't build up. With 40 columns and a value of 3 the shift is -60.
  ScoreWidth = (ColumnsPerRow - FirstColumn) * value + BaseScoreWidth;
  SpacingShiftX = vb::CLng(-(static_cast<double>(ColumnsPerRow) * value) / 2);
  Notify();
}

void SetDashSpacingBar(int value) {
  EnsureLoaded();
  if (Form.DashSpacing == value) return;
  Form.DashSpacing = value;
  Sz(kDashSpacing) = static_cast<Single>(value);
  Notify();
}

void SetFirstIndentBar(int value) {
  EnsureLoaded();
  if (Form.FirstIndent == value) return;
  Form.FirstIndent = value;
  FirstLineIndent = value;
  Notify();
}

void Check1_Click(int k) {
  if (k < 0 || k > 12) return;
  EnsureLoaded();
  if (Sz(kPageBoxesFilling) == 0) {
    // Turns 0 into 1 and 1 into 0; the box is checked on 0, so its mark is the reverse of the
    // setting.
    if (PageSetupFilling != 1) Sz(kPageSettingsBase + k) = std::abs(Sz(kPageSettingsBase + k) - 1);
    Form.Checked[static_cast<size_t>(k)] = Sz(kPageSettingsBase + k) == 0;
  }
  Sz(kHideLyrics) = Sz(kPageHideLyrics);
  Notify();
}

void Option1_Click(int index) {
  EnsureLoaded();
  Form.Paper = index == 1 ? 1 : 0;
  if (index == 1) {
    Sz(kPaper16K) = 1;
    PageMarginX = -200;
    PageNumberOffsetY = -1200;
    PageMarginY = -75;
  } else {
    Sz(kPaper16K) = 0;
    PageMarginX = 0;
    PageNumberOffsetY = 0;
    PageMarginY = 105;
  }
  Notify();
}

void FontChosen(int index, const std::string& name, double size, bool bold) {
  if (index < 0 || index > 2) return;
  TextStyle& entry = TextStyles.Entry[static_cast<size_t>(index + 1)];
  // An empty family name leaves the old face in place, while size and weight are still taken over.
  if (!name.empty()) entry.Name = name;
  entry.Size = vb::CLng(size);
  entry.Style = bold ? -1 : 0;
  if (index == 2) BuildGlyphAtlas(0);
}

void Form_Unload() {
  Form.Loaded = false;
  Announce(WindowHooks.LinesPlaced);
}

void Form_Load() {
  if (LoadSkip == 1 || StoredPageSettings(kPageBoxesFilling) == 1) return;
  if (!Form.Loaded) {
    // First use: the window comes up with its design values and this same
    // load step then fills it.
    Form = State{};
    Form.Loaded = true;
  }
  Sz(kPageBoxesFilling) = 1;
  PageSetupFilling = 1;
  for (int k = 0; k <= 12; ++k) Form.Checked[static_cast<size_t>(k)] = Sz(kPageSettingsBase + k) == 0;
  Sz(kHideLyrics) = Sz(kPageHideLyrics);
  PageSetupFilling = 0;
  // The paper of the score either way: a new score is on A4 again after 16K
  // paper was chosen, with the margins and page-number place of A4.
  Option1_Click(Sz(kPaper16K) == 1 ? 1 : 0);
  // Each bar set to the setting it already shows: a handler that runs finds
  // its setting equal to the value and moves nothing.
  SetDashSpacingBar(Whole(Sz(kDashSpacing)));
  SetFirstIndentBar(FirstLineIndent);
  SetPageXBar(Whole(Sz(kPageOffsetX)));
  SetTitleXBar(Whole(Sz(kTitleOffsetX)));
  SetLyricXBar(Whole(Sz(kLyricAcross)));
  SetNoteSpacingBar(Whole(Sz(kNoteSpacing)));
  SetPageYBar(Whole(Sz(kPageOffsetY)));
  SetTitleYBar(Whole(Sz(kTitleOffsetY)));
  SetLyricYBar(Whole(Sz(kLyricDown)));
  // On a fresh State a setting of 0 equals the bar's value, so the setter returns at once and
  // ComputeLineHeights does not run.
  SetLineSpacingBar(Whole(Sz(kLineSpacingAdjust)));
  SetDashSpacingBar(Whole(Sz(kDashSpacing)));
  SetLyricSpacingBar(Whole(Sz(kLyricSpacing)));
  Sz(kPageBoxesFilling) = 0;
  Notify();
}

// Goes through the setters so that what hangs on a setting is undone too: a page offset of 45
// returning to 0 takes 45 off the origin. Title y, lyrics y, lyric spacing, dash spacing and first
// indent keep their values.
void 清除老版面() {
  EnsureLoaded();
  SetLineSpacingBar(0);
  SetPageYBar(0);
  SetPageXBar(0);
  SetTitleXBar(0);
  SetLyricXBar(0);
  SetNoteSpacingBar(0);
}

}  // namespace SeZiWindow
