// The tips that the caption marquee of the main window scrolls.
#pragma once

#include <cstdint>
#include <string>

#include "model/tip_texts.h"  // TipTexts

// Fills TipTexts with the built-in tips, sets the marquee's text length and
// starts the tip fetch.
void LoadTipTexts();
// The tip fetch at start-up. The address is line 3 of "weblinks.ini";
// without one (or with one that is not http or https) nothing is fetched
// and the built-in tips stay. Otherwise the text is fetched on the event
// loop, so the start never waits for it: once, with a short time limit, at
// most kTipFetchMaxBytes read; a failure shows nothing. What arrives goes to
// TipTextArrived.
void Form11_Load();
// The time limit of the tip fetch, in milliseconds.
extern int TipFetchTimeoutMs;
constexpr int64_t kTipFetchMaxBytes = 64 * 1024;
// A fetched tip text: taken only when it is text (TipTextOfAnswer: UTF-8,
// else GBK), split into TipTexts (SplitTipText: unshown characters removed,
// each tip cut to its longest). Once a tip is stored the marquee runs,
// "活动介绍" shows, and the fetched entries 36..38 switch their menus
// (ShowTipSwitchedMenus).
void TipTextArrived(const std::string& bytes);
// Makes the menus visible that TipTexts(36..38) switch on by their third
// character "y": 36 "下载新版"; 37 "备用主页", "音乐家社区", "音乐创作聊天" and
// "软件使用论坛"; 38 "下载乐曲" and "上传作品". A menu once shown stays.
void ShowTipSwitchedMenus();
// True once this run's fetch stored a tip.
extern bool TipTextsFetched;
// Shows the menu "活动介绍" (hidden until tips were fetched), its marks
// following the marquee's step.
void ShowMarqueeMenu();
