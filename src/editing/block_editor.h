// Block copy, paste, move, insert and delete of columns. The program has one
// block editor, created at start-up.
#pragma once

#include <cstdint>
#include <memory>

class EditCopy {
 public:
  int32_t CopyBz = 0;  // 1 after a block was copied
};

extern std::unique_ptr<EditCopy> BlockEditor;
