#include "mainwindow/command_table.h"

#include <functional>
#include <string>

#include "mainwindow/file_commands.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/tools_menu.h"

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

  // "舒心享受".
  Plain("m32", m32_Click);

  // "可心工具": its opening sets the debugging captions.
  Plain("M4", M4_Click);
  Plain("jxjx", jxjx_Click);

  // "随心设置": its opening marks the voice count.
  Plain("XXSZ", XXSZ_Click);

  // "顺心选项".
  Plain("xtxx", xtxx_Click);
  Plain("HFZD", HFZD_Click);

  // "耐心转换": its opening enables the conversions to more voices.
  Plain("nxzh", nxzh_Click);

  // Toolbar1(0): save and open.
  Plain("a1", [] { m14_Click(); });
  Plain("a2", m12_Click);
}
