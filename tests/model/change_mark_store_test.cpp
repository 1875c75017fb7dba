#include <gtest/gtest.h>

#include <stdexcept>

#include "model/score_tables.h"

namespace {

// The change-mark table reads as a full table of 0..5000 whatever was
// written; a copy is a table of its own.
TEST(ChangeMarkStore, ReadsWritesCopiesAndRefusesOutsideEntries) {
  ChangeMarkStore table;
  EXPECT_EQ(table.Read(4321), ChangeMark{});
  table(17).Tempo = 96;
  table(5000).Drum[47][20] = 9;
  EXPECT_EQ(table.Read(17).Tempo, 96);
  EXPECT_EQ(table.Read(16), ChangeMark{});  // same group, not written
  EXPECT_EQ(table.Read(5000).Drum[47][20], 9);

  ChangeMarkStore copy = table;
  copy(17).Tempo = 60;
  EXPECT_EQ(table.Read(17).Tempo, 96);
  EXPECT_FALSE(copy == table);
  copy(17).Tempo = 96;
  EXPECT_TRUE(copy == table);

  table.Fill(ChangeMark{});
  EXPECT_EQ(table.Read(17), ChangeMark{});
  EXPECT_EQ(copy.Read(5000).Drum[47][20], 9);

  for (int outside : {-1, 5001}) {
    EXPECT_THROW(table(outside), std::out_of_range) << outside;
    EXPECT_THROW(table.Read(outside), std::out_of_range) << outside;
  }
}

}  // namespace
