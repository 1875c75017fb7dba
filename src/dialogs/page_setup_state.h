// The page set-up window "页面设置" as the score logic sees it: the values of
// its check boxes, paper option and scroll bars, kept in step with Sz by the
// bars' change handlers while the window is loaded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace SeZiWindow {

struct State {
  bool Loaded = false;
  std::array<bool, 13> Checked{};  // check box k on while Sz(kPageSettingsBase + k) is 0
  int Paper = 0;                   // 0 A4, 1 16K
  int LineSpacing = 0;             // Sz(kLineSpacingAdjust)
  int PageY = 0;                   // Sz(kPageOffsetY)
  int PageX = 0;                   // Sz(kPageOffsetX)
  int TitleY = 0;                  // Sz(kTitleOffsetY)
  int TitleX = 0;                  // Sz(kTitleOffsetX)
  int LyricY = 0;                  // Sz(kLyricDown)
  int LyricX = 0;                  // Sz(kLyricAcross)
  int LyricSpacing = 195;          // Sz(kLyricSpacing)
  int NoteSpacing = 0;             // Sz(kNoteSpacing)
  int DashSpacing = 0;             // Sz(kDashSpacing)
  int FirstIndent = 0;             // FirstLineIndent
};
extern State Form;
extern int32_t LoadSkip;          // while 1 the load step does nothing
extern int32_t PageSetupFilling;  // 1 while the check boxes are set from the settings
// Called after every change of the state, so that a shown window follows.
extern std::function<void()> Changed;

// Loads the window's state when a member first touches one of its controls
// (design values, then the load step).
void EnsureLoaded();
// The load step: fills the controls from the settings (loads the window on
// first use).
void Form_Load();
// Zeroes the line-spacing, whole-page y and x, title x, lyrics x and note
// spacing bars, in this order; their change handlers reset the settings.
void 清除老版面();

// Check box k (0..12) clicked: toggles Sz(kPageSettingsBase + k) unless the
// boxes are being filled; box 0 also carries into the lyrics switch
// Sz(kHideLyrics).
void Check1_Click(int k);
// Paper option 0 (A4) or 1 (16K) chosen: paper flag and margins.
void Option1_Click(int index);
// A font chosen with font button index (0 title, 1 lyrics, 2 note heads)
// goes into TextStyles entry index + 1; the note-head font rebuilds the
// glyph atlas. The caller does not call it when the dialog was cancelled.
void FontChosen(int index, const std::string& name, double size, bool bold);
// The window closes.
void Form_Unload();

// Giving a bar a value runs its change handler when the value differs.
void SetLineSpacingBar(int value);
void SetPageYBar(int value);
void SetPageXBar(int value);
void SetTitleYBar(int value);
void SetTitleXBar(int value);
void SetLyricYBar(int value);
void SetLyricXBar(int value);
void SetLyricSpacingBar(int value);
void SetNoteSpacingBar(int value);
void SetDashSpacingBar(int value);
void SetFirstIndentBar(int value);

}  // namespace SeZiWindow
