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
// outline points, spread over both sides and wired as a fixture is (each
// probe on one net, each part on one side, a closed outline per side).
BoardDescription MakeFullCapacityBoard();

// A small board for the end-to-end tests, laid out so that at Scale 10240
// (ten world units a pixel) every item sits on a round pixel: the top outline
// is the rectangle (100, 100)-(1500, 900), the bottom one (200, 200)-(1400,
// 800), box U1 spans (300, 300)-(500, 400), pin U1.1 (probe 101) is at
// (350, 450) and nail 101 at (600, 450), all on the top side. Its base scale,
// 15240, gives Scale 10240 in a window 1280 pixels wide or wider.
BoardDescription MakeEndToEndBoard();

} // namespace kelvo
