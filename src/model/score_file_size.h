// The largest a score file can be, and what the readers say of a larger one.
#pragma once

#include <cstddef>

// No score file is larger than this: the longest score the line tables
// allow, every line full of notes in four voices with bar lines, arc labels
// and lyrics, takes under 5 MB (4.6 MB). A larger file is refused from its size,
// before it is read (reading it would hold the window and take its size in
// memory).
inline constexpr size_t kLargestScoreFileBytes = size_t{64} << 20;

// What the readers say of such a file.
inline constexpr const char* kScoreFileTooLarge =
    "无法读入乐谱：这个文件太大（超过64MB），不可能是本软件的乐谱文件，当前乐谱没有改动。";
