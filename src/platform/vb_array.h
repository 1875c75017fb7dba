// Fixed arrays with the lower and upper bounds the tables were declared with
// (for example -30..2000). Access outside the bounds throws, so a bad index
// read from a file or computed from a stray cell never writes beyond a table.
#pragma once

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

template <class T, int Lo, int Hi>
class VbArray {
 public:
  static constexpr int Lower = Lo;
  static constexpr int Upper = Hi;
  static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }

  T& operator[](int i) { return data_[Index(i)]; }
  const T& operator[](int i) const { return data_[Index(i)]; }
  T& operator()(int i) { return data_[Index(i)]; }
  const T& operator()(int i) const { return data_[Index(i)]; }

  void Fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
  T* begin() { return data_.data(); }
  T* end() { return data_.data() + data_.size(); }

 private:
  static size_t Index(int i) {
    if (i < Lo || i > Hi)
      throw std::out_of_range("table index " + std::to_string(i) + " outside " +
                              std::to_string(Lo) + ".." + std::to_string(Hi));
    return static_cast<size_t>(i - Lo);
  }
  std::array<T, static_cast<size_t>(Hi - Lo + 1)> data_{};
};
