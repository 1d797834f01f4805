// Boards made in memory: the demo board that the program shows at start and
// the full-capacity board of the benchmarks.
#pragma once

#include "BoardWriter.h"

namespace kelvo {

// A few hundred components on both sides of a 15000 x 7800 board (ICs of 8 to
// 64 pins, resistors, capacitors, connectors), their nets and probes, a nail
// under most nets and a closed outline per side. Its base scale fits the board
// into a maximised window 1920 pixels wide. The same every time.
BoardDescription MakeDemoBoard();

// Every array at its capacity: 26000 pins, 13000 nails, 13000 boxes and 200
// outline points, spread over both sides.
BoardDescription MakeFullCapacityBoard();

} // namespace kelvo
