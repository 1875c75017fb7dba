#include "mainwindow/window_controls.h"
#include "mainwindow/palette_sets.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "editing/entry_cursor.h"
#include "editing/note_entry.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "mainwindow/button_names.h"
#include "mainwindow/status_bar.h"
#include "model/editor_modes.h"
#include "model/option_settings.h"
#include "model/player_flags.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "mainwindow/control_state.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/input_modes.h"
#include "mainwindow/menu_state.h"
#include "model/message_texts.h"
#include "mainwindow/window_layout.h"
#include "model/cell_routines.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_file.h"
#include "model/settings_files.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/layout_values.h"
#include "model/tip_texts.h"
#include "platform/message_box.h"
#include "platform/user_paths.h"
#include "platform/vb.h"
#include "mainwindow/playback_commands.h"
#include "playback/midi_output.h"
#include "playback/player.h"
#include "drawing/pass_cell.h"

MainWindowForm Form1;
int32_t JianpuInputMode = 0;
uint32_t TickTime = 0;
uint32_t MarqueeStepTime = 0;
float MarqueeStep = 500;
int MousePointer = 0;
VbArray<int16_t, -30, 2000> ButtonToolbarTable;


namespace {

// Indices in Sz of the timer's tick count and of the link tools.
constexpr int kTimerTicks = 1128;         // ticks of the window timer outside the input modes
constexpr int kLinkToolArmedBase = 1250;  // + tool: 2 while the link tool of Toolbar3 is armed

constexpr const char* kAutosaveFailed = "自动保存没有成功，下次自动保存时将再试。";

// The marquee's filler: 45 blanks as wide as a Chinese character
// (U+3000), which every CJK font draws as empty space. The filler gives
// way to the tip one character a step, so that the tip runs in from the
// right at the pace of its characters.
std::string MarqueeFiller() {
  std::string filler;
  for (int i = 0; i < 45; ++i) filler += "\u3000";
  return filler;
}

std::mt19937& MarqueeRandom() {
  static std::mt19937 random(1);
  return random;
}


double TextNumber(const std::string& text) {
  double value = 0;
  vb::ParseNumber(text, value);
  return value;
}

// The tick count and, every 2600 ticks while protection is on, the autosave.
// The autosave lives in the per-user folder and asks nothing. A failure
// interrupts no one: the status line says so, the score and its modified
// flag stay, and the next autosave tries again. The verses typed into the
// lyric boxes go into the score first, as a scroll puts them there, so that
// the autosave holds them too; and the lyric input's page without a first-line
// indent is not the score's: the score's own indent is written.
void CountTickAndAutosave() {
  Sz(kTimerTicks) += 1;
  if (vb::Mod(vb::CLng(Sz(kTimerTicks)), 2600) != 0 || Sz(kAutosaveOff) != 0) return;
  StoreLyricBoxes();
  const int32_t shownIndent = FirstLineIndent;
  if (Sz(kLyricInputMode) == 1) FirstLineIndent = LyricLayoutSave[1];
  const bool written = AutosaveScoreFile(UserFile("temp.mus"));
  FirstLineIndent = shownIndent;
  if (!written) {
    Controls.StatusPanels[1] = std::string("系统信息：") + kAutosaveFailed;
    Controls.Changed();
    return;
  }
  // Where the score lives, so that a score recovered from the autosave is
  // offered its own path when it is first saved.
  SaveAutosaveOrigin(IsUntitledPath(CurrentPath) ? RecoveredScorePath : CurrentPath);
}

}  // namespace

void InitMainWindowControls() {
  Form1 = MainWindowForm{};
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 31}) {
    ToolbarPlace place;
    place.Visible = k <= 4 || k == 30 || k == 31;
    // The palettes 4..14 get their image list from the symbol-set drawing.
    place.ImageList = k >= 4 && k <= 14 ? "" : "ImageList1";
    Form1.Toolbar1[k] = place;
  }
  Form1.Text1[7].Text = "1";
  Form1.Text1[7].Visible = true;
  Form1.Text1[7].Enabled = true;
  Form1.Text1[7].Width = 600;
  Form1.Toolbar3Pressed["弧线"] = false;
  Form1.Toolbar3Pressed["直线"] = false;
  // The switch of the symbol sets, up, with the Chinese set's picture.
  ToolbarButtonState& symbolSet = Controls.Button("a86");
  symbolSet.Pressed = false;
  symbolSet.Picture = kChineseSetPicture;
  symbolSet.ToolTip = "切换符号库";
  SetDesignButtonNames();
  Controls.ScrollMax = 16;
  Controls.ScrollValue = 0;
  Controls.SpeedValue = 4;
  PlaySpeed = 4;
  Controls.Changed();
  Form1.Changed();
}

void StoreLyricBoxes() {
  if (Sz(kLyricInputMode) != 1) return;
  for (int i = 0; i <= 6; ++i) {
    const int line = ShownLine(vb::CLng(Sz(kFirstShown)) + i);
    if (LineTexts.InRange(line)) LineTexts(line) = Form1.Text1[static_cast<size_t>(i)].Text;
  }
}

void Timer1_Timer() {
  // 1. While an input mode is on the entry-cursor marker moves, and the
  // autosave keeps its count: what is typed or played in with the keyboard
  // or a MIDI keyboard is written between two notes as in every other mode,
  // so a crash in the middle of a melody leaves it in the autosave.
  if (JianpuInputMode == 1 || Sz(kKeyboardPlayMode) == 1 || Sz(kMidiKeyInput) == 1) {
    // A marker that stays where it stands changes nothing: the window then
    // copies and repaints nothing for it at the tick.
    const int left = vb::CLng(XFromColumn(CursorColumn, ShownLine(CursorLine)));
    const int top = vb::CLng(YFromRowLine(14, CursorLine));
    if (Form1.Label1.Left != left || Form1.Label1.Top != top) {
      Form1.Label1.Left = left;
      Form1.Label1.Top = top;
      Form1.Changed();
    }
    CountTickAndAutosave();
    return;
  }

  // 2. The page step of the scroll bar.
  if (Sz(kScrollByVoices) == 1 && Sz(kVoices) > 4) {
    Form1.VScrollLargeChange = vb::CInt(Sz(kVoices));
  } else if (VisibleLineCount() != 0) {
    Form1.VScrollLargeChange = VisibleLineCount();
  }

  // 3. Tick count and autosave.
  CountTickAndAutosave();

  // 4. Title-bar marquee.
  TickTime = TimeGetTime();
  Sz(kMarqueeStep) = 0;
  if (Sz(kMarqueeStep) != 0 || Sz(kMarqueeRequest) == 1) {
    // The fetched tips step as "活动介绍" chose for this run (the stored
    // choice itself is cleared at every tick).
    const double interval = (Sz(kMarqueeRequest) == 1 && Sz(kMarqueeStep) == 0) ? MarqueeStep : Sz(kMarqueeStep);
    if (static_cast<double>(TickTime - MarqueeStepTime) > interval) {
      Sz(kMarqueeWidth) += 1;
      if (Sz(kMarqueeWidth) > 45) {
        Sz(kMarqueeWidth) = 45;
        Sz(kMarqueeOffset) += 1;
        if (Sz(kMarqueeOffset) > Sz(kMarqueeTipLength)) {
          Sz(kMarqueeOffset) = 0;
          Sz(kMarqueeWidth) = 1;
          Sz(kMarqueeRequest) = 0;
          MarqueeRandom().seed(TimeGetTime());
          const double r = std::uniform_real_distribution<double>(0.0, 1.0)(MarqueeRandom());
          Sz(kMarqueeTip) = static_cast<Single>(vb::Int(r * 33 + 1));
          Sz(kMarqueeTipLength) = static_cast<Single>(vb::Len(TipTexts(vb::CLng(Sz(kMarqueeTip)))));
        }
      }
      const int width = vb::CLng(Sz(kMarqueeWidth));
      const int tip = vb::CLng(Sz(kMarqueeTip));
      const std::string tipText = (tip >= 0 && tip <= 40) ? TipTexts(tip) : std::string();
      // Between tips (the last one has passed and none runs) the title is
      // the program's name alone, without the filler or a first character
      // of the next tip.
      Controls.Caption = Sz(kMarqueeRequest) == 0
                             ? MessageTexts(21)
                             : MessageTexts(21) + std::string(11, ' ') + vb::MidChars(MarqueeFiller(), width) +
                                   vb::MidChars(tipText, vb::CLng(Sz(kMarqueeOffset)) + 1, width);
      Controls.Changed();
      MarqueeStepTime = TickTime;
    }
  }

  // 5. Note-off of a note sounded on entry.
  if (Sz(kPreviewOffSent) == 0 &&
      static_cast<double>(TickTime) > TextNumber(StrSz(kPreviewStartTime)) + TextNumber(StrSz(kPreviewLength))) {
    // An empty message is no MIDI message: nothing is sent for it.
    if (!StrSz(kPreviewNoteOff).empty()) {
      MidiOutShortMsg(static_cast<uint32_t>(TextNumber(StrSz(kPreviewNoteOff))));
      Sz(kPreviewOffSent) = 1;
    }
  }
}

void SetVScroll1Value(int value) {
  if (Controls.ScrollValue == value) return;
  Controls.ScrollValue = value;
  Controls.Changed();
  VScroll1_Change();
}

void VScroll1_Change() {
  // 1. Nothing while the grid grows and sets the maximum.
  if (GridGrowing == 1) return;

  // 2. In lyrics mode the boxes are stored first.
  StoreLyricBoxes();

  // 3. The new first shown line.
  MainSurface->Cls();
  Sz(kFirstShown) = static_cast<Single>(Controls.ScrollValue);
  if (Sz(kLastLineIndex) < Sz(kFirstShown)) {
    const int32_t before = vb::CLng(Sz(kLastLineIndex));
    Sz(kLastLineIndex) = Sz(kFirstShown);
    CarryLineStarts(before + 1, vb::CLng(Sz(kLastLineIndex)));
  }

  // 4. Cursor lines and the page.
  PlaceCursorLines();
  RedrawWholePage();

  // 5. Growth at the end of the grid: 16 lines more, with bar lines. The
  // line tables end at 2000, so the score stops growing at their end.
  if (ShownLine(vb::CLng(Sz(kFirstShown))) > Controls.ScrollMax - VisibleLineCount() &&
      Sz(kLastLineIndex) + 16 <= kMaxLastLine && Controls.ScrollMax + 16 <= kMaxLastLine) {
    Controls.ScrollMax += 16;
    Sz(kLastLineIndex) += 16;
    BuildLineMap();
    Cells.ResizeLines(Controls.ScrollMax + 16);
    CarryLineStarts(vb::CLng(Sz(kLastLineIndex)) - 15, vb::CLng(Sz(kLastLineIndex)));
    // The new lines have their heights before the bar-line command draws
    // the whole page with them.
    ComputeLineHeights();
    Controls.Changed();
    RunMenuCommand("jxjx");
  }

  // 6. The lyric boxes follow the first shown line in every mode.
  for (int i = 0; i <= 6; ++i) {
    const int line = ShownLine(vb::CLng(Sz(kFirstShown)) + i);
    Form1.Text1[i].Text = LineTexts.InRange(line) ? LineTexts(line) : std::string();
  }
  Form1.Changed();

  // 7.
  UpdateStatusPanels();
  ComputeLineHeights();
}

void Slider1_Change() {
  PlaySpeed = Controls.SpeedValue;
  Form1.Text2 = vb::Str(PlaySpeed / 4.0) + "倍速";
  Form1.Changed();
  // A run under way re-times the notes it has handed on.
  WakePlayer();
}

void Slider1_Click() { Slider1_Change(); }
void Slider1_Scroll() { Slider1_Change(); }

void StatusBar1_PanelClick(const std::string& key) {
  if (key != "TOTALPAGE") return;
  // The player walks the score's lines: they stay while it plays.
  if (Sz(kPlayActive) == 1) return;
  // 1.
  if (MsgBox("是否需要减少乐曲行数？", kYesNo + kExclamation + kDefaultButton2, "减少行数") != kYes) return;
  // 2. The dropped lines' cells are lost.
  if (Controls.ScrollMax > 16) {
    // A scroll bar takes no value below 0.
    if (Controls.ScrollValue > Controls.ScrollMax - 20) SetVScroll1Value(std::max(0, Controls.ScrollMax - 20));
    Controls.ScrollMax -= 16;
    Cells.ResizeLines(Controls.ScrollMax + 16);
    Controls.Changed();
  }
  // 3.
  Sz(kFirstShown) = static_cast<Single>(Controls.ScrollValue);
  if (Sz(kLastLineIndex) + 1 > Controls.ScrollMax) Sz(kLastLineIndex) = static_cast<Single>(Controls.ScrollMax - 1);
  // 4.
  UpdateStatusPanels();
}

void TabStrip1_Click(const std::string& key) {
  // Printing, its preview and the page set-up lay the page out anew: not
  // while the score plays.
  if (Sz(kPlayActive) == 1) return;
  if (key == "打印乐曲") {
    RunCommand("SeZiWindow.Unload");
    RunMenuCommand("精密打印");
  } else if (key == "屏幕设置") {
    RunCommand("SeZiWindow.Unload");
    RunCommand("SeZiWindow.ShowModal");
  } else if (key == "排版效果") {
    RunCommand("SeZiWindow.Unload");
    RunMenuCommand("dyyp");
  }
}

// Each button's key is its route in the command table.
void Toolbar1_ButtonClick(int index, const std::string& key) { RunCommand(key, key, index); }

void Toolbar1_MouseMove(int index) {
  MousePointer = 0;
  if (index == 3 || index == 4) {
    Form1.Toolbar1[5].Visible = true;
    Form1.Changed();
  }
}

void Toolbar2_ButtonClick(const std::string& key) { RunCommand("光标控制", key); }

void Toolbar3_ButtonClick(const std::string& key) {
  for (int i = kLinkToolArmedBase + 1; i <= kLinkToolArmedBase + 9; ++i) Sz(i) = 0;
  Form1.Toolbar3Pressed["弧线"] = false;
  Form1.Toolbar3Pressed["直线"] = false;
  if (key == "弧线" || key == "直线") {
    CurrentTool = key == "弧线" ? 30 : 31;
    CurrentGlyph = 120;
    Form1.Toolbar3Pressed[key] = true;
  }
  if (CurrentTool >= 0 && kLinkToolArmedBase + CurrentTool <= 1700) Sz(kLinkToolArmedBase + CurrentTool) = 2;
  Form1.Changed();
}

void Toolbar4_ButtonClick(const std::string& key) { RunCommand("SelectNoteHead", key); }

void Command1_Click(int index) { RunCommand("行设置Dialog.Show", "", index); }
