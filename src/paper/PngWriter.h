// PNG files written by our own encoder on zlib: a board picture is mostly
// one dark colour, which the general-purpose writer spent most of a headless
// export's time on (trying every row filter, then packing hard). Rows are
// converted, filtered and packed a few at a time straight into the output, so
// no second copy of the picture is ever made, nor the file held whole.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <functional>

namespace kelvo {

// Where the bytes of a file go, piece by piece, in order; false when they
// could not be taken (the receiver keeps the reason).
using ByteSink = std::function<bool(const char *data, std::size_t size)>;

// The row filter the encoder puts before every row (PNG's filter types 0, 1
// and 2); Up is what pictures are written with.
enum class PngFilter { None = 0, Sub = 1, Up = 2 };

// How the rows are packed: the filter, zlib's level and its strategy. On the
// full board's picture, Up at level 1 made the smallest file (484 KB, against
// 516 with None, 547 with Sub, 586 to 744 with Z_RLE) in the least time
// (bench/export_bench.cpp, BM_EncodePng).
struct PngPacking {
  PngFilter filter = PngFilter::Up;
  int level = 1;
  int strategy = 0; // Z_DEFAULT_STRATEGY
};

// Whether WritePngTo encodes `image` itself: pictures of 8 bits a channel or
// fewer, with no colour space or texts to carry; others are the toolkit's.
bool OwnPngEncoderTakes(const QImage &image);

// Writes `image`, which OwnPngEncoderTakes, as a PNG file into `sink`: 8-bit
// RGB when it has no alpha channel, else 8-bit RGBA (not premultiplied), with
// its dots per metre. False, with the reason, when the picture is empty or
// the packing failed; false with `error` left as it was when `sink` refused
// bytes: the sink's owner knows why.
bool WritePngTo(const QImage &image, const ByteSink &sink, QString &error, const PngPacking &packing = {});

} // namespace kelvo
