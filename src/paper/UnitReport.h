// A unit's repair report: which unit (serial, board, where it was seen), when
// the report was made, and every row of its record with its state, note,
// technician, station and time. As a PDF page (or pages) for the bench's
// folder or a printer, or as CSV for a spreadsheet; the file's extension
// picks which. The report holds texts only, so it is made the same way from
// the window and from the command line.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct RepairReport {
  QString serial;
  QString board;  // the design's identity (the digest of its files)
  QString folder; // where the board was loaded from, for people
  QString made;   // when the report was made, "2026-12-14 13:45"
  QString version;
  struct Row {
    QString item, state, note, technician, station, time;
    bool isNew = false; // found first by the unit's latest test
  };
  std::vector<Row> rows;
  int tests = 0;
};

// How a report is written; what is not set takes its default.
struct ReportOptions {
  QFont font = QFont(QStringLiteral("Arial"), 9);
  bool landscape = false;
};

enum class ReportFormat { Pdf, Csv };
// By the extension, in either case; nothing for another.
std::optional<ReportFormat> ReportFormatOf(const std::string &path);

// A header line, then one line per row; every field neutralised for
// spreadsheets (see CsvWriter.h).
QString ReportCsv(const RepairReport &report);
// The report as the bytes of a PDF document (A4, as many pages as the rows
// need). False, with the reason, when it cannot be made.
bool ReportPdf(const RepairReport &report, const ReportOptions &options, QByteArray &pdf, QString &error);
// Writes the report to `path` (bytes), as its extension says, all at once.
bool WriteReport(const RepairReport &report, const std::string &path, const ReportOptions &options, QString &error);

} // namespace kelvo
