// Whole numbers of the text form: the forms the reader takes and those it
// refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/score_file.h"

namespace {

enum class Kind { Long, Integer, Byte };

// Feeds one item through the reader, ended by CR LF as a line of the file would be, and turns a
// refusal into nullopt. Only RecordError counts as a refusal; another exception leaves the
// function and fails the test.
std::optional<int64_t> ReadOne(Kind kind, const std::string& item) {
  const std::string data = item + "\r\n";
  RecordReader in(data);
  try {
    switch (kind) {
      case Kind::Long: return in.ReadLong();
      case Kind::Integer: return in.ReadInteger();
      case Kind::Byte: return in.ReadByte();
    }
  } catch (const RecordError&) {
  }
  return std::nullopt;
}

// The range is checked on the rounded value: 255.4 becomes 255 and fits a byte, while 255.5 and
// 32767.5 round to the even 256 and 32768 and are refused. In the same way -0.4 becomes 0 and
// passes. Leading zeros do not count toward overflow, and an empty item reads as 0.
TEST(RecordReader, WholeNumbersInEveryFormAndRange) {
  struct Case {
    Kind kind;
    const char* item;
    std::optional<int64_t> value;  // nullopt: refused
  } cases[] = {
      {Kind::Long, "12", 12},
      {Kind::Long, "-7", -7},
      {Kind::Long, "", 0},
      {Kind::Long, "  42  ", 42},
      {Kind::Long, "\"13\"", 13},
      {Kind::Long, "2.5", 2},  // halves go to the even neighbour
      {Kind::Long, "3.5", 4},
      {Kind::Long, "-2.5", -2},
      {Kind::Long, ".375", 0},
      {Kind::Long, "1E+02", 100},
      {Kind::Long, "#TRUE#", -1},
      {Kind::Long, "2147483647", 2147483647},
      {Kind::Long, "-2147483648", -2147483648LL},
      {Kind::Long, "2147483648", std::nullopt},
      {Kind::Long, "000000000000000000000007", 7},
      {Kind::Long, "99999999999999999999", std::nullopt},
      {Kind::Long, "-", std::nullopt},
      {Kind::Long, "12a", std::nullopt},
      {Kind::Long, "1-2", std::nullopt},
      {Kind::Long, "nan", std::nullopt},
      {Kind::Long, "inf", std::nullopt},
      {Kind::Long, "\"a\"\"b\"", std::nullopt},
      {Kind::Integer, "32767", 32767},
      {Kind::Integer, "-32768", -32768},
      {Kind::Integer, "32768", std::nullopt},
      {Kind::Integer, "32767.5", std::nullopt},
      {Kind::Byte, "255", 255},
      {Kind::Byte, "255.4", 255},
      {Kind::Byte, "255.5", std::nullopt},
      {Kind::Byte, "-0.4", 0},
      {Kind::Byte, "-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadOne(c.kind, c.item), c.value) << c.item;
}

TEST(RecordReader, ItemsEndAtTheData) {
  RecordReader in("1,2\r\n");
  EXPECT_EQ(in.ReadLong(), 1);
  EXPECT_EQ(in.ReadByte(), 2);
  // The final line end belongs to the last item, so AtEnd holds at once and a further read throws
  // instead of answering 0.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_THROW(in.ReadInteger(), RecordError);
}

TEST(RecordReader, NumbersEndAtEachDelimiter) {
  // Commas, a line end of either kind, a space before a comma, and the end
  // of the data without a delimiter.
  RecordReader in("1,-2\n3\r4\r\n5 ,6,\"7\",8");
  // The CR LF after 4 ends one item; were it counted as two delimiters, an empty item reading 0
  // would come between 4 and 5.
  for (int64_t want : {1, -2, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(in.ReadLong(), want);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ItemCount(), 8u);
  EXPECT_THROW(in.ReadLong(), RecordError);
}

}  // namespace
