// The byte layout of one free-text find fuzz input, shared by the target that
// reads it and the seed maker that writes it. Integers are little-endian.
//
//   3 bytes    how many pins (mod 25), nails (mod 13) and boxes (mod 13)
//   each pin   u8 part length (mod 7), the part's bytes, u8 side, u16 pin
//              number, u8 net length (mod 36), the net's bytes, u32 probe
//   each nail  u16 number, u8 side
//   each box   u8 name length (mod 7), the name's bytes, u8 side
//   the rest   the text, as pasted into the find window
//
// A side byte of 0 is an empty side, any other byte that one character ("T",
// "B" or anything else). An input that ends early leaves the remaining
// fields zero and empty, and no text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Records.h"

namespace kelvo::fuzz {

inline constexpr std::size_t kFindMostPins = 24;
inline constexpr std::size_t kFindMostNails = 12;
inline constexpr std::size_t kFindMostBoxes = 12;

struct FindInput {
  std::vector<Pin> pins;
  std::vector<Nail> nails;
  std::vector<PartBox> boxes;
  std::string text;
};

namespace detail {

class Reader {
public:
  Reader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t Int(int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
  }
  std::string Text(std::size_t capacity) {
    const std::size_t n = Byte() % (capacity + 1);
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
      s.push_back(static_cast<char>(Byte()));
    return s;
  }
  std::string Side() {
    const std::uint8_t b = Byte();
    return b == 0 ? std::string() : std::string(1, static_cast<char>(b));
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char *>(data_) + std::min(at_, size_), size_ - std::min(at_, size_));
    at_ = size_;
    return s;
  }

private:
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

inline void Put(std::vector<std::uint8_t> &out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void PutText(std::vector<std::uint8_t> &out, std::string_view s) {
  out.push_back(static_cast<std::uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

inline void PutSide(std::vector<std::uint8_t> &out, std::string_view side) {
  out.push_back(side.empty() ? 0 : static_cast<std::uint8_t>(side[0]));
}

} // namespace detail

inline FindInput DecodeFind(const std::uint8_t *data, std::size_t size) {
  detail::Reader r(data, size);
  FindInput in;
  const std::size_t pins = r.Byte() % (kFindMostPins + 1), nails = r.Byte() % (kFindMostNails + 1),
                    boxes = r.Byte() % (kFindMostBoxes + 1);
  for (std::size_t i = 0; i < pins; ++i) {
    Pin p;
    p.Part = r.Text(NameStr::Capacity);
    p.Side = r.Side();
    p.PinNo = static_cast<std::uint16_t>(r.Int(2));
    p.Net = r.Text(NetStr::Capacity);
    p.Probe = r.Int(4);
    in.pins.push_back(p);
  }
  for (std::size_t i = 0; i < nails; ++i) {
    Nail n;
    n.Number = static_cast<std::uint16_t>(r.Int(2));
    n.Side = r.Side();
    in.nails.push_back(n);
  }
  for (std::size_t i = 0; i < boxes; ++i) {
    PartBox b;
    b.Name = r.Text(NameStr::Capacity);
    b.Side = r.Side();
    in.boxes.push_back(b);
  }
  in.text = r.Rest();
  return in;
}

// The inverse, for the seeds: names, nets and counts within their limits.
inline std::vector<std::uint8_t> EncodeFind(const FindInput &in) {
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>(in.pins.size()));
  out.push_back(static_cast<std::uint8_t>(in.nails.size()));
  out.push_back(static_cast<std::uint8_t>(in.boxes.size()));
  for (const Pin &p : in.pins) {
    detail::PutText(out, p.Part.View());
    detail::PutSide(out, p.Side.View());
    detail::Put(out, p.PinNo, 2);
    detail::PutText(out, p.Net.View());
    detail::Put(out, p.Probe, 4);
  }
  for (const Nail &n : in.nails) {
    detail::Put(out, n.Number, 2);
    detail::PutSide(out, n.Side.View());
  }
  for (const PartBox &b : in.boxes) {
    detail::PutText(out, b.Name.View());
    detail::PutSide(out, b.Side.View());
  }
  out.insert(out.end(), in.text.begin(), in.text.end());
  return out;
}

} // namespace kelvo::fuzz
