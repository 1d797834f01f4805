// Everything that changes where and how the board is drawn. The view has no
// offset or rotation of its own: pans, turns, recentring and the home view
// rewrite the stored coordinates of every loaded record in place. None of these
// redraws; the window's handlers do that afterwards.
#pragma once

#include <cstdint>

#include "board/BoardState.h"

namespace kelvo {

inline constexpr double kPanStep = 500.0;
inline constexpr std::int32_t kZoomStep = 4000;
inline constexpr std::int32_t kMinZoomScale = 1000;
inline constexpr std::int32_t kMaxZoomScale = 25000;
inline constexpr double kTurnPivot = 8000.0;
inline constexpr double kBoxTurnAdjust = 20.0;

// Every x of the loaded records of all four arrays + dx, every y + dy.
void MoveBoard(BoardState &s, double dx, double dy);

// Every x (or y) of the loaded records of all four arrays +/- 500.
void ShiftRight(BoardState &s);
void ShiftLeft(BoardState &s);
void ShiftDown(BoardState &s);
void ShiftUp(BoardState &s);

// Scale - 4000, raised to 1000; Scale + 4000, lowered to 25000. The clamps
// apply to the new value only, and the arithmetic cannot overflow.
void ZoomIn(BoardState &s);
void ZoomOut(BoardState &s);

// (x, y) -> (y, 8000 - x); part box corners get +20 / -20 on the new y.
void RotateQuarter(BoardState &s);

// Scale := BaseScale, Rotation + 1 modulo 4, one quarter turn.
void Turn(BoardState &s);

// "T" becomes "B"; anything else becomes "T".
void Flip(BoardState &s);

// Undoes the turns, moves the board so that Pins[1] lies at HomeX/HomeY,
// CurSide := "T", Scale := BaseScale.
void HomeView(BoardState &s);

// Moves every coordinate so that client pixel (x, y) comes to the centre of a
// window whose outer size is windowWidth x windowHeight.
void CentreOn(BoardState &s, std::int32_t x, std::int32_t y, std::int32_t windowWidth, std::int32_t windowHeight);

} // namespace kelvo
