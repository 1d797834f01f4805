// A board put straight into the slots of a fresh state, without files: what
// the core tests start from. Slots are filled from 1 in the order given and
// the counts set; the palette is the default one, the side viewed the top.
#pragma once

#include <memory>

#include "BoardWriter.h"
#include "board/BoardState.h"
#include "view/Mapping.h"

namespace kelvo::test {

inline std::unique_ptr<BoardState> StateOf(const BoardDescription &board, std::int32_t scale = 0) {
  auto s = std::make_unique<BoardState>();
  SetDefaultPalette(*s);
  for (const Nail &n : board.Nails)
    s->Nails[++s->NailCount] = n;
  for (const Pin &p : board.Pins)
    s->Pins[++s->PinCount] = p;
  for (const PartBox &b : board.Parts)
    s->Parts[++s->PartCount] = b;
  for (const OutlinePoint &o : board.Outline)
    s->Outline[++s->OutlineCount] = o;
  s->BaseScale = board.BaseScale;
  s->Scale = scale;
  s->CurSide = kTop;
  return s;
}

} // namespace kelvo::test
