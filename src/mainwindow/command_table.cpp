#include "mainwindow/command_table.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "editing/cell_popup_menu.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "dialogs/dialog_windows.h"
#include "dialogs/export_dialogs.h"
#include "dialogs/new_score_wizard.h"
#include "dialogs/print_windows.h"
#include "engraving/redraw_score.h"
#include "editing/voice_count.h"
#include "editing/cursor_control.h"
#include "editing/midi_key_entry.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/keyboard_entry.h"
#include "midiin/midi_input.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/option_menus.h"
#include "mainwindow/window_links.h"
#include "mainwindow/toolbar_command.h"
#include "mainwindow/tools_menu.h"
#include "mainwindow/window_controls.h"
#include "midiin/keyboard_form.h"
#include "model/score_grid.h"

namespace {

// A command that takes neither the event's text nor its index.
void Plain(const std::string& route, std::function<void()> routine) {
  SetCommandHandler(route, [routine = std::move(routine)](const std::string&, int) { routine(); });
}

}  // namespace

// Routes by the window's menus in menu order, then the toolbars. Menu items
// bring their shortcuts with them (MainMenuTree); a Toolbar1 button's route
// is its key and its index the Toolbar1 member.
void InstallCommandTable() {
  ClearCommandHandlers();

  // "开心创作": the file commands; Ctrl+N, Ctrl+O and Ctrl+S are the items'.
  Plain("opennew", opennew_Click);
  SetCommandHandler("KSLQM", [](const std::string&, int index) { KSLQM_Click(index); });
  Plain("m12", m12_Click);
  Plain("CXWJ", [] { CXWJ_Click(); });
  Plain("m14", [] { m14_Click(); });
  Plain("m16", m16_Click);
  Plain("调入MIDI", 调入MIDI_Click);
  // Page set-up, preview and printing; Ctrl+Q and Ctrl+P are the items'.
  Plain("dysz", [] { ShowPageSetup(false); });
  Plain("dyyp", PreviewCommand);
  Plain("精密打印", PrintCommand);
  Plain("wndy", UniversalPrintCommand);
  Plain("scEPS", EpsCommand);
  Plain("zhmidi", zhmidi_Click);

  // "舒心享受": "演奏电子琴" stops the main window's timer while the
  // keyboard is open (its closing starts it again).
  Plain("xingshang", [] {
    Form1.Timer1Enabled = false;
    ShowKeyboardForm();
  });
  Plain("m31", m31_Click);
  Plain("m32", m32_Click);

  // "热心帮助", the hidden menu "切换", the MIDI device items and the web links.
  Plain("bbsm2", bbsm2_Click);
  Plain("ZQXTBZ", ZQXTBZ_Click);
  Plain("wxpzq", wxpzq_Click);
  Plain("wytq", wytq_Click);
  Plain("xzmdsrsb", xzmdsrsb_Click);
  Plain("xzMIDIsc", xzMIDIsc_Click);
  for (const WebLink& link : WebLinks()) {
    const std::string item = link.item;
    Plain(item, [item] { OpenWebLink(item); });
  }

  // "可心工具": its opening sets the debugging captions; "块删除" is Ctrl+G.
  Plain("M4", M4_Click);
  Plain("zlyp", zlyp_Click);
  Plain("jccw", jccw_Click);
  Plain("kusjcu", kusjcu_Click);
  Plain("jxjx", jxjx_Click);
  Plain("zdbqxz", zdbqxz_Click);
  Plain("jpzysr", jpzysr_Click);
  Plain("undofh", UndoStep);
  Plain("redofh", RedoStep);
  Plain("CCYF", CCYF_Click);
  Plain("ZDDD", ZDDD_Click);
  Plain("KCXT", KCXT_Click);
  Plain("CCBZ", CCBZ_Click);
  Plain("LXTS", LXTS_Click);
  Plain("mhyp", mhyp_Click);
  Plain("JWGYF", JWGYF_Click);
  Plain("JIANWGYF", JIANWGYF_Click);
  Plain("WYZSUWES", WYZSUWES_Click);
  Plain("YZSDJRS", YZSDJRS_Click);

  // "随心设置": its opening marks the voice count; the voice setups.
  Plain("XXSZ", XXSZ_Click);
  for (int n = 1; n <= 16; ++n)
    Plain(VoiceSetupItem(n), [n] {
      int32_t count = n;
      SetVoiceCount(count);
    });

  Plain("szysbj", ShowVoiceMarkDialog);
  Plain("SZZCZQ", ShowScoreTextsDialog);
  Plain("fg1", [] {
    向导::设置风格1();
    RedrawWholePage();
  });
  Plain("fg2", [] {
    向导::设置风格2();
    RedrawWholePage();
  });

  // "顺心选项" and the option items of "随心设置".
  Plain("xtxx", xtxx_Click);
  for (const std::string& item : OptionMenuItems())
    SetCommandHandler(item, [item](const std::string&, int index) { OptionItem_Click(item, index); });
  Plain("xjxh", ShowBarNumberDialog);
  Plain("HFZD", HFZD_Click);
  // The fine-tuning dialog in its four modes.
  const char* const fineTune[4] = {"zytj", "YCTZ", "DZJH", "PTYFSJ"};
  for (int mode = 1; mode <= 4; ++mode)
    Plain(fineTune[mode - 1], [mode] {
      Sz(kFineTuneMode) = static_cast<Single>(mode);
      ShowFineTuneDialog();
    });

  // "耐心转换": its opening enables the conversions to more voices.
  Plain("nxzh", nxzh_Click);
  for (int n = 2; n <= 16; ++n)
    Plain(ConversionItem(n), [n] { ConvertVoiceCount(Sz(kVoices), static_cast<float>(n)); });

  // "弹出菜单": the context menu of a cell.
  Plain("caoshang", [] { CellPopupMenu().改变音符上下("up"); });
  Plain("caoxia", [] { CellPopupMenu().改变音符上下("down"); });
  Plain("huxianshang", [] { CellPopupMenu().改变弧线上下("up"); });
  Plain("zuheshang", [] { CellPopupMenu().组合线上下("UP"); });
  Plain("zuhexia", [] { CellPopupMenu().组合线上下("DOWN"); });
  Plain("xiansis", [] { CellPopupMenu().跨行显示(-1); });
  Plain("xiansix", [] { CellPopupMenu().跨行显示(1); });
  Plain("xiansiz", [] { CellPopupMenu().跨行显示(0); });

  // Toolbar1: every button whose command is built goes through the
  // toolbar dispatcher with its key and member.
  auto dispatch = [](const std::string& key, int index) {
    ToolbarCommand(key, static_cast<int16_t>(index));
  };
  for (int n : {1, 2, 3, 4, 5, 6, 18, 19, 55, 8, 7, 9, 10, 56, 14, 15, 16, 17, 38, 77, 74, 75, 76, 73, 43, 44, 85,
                25, 26, 27, 28, 40, 29, 42, 83, 41, 87, 37, 31, 32, 33, 34, 35, 36, 30, 39, 11, 12, 13, 78, 79,
                48, 45, 46, 47, 86, 49, 50, 51, 52, 60, 53, 54, 57, 23, 22, 21, 82, 67, 68, 61, 62, 63, 64, 65,
                66, 80, 81, 72, 69, 70, 71, 24, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -13, -14, -15, -16,
                -11, -12, -17, -18, -19, 20, 84, 58, 59, -10, 96, 97, 98, 99, 100})
    SetCommandHandler("a" + std::to_string(n), dispatch);
  for (int n = 101; n <= 340; ++n) SetCommandHandler("a" + std::to_string(n), dispatch);
  // The tab strip and the main window's closing reach the print windows.
  Plain("SeZiWindow.Unload", UnloadPageSetup);
  Plain("SeZiWindow.ShowModal", [] { ShowPageSetup(true); });
  Plain("printshow.Unload", UnloadPreview);
  // The line-settings buttons beside the shown lines.
  SetCommandHandler("行设置Dialog.Show", [](const std::string&, int index) { ShowLineDialog(index); });
  // Toolbar2: the cursor commands.
  SetCommandHandler("光标控制", [](const std::string& key, int) { 光标控制(key); });
  // The hidden forms of the keyboard input modes: the on-screen keyboard,
  // loaded hidden, prepares live entry (its accompaniment is the metronome)
  // and takes the main window's keys; the MIDI input's load opens the saved
  // device (or asks for one) and its unload closes it.
  Plain("FORMDZQ.Load", LoadKeyboardHidden);
  Plain("FORMDZQ.Unload", UnloadKeyboard);
  SetCommandHandler("FORMDZQ.KeyDown", [](const std::string& shift, int keyCode) {
    FORMDZQ_Form_KeyDown(static_cast<int16_t>(keyCode), static_cast<int16_t>(std::atoi(shift.c_str())));
  });
  SetCommandHandler("FORMDZQ.KeyUp", [](const std::string& shift, int keyCode) {
    FORMDZQ_Form_KeyUp(static_cast<int16_t>(keyCode), static_cast<int16_t>(std::atoi(shift.c_str())));
  });
  Plain("NEWmidiin.Load", NEWmidiin_Load);
  Plain("NEWmidiin.Unload", NEWmidiin_Unload);
  // Toolbar4: the note heads.
  SetCommandHandler("SelectNoteHead", [](const std::string& key, int) { SelectNoteHead(key); });
}
