/*
 * Checks helpers that reproduce Visual Basic rules for rounding, division, number text and
 * one-based string positions, along with GBK conversion and arrays with declared bounds. Most
 * tests walk a table of inputs and expected results, streaming the input so that a failing row can
 * be identified. The array storage tests run one template over a small and a large table, so both
 * must behave alike.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/gbk.h"
#include "platform/vb.h"
#include "platform/vb_array.h"

using namespace vb;

TEST(Vb, WholeNumbersRoundHalvesToEven) {
  // An exact half goes to the even neighbour, so 2.5 gives 2 but 437.5 gives 438; 2.4999 and 2.51
  // are no ties and go to the nearest.
  struct { double in; int out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {437.5, 438}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.51, 3}, {-2.6, -3}};
  for (auto c : cases) {
    EXPECT_EQ(CInt(c.in), c.out) << c.in;
    EXPECT_EQ(CLng(c.in), c.out) << c.in;
  }
  // CInt stops at the 16-bit maximum instead of wrapping.
  EXPECT_EQ(CInt(40000.0), 32767);
}

TEST(Vb, IntegerDivisionAndModulo) {
  // Operands are rounded before dividing: 6.5 becomes 6 and 7.5 becomes 8, hence quotients 3 and 4
  // without remainder. The quotient is cut toward zero and the remainder takes the dividend's
  // sign; a zero divisor yields 0 for both.
  struct { double a, b; int div, mod; } cases[] = {
      {7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {6.5, 2, 3, 0}, {7.5, 2, 4, 0}, {5, 0, 0, 0}};
  for (auto c : cases) {
    EXPECT_EQ(IntDiv(c.a, c.b), c.div) << c.a << " \\ " << c.b;
    EXPECT_EQ(Mod(c.a, c.b), c.mod) << c.a << " Mod " << c.b;
  }
  EXPECT_EQ(Fix(-2.7), -2);
  EXPECT_EQ(Int(-2.7), -3);
}

TEST(Vb, NumbersAsTheFilesWriteThem) {
  struct { double v; const char* text; } cases[] = {
      {0.375, ".375"}, {-0.5, "-.5"}, {1e-5, "1E-05"}, {0, "0"}, {16777215, "16777215"},
      {1.1, "1.1"}, {12, "12"}, {-3, "-3"}, {0.0001, ".0001"}, {1.5e20, "1.5E+20"},
      // The widest whole numbers written as digits, and the first written
      // with an exponent.
      {999999999999999, "999999999999999"}, {-999999999999999, "-999999999999999"}, {1e15, "1E+15"},
      {-1e15, "-1E+15"}, {1234567890123456, "1.23456789012346E+15"}};
  for (auto c : cases) EXPECT_EQ(WriteNumber(c.v), c.text) << c.v;
  // Singles carry seven significant digits; 1.1f formatted as a double with fifteen would show
  // 1.10000002384186.
  EXPECT_EQ(WriteSingle(1.1f), "1.1");
  EXPECT_EQ(WriteSingle(0.875f), ".875");
  EXPECT_EQ(WriteSingle(12345678.f), "1.234568E+07");
  // Str keeps a leading blank where a negative number has its sign.
  EXPECT_EQ(Str(5), " 5");
  EXPECT_EQ(Str(-5), "-5");
  EXPECT_EQ(StrSingle(0.5f), " .5");
}

TEST(Vb, ParsesFileNumbers) {
  double v = 0;
  EXPECT_TRUE(ParseNumber(".375", v));
  EXPECT_DOUBLE_EQ(v, 0.375);
  EXPECT_TRUE(ParseNumber("-.5", v));
  EXPECT_DOUBLE_EQ(v, -0.5);
  EXPECT_TRUE(ParseNumber("1E-05", v));
  EXPECT_DOUBLE_EQ(v, 1e-5);
  // Empty text counts as a valid zero, and v must really be overwritten, since it still holds 1e-5
  // here.
  EXPECT_TRUE(ParseNumber("", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(ParseNumber("abc", v));
  EXPECT_FALSE(ParseNumber("12x", v));
}

TEST(Vb, OneBasedTextPositions) {
  EXPECT_EQ(InStr("a~b~c", "~"), 2);
  // The search starts at position 3, but the result still counts from the beginning of the text.
  EXPECT_EQ(InStr(3, "a~b~c", "~"), 4);
  EXPECT_EQ(InStr("abc", "~"), 0);
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abc", 5), "");
  EXPECT_EQ(Left("abc", 2), "ab");
  EXPECT_EQ(Right("abc", 2), "bc");
  // Len counts characters, while AnsiLen counts two for each Chinese one: 2 * 2 + 2 = 6.
  EXPECT_EQ(Len("作曲：ab"), 5);
  EXPECT_EQ(MidChars("作曲：ab", 2, 2), "曲：");
  EXPECT_EQ(InStrChars(1, "作曲~ab", "~"), 3);
  EXPECT_EQ(AnsiLen("作曲ab"), 6);
}

TEST(Gbk, RoundTripsChineseText) {
  std::string text = "很高兴又见到您 ab1";
  std::string gbk = Utf8ToGbk(text);
  EXPECT_EQ(gbk.size(), 7u * 2 + 4);  // seven CJK characters, a blank and "ab1"
  EXPECT_EQ(GbkToUtf8(gbk), text);
  // Fixed bytes catch an error that both conversions share, which a round trip would hide.
  EXPECT_EQ(GbkToUtf8("\xC4\xE3"), "你");
}

TEST(VbArrayBounds, RefusesIndicesOutsideTheDeclaredRange) {
  VbArray<int, -30, 2000> a;
  a[-30] = 1;
  a[2000] = 2;
  EXPECT_EQ(a(-30), 1);
  EXPECT_THROW(a[-31], std::out_of_range);
  EXPECT_THROW(a[2001], std::out_of_range);
}

// A table of over 32 KB keeps its elements on the heap: a copy holds its own
// elements, Swap trades the contents, Fill reaches every element. The small
// table beside it does the same with its elements in place.
struct Wide {
  int32_t a = 0;
  std::array<uint8_t, 100> b{};
};

template <class Table>
void ExpectTableHandling(const char* name) {
  SCOPED_TRACE(name);
  Table x, y;
  x.Fill(Wide{7, {}});
  EXPECT_EQ(x(Table::Lower).a, 7);
  EXPECT_EQ(x(Table::Upper).a, 7);
  // The last byte of the last element shows whether whole elements travel with the swap.
  x(Table::Upper).b[99] = 3;
  Table copy = x;
  copy(Table::Upper).a = 8;
  EXPECT_EQ(x(Table::Upper).a, 7);
  y(Table::Lower).a = 1;
  x.Swap(y);
  EXPECT_EQ(x(Table::Lower).a, 1);
  EXPECT_EQ(x(Table::Upper).a, 0);
  EXPECT_EQ(y(Table::Upper).b[99], 3);
  y.Fill(Wide{});
  EXPECT_EQ(y(Table::Upper).a, 0);
  EXPECT_EQ(y(Table::Upper).b[99], 0);
  Table moved = std::move(copy);
  EXPECT_EQ(moved(Table::Upper).a, 8);
  copy(Table::Lower).a = 2;  // a table moved from still has its elements
  EXPECT_EQ(copy(Table::Lower).a, 2);
}

TEST(VbArrayStorage, CopySwapAndFillOfSmallAndLargeTables) {
  ExpectTableHandling<VbArray<Wide, -1, 20>>("small");
  ExpectTableHandling<VbArray<Wide, -1, 2000>>("large");
}

TEST(VbArrayStorage, FillOfStringsReachesEveryElement) {
  VbArray<std::string, -1, 2000> t;
  t(-1) = "a";
  // Forty characters usually exceed a string's inline buffer, so Fill must also replace elements
  // that own memory.
  t(2000) = std::string(40, 'b');
  t.Fill("c");
  EXPECT_EQ(t(-1), "c");
  EXPECT_EQ(t(2000), "c");
}
