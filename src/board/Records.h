// Record types of a board and the capacities of the data format.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A length byte and room for N 8-bit characters. Bytes past the length mean
// nothing, so equality looks only at the length and the first Len bytes, which
// also lets strings of different capacities compare.
template <std::size_t N> struct ShortStr {
  static_assert(N >= 1 && N <= 255);
  static constexpr std::size_t Capacity = N;

  std::uint8_t Len = 0;
  char Ch[N] = {};

  ShortStr() = default;
  ShortStr(std::string_view s) { Assign(s); } // NOLINT: assignment from text is the natural use

  // A longer value keeps its first N characters.
  void Assign(std::string_view s) {
    Len = static_cast<std::uint8_t>(std::min(s.size(), N));
    std::memcpy(Ch, s.data(), Len);
  }
  ShortStr &operator=(std::string_view s) {
    Assign(s);
    return *this;
  }

  std::string_view View() const { return {Ch, Len}; }
  std::string Str() const { return std::string(View()); }
  bool Empty() const { return Len == 0; }

  template <std::size_t M> bool operator==(const ShortStr<M> &o) const { return View() == o.View(); }
  bool operator==(std::string_view s) const { return View() == s; }
};

using SideStr = ShortStr<1>;
using NameStr = ShortStr<6>;
using NetStr = ShortStr<35>;

inline const SideStr kTop{"T"};
inline const SideStr kBottom{"B"};

struct Nail {
  std::uint16_t Number = 0;
  double X = 0;
  double Y = 0;
  SideStr Side;
  std::uint8_t Color = 0;
};

struct Pin {
  NameStr Part;
  SideStr Side;
  std::uint16_t PinNo = 0;
  double X = 0;
  double Y = 0;
  NetStr Net;
  std::uint32_t Probe = 0;
  std::uint8_t Color = 0;
};

struct PartBox {
  NameStr Name;
  SideStr Side;
  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
  std::uint8_t Color = 0;
};

struct OutlinePoint {
  SideStr Side;
  double X = 0;
  double Y = 0;
};

// The limits of the format: a board with more records is not accepted.
inline constexpr std::size_t kNailCapacity = 13000;
inline constexpr std::size_t kPinCapacity = 26000;
inline constexpr std::size_t kPartCapacity = 13000;
inline constexpr std::size_t kOutlineCapacity = 200;

// Colour codes the program writes itself.
inline constexpr std::uint8_t kCodeUnmarkedItem = 1; // nail or pin
inline constexpr std::uint8_t kCodeUnmarkedBox = 3;  // part box
inline constexpr std::uint8_t kCodeHighlight1 = 13;
inline constexpr std::uint8_t kCodeHighlight2 = 17;
inline constexpr std::uint8_t kCodeHighlight3 = 16;

// A fixed array of records whose slots are numbered 1..Cap, allocated once at
// its full capacity. Slot 0 exists only so that slot k is element k.
template <typename T, std::size_t Cap> class SlotArray {
public:
  static constexpr std::size_t Capacity = Cap;

  SlotArray() : slots_(Cap + 1) {}

  T &operator[](std::size_t k) { return slots_[k]; }
  const T &operator[](std::size_t k) const { return slots_[k]; }

  // Slots 1..count, for loops bounded by a record count.
  T *begin() { return slots_.data() + 1; }
  const T *begin() const { return slots_.data() + 1; }

private:
  std::vector<T> slots_;
};

} // namespace kelvo
