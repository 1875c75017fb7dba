// The file menu "开心创作": new score, open, the five recent files, save,
// save as, exit, and the save-changes question that every command asks
// before it discards the score.
#pragma once

#include <string>

// When the score is modified asks "文件已经修改，是否需要存盘?" with Yes, No
// and Cancel (Cancel the default) and returns 6, 7 or 2; otherwise 0.
int YesNoCancel();
// Asks YesNoCancel and acts on it: Yes saves. True when the command may go on
// and discard the score: the score was saved, not modified, or let go; false
// after Cancel and after a save that was cancelled or failed.
bool MayDiscardScore();

// True for the paths that count as no path yet: "" and ".mus".
bool IsUntitledPath(const std::string& path);
// True when path names a file that can be opened for reading; otherwise
// says so and returns false.
bool ScoreFileReadable(const std::string& path);
// The path with ".mus" added unless it ends in it (in any letter case).
std::string WithScoreExtension(const std::string& path);
// The caption of recent-file menu item KSLQM(index), index 0..4.
std::string RecentItemCaption(int index);

// "开始新曲".
void opennew_Click();
// "调入旧曲".
void m12_Click();
// A recent-file item, index 0..4.
void KSLQM_Click(int index);
// "保存文件"; true when the score was written.
bool m14_Click();
// "另存为"; true when the score was written.
bool CXWJ_Click();
// "退出系统".
void m16_Click();
// "调入MIDI": after the save question and the open dialog, imports a
// Standard MIDI File as a new score named after it (".mus"), counted as
// modified. A file that gives no score leaves the open score as it was.
void 调入MIDI_Click();

// The score path of an imported MIDI file: the last extension of its file
// name (of any letter case) replaced by ".mus", or ".mus" added.
std::string MidiScorePath(const std::string& midiPath);
// The path with the extension of its file name (after the last "." that
// follows the last folder separator) replaced by extension, or extension
// added when the name has none.
std::string WithExtension(const std::string& path, const std::string& extension);

// "转换MIDI": the export texts dialog; its "确 定" goes on to DoneMIDI.
void zhmidi_Click();
// Asks for the MIDI file ("转换MIDI文件", the score's name with ".mid", or
// "Example.mid"), asks before an existing file is replaced, and writes it.
void DoneMIDI();
// The name DoneMIDI proposes.
std::string MidiExportPath();
