#include "editing/block_editor.h"

std::unique_ptr<EditCopy> BlockEditor;
