// The full drawing pass of the viewed side, and the few entries around it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

// The overlay's colours, which no colour code gives. The rows of the find
// panel ring their items in these, in turn: light enough on black, none a
// palette colour or a shade of one (the marks' red, yellow, white and lime
// above all), apart from every other mark, and apart from each other also as
// the commonest colour blindness sees them (CIE Lab distance at least 15
// between any two, simulated protan and deutan vision included; at least 15
// from every mark). The row's number beside its items is the other cue.
inline constexpr std::array<Color, 8> kFoundColors = {
    0x00D2A0FA, // R 250, G 160, B 210: pink
    0x00BEFA78, // R 120, G 250, B 190: mint
    0x00783CF0, // R 240, G 60, B 120: raspberry
    0x002896FF, // R 255, G 150, B 40: orange
    0x00FF6496, // R 150, G 100, B 255: violet
    0x003C6EAA, // R 170, G 110, B 60: brown
    0x00829600, // R 0, G 150, B 130: teal
    0x00AA786E, // R 110, G 120, B 170: steel
};
// The colour of the k-th row that found something (from 0).
inline Color FoundColor(std::size_t k) { return kFoundColors[k % kFoundColors.size()]; }
// The item gone to from a list, while it is the chosen one.
inline constexpr Color kChosenColor = 0x00FA820A; // R 10, G 130, B 250: azure
// A traced pin's halo.
inline constexpr Color kTracedColor = 0x00FFBF00; // R 0, G 191, B 255
// A note's flag.
inline constexpr Color kNoteFlagColor = 0x00FF50C8; // R 200, G 80, B 255

// A find row's badge: its height in pixels, and the most items of one row
// that carry it.
inline constexpr std::int32_t kBadgeHeight = 15;
inline constexpr std::size_t kMostBadges = 64;

// The overlay of the viewed side over what the pass drew: a wider halo around
// each traced pin; a frame around each box of the found groups in turn, then
// of the chosen one, in the group's colour; then a ring around each of their
// pins and nails in the same order, so that a pin's ring is never under its
// part's frame; the number badge of each found group beside its items; and a
// small flag at the top right of each item with a note.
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
