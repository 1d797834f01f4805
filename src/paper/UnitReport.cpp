/*
 * Builds a unit's repair report as CSV text or as a PDF and writes it to disk. ReportFormatOf
 * picks the form from the path's ending, and WriteReport builds every byte in memory before
 * handing them to WriteFileAtomically. Both forms take their cells from Fields in the order of
 * kColumns, so a change of column must touch kColumns, kWidths and Fields together.
 */
#include "paper/UnitReport.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/CsvWriter.h"

namespace kelvo {

namespace {

// The six widths in kWidths sum to 1.00 (0.14 + 0.12 + 0.36 + 0.13 + 0.11 + 0.14), so the columns
// fill the page's width exactly.
const QStringList kColumns = {QStringLiteral("Item"),       QStringLiteral("State"),   QStringLiteral("Note"),
                              QStringLiteral("Technician"), QStringLiteral("Station"), QStringLiteral("Time")};
// Shares of the line's width, in the order of kColumns.
constexpr double kWidths[] = {0.14, 0.12, 0.36, 0.13, 0.11, 0.14};

QStringList Fields(const RepairReport::Row &r) {
  // The "(new)" mark goes into the item's text, so the CSV and the PDF both carry it without a
  // column of its own.
  return {r.item + (r.isNew ? QStringLiteral(" (new)") : QString()), r.state, r.note, r.technician, r.station, r.time};
}

// A note's lines on one line of the page: the page has no room for breaks.
QString OneLine(QString text) {
  // Each control character, including line breaks and 0x7F, becomes a space, so "a\nb" turns into
  // "a b" and the text keeps its length.
  for (QChar &c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      c = QLatin1Char(' ');
  return text;
}

} // namespace

std::optional<ReportFormat> ReportFormatOf(const std::string &path) {
  // The path is lower-cased first, so ".PDF" and ".Csv" are taken as well.
  const QString p = QString::fromLocal8Bit(path.c_str()).toLower();
  if (p.endsWith(QLatin1String(".pdf")))
    return ReportFormat::Pdf;
  if (p.endsWith(QLatin1String(".csv")))
    return ReportFormat::Csv;
  return std::nullopt;
}

QString ReportCsv(const RepairReport &report) {
  // Serial and board lead every row as well as the header, so each CSV line names its unit on its
  // own.
  QString csv = CsvRow(QStringList{QStringLiteral("Serial"), QStringLiteral("Board")} + kColumns);
  for (const RepairReport::Row &r : report.rows)
    csv += CsvRow(QStringList{report.serial, report.board} + Fields(r));
  return csv;
}

bool ReportPdf(const RepairReport &report, const ReportOptions &options, QByteArray &pdf, QString &error) {
  // The writer paints into `pdf` through this buffer, so nothing reaches the disk here.
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  writer.setResolution(300);
  writer.setTitle(QStringLiteral("Repair report ") + OneLine(report.serial));
  writer.setCreator(report.version);
  QPainter p;
  if (!p.begin(&writer)) {
    error = QStringLiteral("the PDF document could not be started");
    return false;
  }
  QFont font = options.font;
  // A font sized in pixels has no point size, so it falls back to 9 points.
  font.setPointSizeF(options.font.pointSizeF() > 0 ? options.font.pointSizeF() : 9);
  p.setFont(font);
  const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
  // The metrics are taken against the writer, so heights and widths are in its 300-dpi units, the
  // same as `page`.
  const QFontMetricsF m(font, &writer);
  const double line = m.height() * 1.3;
  double y = 0;
  auto text = [&](double x, double width, const QString &t) {
    // Each cell is cut to its column's width less one average character, which leaves a gap before
    // the next column.
    p.drawText(QPointF(x, y + m.ascent()), m.elidedText(OneLine(t), Qt::ElideRight, width - m.averageCharWidth()));
  };
  auto heading = [&] {
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    double x = 0;
    for (qsizetype c = 0; c < kColumns.size(); ++c) {
      text(x, kWidths[c] * page.width(), kColumns[c]);
      x += kWidths[c] * page.width();
    }
    p.setFont(font);
    y += line;
    p.drawLine(QPointF(0, y - line * 0.15), QPointF(page.width(), y - line * 0.15));
  };
  const QStringList head = {
      QStringLiteral("Repair report of unit ") + report.serial,
      QStringLiteral("Board: ") + report.board +
          (report.folder.isEmpty() ? QString() : QStringLiteral(" (") + report.folder + QLatin1Char(')')),
      QStringLiteral("Made: %1 \u00b7 %2 tests \u00b7 %3 rows \u00b7 %4")
          .arg(report.made)
          .arg(report.tests)
          .arg(report.rows.size())
          .arg(report.version)};
  for (const QString &h : head) {
    text(0, page.width(), h);
    y += line;
  }
  y += line / 2;
  heading();
  for (const RepairReport::Row &r : report.rows) {
    // A row that would run past the bottom starts a new page, and the column heading is repeated
    // at its top.
    if (y + line > page.height()) {
      if (!writer.newPage()) {
        error = QStringLiteral("a new page could not be started");
        return false;
      }
      y = 0;
      heading();
    }
    const QStringList fields = Fields(r);
    double x = 0;
    for (qsizetype c = 0; c < fields.size(); ++c) {
      text(x, kWidths[c] * page.width(), fields[c]);
      x += kWidths[c] * page.width();
    }
    y += line;
  }
  if (!p.end()) {
    error = QStringLiteral("the PDF document could not be finished");
    return false;
  }
  return true;
}

bool WriteReport(const RepairReport &report, const std::string &path, const ReportOptions &options, QString &error) {
  const std::optional<ReportFormat> format = ReportFormatOf(path);
  if (!format) {
    error = QStringLiteral("a report is written as .pdf or .csv");
    return false;
  }
  QByteArray bytes;
  if (*format == ReportFormat::Csv)
    bytes = ReportCsv(report).toUtf8();
  else if (!ReportPdf(report, options, bytes, error))
    return false;
  // The bytes are complete before this call, so a PDF that failed leaves no file behind.
  return WriteFileAtomically(path, bytes, error);
}

} // namespace kelvo
