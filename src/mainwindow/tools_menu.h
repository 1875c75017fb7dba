// The tools menu "可心工具": block delete, automatic bar lines, the automatic
// tidy, the display switches and the debugging items.
#pragma once

// "加小节线": adds the automatic bar lines, then redraws the whole page.
void jxjx_Click();
// "块删除": deletes the marked block.
void kusjcu_Click();
// "检测错误": the bar-duration check on or off; the score is compiled, which
// flags the wrong bars, and redrawn.
void jccw_Click();
// "自动补齐休止符": the compiler fills the empty bars with rests.
void zdbqxz_Click();
// The automatic tidy: the four tidy passes, the trimming of unused lines and
// a whole-page redraw. Its menu item "整理乐谱" is hidden and disabled.
void ZiDongZenLi();
void zlyp_Click();
// "纯粹音符(不显示辅助虚线)": plain notes without staff lines and guides.
void CCYF_Click();
// "自动颠倒": the stored automatic flip setting.
void ZDDD_Click();
// "扩充线条": the guide line before the first note column.
void KCXT_Click();
// "参考标尺": the reference ruler.
void CCBZ_Click();
// "不显示控制符": hides the arc identifiers and control circles.
void LXTS_Click();
// "美化乐谱": arc ends one column inward.
void mhyp_Click();
// "10加五个音符" / "10减五个音符": the chords between two playback bookmarks.
void JWGYF_Click();
void JIANWGYF_Click();
// "演奏速度加二十" / "演奏速度减二十": the playback tempo.
void WYZSUWES_Click();
void YZSDJRS_Click();
