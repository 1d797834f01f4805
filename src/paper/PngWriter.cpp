#include "paper/PngWriter.h"

#include <QColorSpace>
#include <QPixelFormat>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace kelvo {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Packed bytes go out in chunks of this size: few writes, little memory.
constexpr std::size_t kIdatBytes = 64 * 1024;
// Rows of a picture in a format of its own converted at a time.
constexpr int kRowsAtATime = 32;

void Put32(unsigned char *at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v >> 24);
  at[1] = static_cast<unsigned char>(v >> 16);
  at[2] = static_cast<unsigned char>(v >> 8);
  at[3] = static_cast<unsigned char>(v);
}

// A chunk laid out in `buffer`: 4 bytes of length and the type, `size` bytes
// of data from byte 8 on, then the CRC of type and data, written in one go.
bool SendChunk(const ByteSink &sink, std::vector<unsigned char> &buffer, const char (&type)[5], std::size_t size) {
  Put32(buffer.data(), static_cast<std::uint32_t>(size));
  std::memcpy(buffer.data() + 4, type, 4);
  const uLong crc = crc32(crc32(0, nullptr, 0), buffer.data() + 4, static_cast<uInt>(size + 4));
  Put32(buffer.data() + 8 + size, static_cast<std::uint32_t>(crc));
  return sink(reinterpret_cast<const char *>(buffer.data()), size + 12);
}

bool SendSmallChunk(const ByteSink &sink, const char (&type)[5], const unsigned char *data, std::size_t size) {
  std::vector<unsigned char> buffer(size + 12);
  if (size > 0)
    std::memcpy(buffer.data() + 8, data, size);
  return SendChunk(sink, buffer, type, size);
}

// The rows of a picture as PNG's bytes (R, G, B[, A] each a byte). The
// window's own format is converted here, a row at a time; any other goes
// through the toolkit's conversion a few rows at a time.
class Rows {
public:
  Rows(const QImage &image, bool alpha) : image_(image), alpha_(alpha) {}

  // Row `y`'s bytes into `out` (width times 3 or 4).
  void Get(int y, unsigned char *out) {
    const int width = image_.width();
    if (!alpha_ && image_.format() == QImage::Format_RGB32) {
      const auto *in = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
      for (int x = 0; x < width; ++x, out += 3) {
        out[0] = static_cast<unsigned char>(qRed(in[x]));
        out[1] = static_cast<unsigned char>(qGreen(in[x]));
        out[2] = static_cast<unsigned char>(qBlue(in[x]));
      }
      return;
    }
    if (y < top_ || y >= top_ + part_.height()) {
      top_ = y;
      const int rows = std::min(kRowsAtATime, image_.height() - y);
      part_ = image_.copy(0, y, width, rows).convertToFormat(alpha_ ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    }
    std::memcpy(out, part_.constScanLine(y - top_), static_cast<std::size_t>(width) * (alpha_ ? 4 : 3));
  }

private:
  const QImage &image_;
  bool alpha_;
  QImage part_;
  int top_ = 0;
};

// zlib's stream, ended however the writing ends.
struct Deflater {
  z_stream z{};
  bool started = false;
  ~Deflater() {
    if (started)
      deflateEnd(&z);
  }
};

} // namespace

bool OwnPngEncoderTakes(const QImage &image) {
  const QPixelFormat f = image.pixelFormat();
  const bool deep = f.redSize() > 8 || f.greenSize() > 8 || f.blueSize() > 8 || f.alphaSize() > 8 ||
                    f.brightnessSize() > 8 || image.depth() > 32;
  return !image.isNull() && !deep && !image.colorSpace().isValid() && image.textKeys().isEmpty();
}

bool WritePngTo(const QImage &image, const ByteSink &sink, QString &error, const PngPacking &packing) {
  if (image.isNull()) {
    error = QStringLiteral("the picture is empty");
    return false;
  }
  const bool alpha = image.hasAlphaChannel();
  const std::size_t channels = alpha ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * channels;

  if (!sink(reinterpret_cast<const char *>(kSignature), sizeof kSignature))
    return false;
  unsigned char header[13];
  Put32(header, static_cast<std::uint32_t>(image.width()));
  Put32(header + 4, static_cast<std::uint32_t>(image.height()));
  header[8] = 8;                            // bits a channel
  header[9] = alpha ? 6 : 2;                // RGBA or RGB
  header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, no interlace
  if (!SendSmallChunk(sink, "IHDR", header, sizeof header))
    return false;
  // The picture's resolution, as the toolkit's writer keeps it.
  if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
    unsigned char phys[9];
    Put32(phys, static_cast<std::uint32_t>(std::max(0, image.dotsPerMeterX())));
    Put32(phys + 4, static_cast<std::uint32_t>(std::max(0, image.dotsPerMeterY())));
    phys[8] = 1; // per metre
    if (!SendSmallChunk(sink, "pHYs", phys, sizeof phys))
      return false;
  }

  Deflater d;
  if (deflateInit2(&d.z, packing.level, Z_DEFLATED, 15, 8, packing.strategy) != Z_OK) {
    error = QStringLiteral("the picture could not be packed (zlib would not start)");
    return false;
  }
  d.started = true;
  std::vector<unsigned char> idat(kIdatBytes + 12);
  auto restart = [&] {
    d.z.next_out = idat.data() + 8;
    d.z.avail_out = static_cast<uInt>(kIdatBytes);
  };
  auto sendFull = [&] { return SendChunk(sink, idat, "IDAT", kIdatBytes - d.z.avail_out); };
  restart();

  // This row and the one above it (zeros above the first, as PNG has it),
  // and the filtered line handed to zlib: its filter byte, then the row.
  std::vector<unsigned char> row(rowBytes), above(rowBytes, 0), line(rowBytes + 1);
  const auto filter = static_cast<unsigned char>(packing.filter);
  Rows rows(image, alpha);
  for (int y = 0; y < image.height(); ++y) {
    rows.Get(y, row.data());
    line[0] = filter;
    unsigned char *out = line.data() + 1;
    switch (packing.filter) {
    case PngFilter::None:
      std::memcpy(out, row.data(), rowBytes);
      break;
    case PngFilter::Sub:
      std::memcpy(out, row.data(), channels);
      for (std::size_t i = channels; i < rowBytes; ++i)
        out[i] = static_cast<unsigned char>(row[i] - row[i - channels]);
      break;
    case PngFilter::Up:
      for (std::size_t i = 0; i < rowBytes; ++i)
        out[i] = static_cast<unsigned char>(row[i] - above[i]);
      break;
    }
    row.swap(above);
    d.z.next_in = line.data();
    d.z.avail_in = static_cast<uInt>(line.size());
    while (d.z.avail_in > 0) {
      if (deflate(&d.z, Z_NO_FLUSH) == Z_STREAM_ERROR) {
        error = QStringLiteral("the picture could not be packed");
        return false;
      }
      if (d.z.avail_out == 0) {
        if (!sendFull())
          return false;
        restart();
      }
    }
  }
  for (;;) {
    const int done = deflate(&d.z, Z_FINISH);
    if (done != Z_OK && done != Z_STREAM_END && done != Z_BUF_ERROR) {
      error = QStringLiteral("the picture could not be packed");
      return false;
    }
    if (d.z.avail_out == 0 || (done == Z_STREAM_END && d.z.avail_out < kIdatBytes)) {
      if (!sendFull())
        return false;
      restart();
    }
    if (done == Z_STREAM_END)
      break;
  }
  return SendSmallChunk(sink, "IEND", nullptr, 0);
}

} // namespace kelvo
