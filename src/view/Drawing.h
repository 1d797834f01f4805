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

// What fields 4 and 5 say of the view: "T/B: Top" or "T/B: Bottom", and
// "Rotation: 0" to "Rotation: 270".
const char *SideFieldText(const BoardState &s);
const char *RotationFieldText(const BoardState &s);

// Erases the surface, sets the copy pen mode, writes fields 4 and 5 and draws
// pins, nails, part boxes and the outline of CurSide, in that order, then the
// names when they are asked for (ShowNames), then the overlay of find and
// trace marks if there are any. Leaves SelColor and
// fields 0..3.
// With no usable Scale (zero or below) nothing but the erase and the fields.
void DrawBoard(const BoardState &s, DrawSurface &surface);

// The overlay's colours, which no colour code gives: a found item's ring and
// a traced pin's halo.
inline constexpr Color kFoundColor = 0x00B469FF;  // R 255, G 105, B 180
inline constexpr Color kTracedColor = 0x00FFBF00; // R 0, G 191, B 255
// A note's flag.
inline constexpr Color kNoteFlagColor = 0x00FF50C8; // R 200, G 80, B 255

// The overlay of the viewed side over what the pass drew: a ring around each
// found pin and nail, a frame around each found box, a wider halo around each
// traced pin, and a small flag at the top right of each item with a note.
// DrawBoard ends with it when there is anything to mark, and then leaves the
// pen as the pass does (width 2, the outline's red).
void DrawOverlay(const BoardState &s, DrawSurface &surface);

// Forgets the pick and resets fields 0..3.
void ClearInfo(BoardState &s, DrawSurface &surface);

// Forgets the pick, resets fields 0..3, then DrawBoard.
void ClearInfoAndDraw(BoardState &s, DrawSurface &surface);

// Sets the pen mode and draws the rectangle p1..p2 in the pen left by the last
// drawing. The mode is not restored.
void DrawDragRect(DrawSurface &surface, Point p1, Point p2, PenMode mode);

} // namespace kelvo
