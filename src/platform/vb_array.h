// Fixed arrays with the lower and upper bounds the tables were declared with
// (for example -30..2000). Access outside the bounds throws, so a bad index
// read from a file or computed from a stray cell never writes beyond a table.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace vb_array_detail {

// Tables larger than this keep their elements on the heap, so that two of
// them trade contents by trading storage (Swap) instead of copying every
// element.
inline constexpr size_t kHeapBytes = size_t{1} << 15;

template <class A, bool OnHeap = (sizeof(A) > kHeapBytes)>
struct Storage {
  A& Get() { return data; }
  const A& Get() const { return data; }
  void Swap(Storage& other) { std::swap(data, other.data); }
  A data{};
};

// A copy holds elements of its own; a table that was copied or moved from
// keeps its elements, so no table is ever without storage.
template <class A>
struct Storage<A, true> {
  Storage() : data(std::make_unique<A>()) {}
  Storage(const Storage& other) : data(std::make_unique<A>(*other.data)) {}
  Storage& operator=(const Storage& other) {
    *data = *other.data;
    return *this;
  }
  A& Get() { return *data; }
  const A& Get() const { return *data; }
  void Swap(Storage& other) noexcept { data.swap(other.data); }
  std::unique_ptr<A> data;
};

// Throws std::out_of_range for index i of a table lo..hi.
[[noreturn, gnu::cold]] void ThrowOutside(int i, int lo, int hi);

}  // namespace vb_array_detail

template <class T, int Lo, int Hi>
class VbArray {
 public:
  static constexpr int Lower = Lo;
  static constexpr int Upper = Hi;
  static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }

  T& operator[](int i) { return data_.Get()[Index(i)]; }
  const T& operator[](int i) const { return data_.Get()[Index(i)]; }
  T& operator()(int i) { return data_.Get()[Index(i)]; }
  const T& operator()(int i) const { return data_.Get()[Index(i)]; }

  void Fill(const T& v) {
    auto& a = data_.Get();
    if constexpr (std::is_trivially_copyable_v<T>) {
      // Bytes at a time: a value of zero bytes is one memset, another the
      // first element copied over doubling spans.
      const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
      if (std::all_of(bytes, bytes + sizeof(T), [](unsigned char b) { return b == 0; })) {
        std::memset(static_cast<void*>(a.data()), 0, sizeof(a));
        return;
      }
      a[0] = v;
      for (size_t done = 1; done < a.size();) {
        const size_t n = std::min(done, a.size() - done);
        std::memcpy(static_cast<void*>(a.data() + done), a.data(), n * sizeof(T));
        done += n;
      }
    } else {
      std::fill(a.begin(), a.end(), v);
    }
  }
  T* begin() { return data_.Get().data(); }
  T* end() { return data_.Get().data() + data_.Get().size(); }
  // Trades contents with other: for a large table only the storage changes
  // hands, for a small one the elements are swapped.
  void Swap(VbArray& other) { data_.Swap(other.data_); }

 private:
  // The check is inlined into every access; the message is built out of line.
  static size_t Index(int i) {
    if (i < Lo || i > Hi) [[unlikely]]
      vb_array_detail::ThrowOutside(i, Lo, Hi);
    return static_cast<size_t>(i - Lo);
  }
  vb_array_detail::Storage<std::array<T, static_cast<size_t>(Hi - Lo + 1)>> data_;
};
