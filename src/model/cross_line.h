// Where a staff note that is shown on the neighbouring line of its system
// stands there: the row of the same pitch under that line's clef and key.
#pragma once

#include <cstdint>
#include <optional>

class 跨行类 {
 public:
  // The row on the line above (mode 99) or below (mode 101) at which the
  // note's pitch stands; no value for any other mode or when that line lies
  // outside the grid. The column is not used.
  std::optional<int32_t> 计算显示行(int32_t column, int32_t row, int32_t line, int32_t mode);
};

// The one cross-line object, created on first use.
跨行类& CrossLineObject();
