// Pictures out of a board at the format's capacity: the picture as shown as
// PNG, and the print page as PDF.
#include "FullBoard.h"
#include "paper/PngWriter.h"

namespace kelvo {
namespace {

using namespace bench;

// ------------------------------------------------------------------ pictures out

// Ctrl+S: the picture as shown, with its caption, encoded and written.
void BM_ExportPng(benchmark::State &st) {
  auto s = Copy();
  DrawBoard(*s, Surface());
  Surface().Flush();
  const std::string path = Board().folder + "export.png";
  const QString caption = CaptionText(*s, QDateTime::currentDateTime(), false);
  for (auto _ : st) {
    QString error;
    if (!WritePng(PictureAsShown(Surface().Image(), QRect(0, 41, 1920, 1018), caption, WindowFont()), path, error))
      st.SkipWithError("the picture was not written");
  }
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond);

// The PNG encoder alone on the full board's picture, by row filter, zlib
// level and strategy (what the filter and packing were chosen by); the
// file's size in KB as a counter.
void BM_EncodePng(benchmark::State &st) {
  auto s = Copy();
  DrawBoard(*s, Surface());
  Surface().Flush();
  const QImage picture = Surface().Image().copy();
  const PngPacking packing{static_cast<PngFilter>(st.range(0)), static_cast<int>(st.range(1)),
                           static_cast<int>(st.range(2))};
  std::size_t bytes = 0;
  for (auto _ : st) {
    QString error;
    bytes = 0;
    if (!WritePngTo(
            picture,
            [&bytes](const char *, std::size_t size) {
              bytes += size;
              return true;
            },
            error, packing))
      st.SkipWithError("the picture was not encoded");
  }
  st.counters["png_KB"] = static_cast<double>(bytes) / 1024.0;
}
// Filters None, Sub, Up; level 1 with the default strategy and with Z_RLE (3).
BENCHMARK(BM_EncodePng)
    ->ArgNames({"filter", "level", "strategy"})
    ->ArgsProduct({{0, 1, 2}, {1}, {0, 3}})
    ->Unit(benchmark::kMillisecond);

// Ctrl+S as PDF: the print page of the full board, every item a vector
// call, with 10,000 found pins ringed and a row list in the caption; its
// size in MB as a counter.
void BM_ExportPdf(benchmark::State &st) {
  auto s = Copy();
  MarkGroup found{FoundColor(0), {}, {}, {}};
  for (std::uint32_t i = 1; i <= s->PinCount && found.pins.size() < 10000; ++i)
    found.pins.push_back(i);
  s->Marks.Found.push_back(found);
  PageCaption caption;
  caption.folder = QString::fromStdString(Board().folder);
  caption.when = QStringLiteral("2026-12-14 12:00:00");
  caption.version = QStringLiteral("Kelvo");
  for (int i = 0; i < 50; ++i)
    caption.found.push_back(
        {FoundColor(static_cast<std::size_t>(i)), QStringLiteral("U%1.1 pin \u00B7 1 pin \u00B7 top").arg(i)});
  QByteArray pdf;
  for (auto _ : st) {
    QString error;
    if (!PdfPage(*s, caption, WindowFont(), false, false, pdf, error))
      st.SkipWithError("the PDF was not made");
  }
  st.counters["pdf_MB"] = static_cast<double>(pdf.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
