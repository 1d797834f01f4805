// The full drawing pass of the viewed side, and the few entries around it.
#pragma once

#include "board/BoardState.h"
#include "view/DrawSurface.h"

namespace kelvo {

// Status bar fields written by the program.
inline constexpr int kFieldPart = 0;
inline constexpr int kFieldPin = 1;
inline constexpr int kFieldNet = 2;
inline constexpr int kFieldProbe = 3;
inline constexpr int kFieldSide = 4;
inline constexpr int kFieldRotation = 5;

// Erases the surface, sets the copy pen mode, writes fields 4 and 5 and draws
// pins, nails, part boxes and the outline of CurSide, in that order. Leaves
// SelColor and fields 0..3.
// With no usable Scale (zero or below) nothing but the erase and the fields.
void DrawBoard(const BoardState &s, DrawSurface &surface);

// Forgets the pick, resets fields 0..3, then DrawBoard.
void ClearInfoAndDraw(BoardState &s, DrawSurface &surface);

// Sets the pen mode and draws the rectangle p1..p2 in the pen left by the last
// drawing. The mode is not restored.
void DrawDragRect(DrawSurface &surface, Point p1, Point p2, PenMode mode);

} // namespace kelvo
