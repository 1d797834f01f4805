/*
 * Checks a board from the command line without a window. The folder is worked out, the board files
 * are loaded, CheckFixture runs on them, and the result is printed as text lines grouped by kind
 * or as one indented JSON document. Every line of text passes through TerminalLine, so control
 * characters in the data's names become spaces before the line is encoded for the locale. The exit
 * status comes from the report, unless the load or the final write to standard output fails.
 */
#include "app/HeadlessCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "board/BoardFiles.h"
#include "board/BoardState.h"
#include "platform/EightBitText.h"
#include "platform/Folders.h"
#include "search/FixtureCheck.h"

namespace kelvo {

namespace {

// A line for the terminal: the data's names are 8-bit characters (Latin-1),
// and none of their control characters, C1 ones included, may reach it.
QByteArray TerminalLine(QString line) {
  // Other_Control covers both the C0 characters and the C1 characters U+0080 to U+009F. Putting a
  // space in their place keeps each line the same length.
  for (QChar &c : line)
    if (c.category() == QChar::Other_Control)
      c = QLatin1Char(' ');
  return line.toLocal8Bit();
}

void PrintLine(const QString &line) {
  const QByteArray bytes = TerminalLine(line);
  // Each line is written with its length and followed by one newline.
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
  std::fputc('\n', stdout);
}

QString Ascii(const char *text) { return QString::fromLatin1(text); }

QJsonObject CoverageJson(const SideCoverage &c) {
  // The counts are unsigned, and QJsonValue takes them as qint64.
  return QJsonObject{{QStringLiteral("nets"), static_cast<qint64>(c.nets)},
                     {QStringLiteral("netsWithProbe"), static_cast<qint64>(c.netsWithProbe)},
                     {QStringLiteral("pins"), static_cast<qint64>(c.pins)},
                     {QStringLiteral("pinsWithProbe"), static_cast<qint64>(c.pinsWithProbe)},
                     {QStringLiteral("pinsReached"), static_cast<qint64>(c.pinsReached)},
                     {QStringLiteral("nails"), static_cast<qint64>(c.nails)}};
}

QByteArray Json(const CheckReport &report, const CheckResult &result) {
  QJsonArray findings;
  for (const ReportFinding &f : report.findings) {
    QJsonArray items;
    for (const ReportItem &item : f.items)
      items.append(QJsonObject{{QStringLiteral("type"), Ascii(item.type)},
                               {QStringLiteral("slot"), static_cast<qint64>(item.slot)},
                               {QStringLiteral("name"), Latin1(item.name)},
                               {QStringLiteral("side"), Ascii(item.side)}});
    QJsonArray nets;
    for (const std::string &net : f.nets)
      nets.append(Latin1(net));
    QJsonArray probes;
    for (std::uint32_t probe : f.probes)
      probes.append(static_cast<qint64>(probe));
    findings.append(QJsonObject{{QStringLiteral("kind"), Ascii(f.kind)},
                                {QStringLiteral("severity"), Ascii(f.severity)},
                                {QStringLiteral("text"), Latin1(f.text)},
                                {QStringLiteral("items"), items},
                                {QStringLiteral("itemCount"), static_cast<qint64>(f.itemCount)},
                                {QStringLiteral("nets"), nets},
                                {QStringLiteral("probes"), probes}});
  }
  // Each kind's exact count: a kind lists at most kMostFindingsPerKind.
  QJsonObject totals;
  // Every kind index from 0 to kCheckKindCount - 1 is written, so kinds with no findings appear
  // with 0.
  for (std::size_t k = 0; k < kCheckKindCount; ++k)
    totals.insert(Ascii(CheckKindId(static_cast<CheckKind>(k))), static_cast<qint64>(result.totals[k]));
  const QJsonObject root{
      {QStringLiteral("board"), OneLine(report.board)},
      {QStringLiteral("wiringFault"), report.wiringFault},
      {QStringLiteral("findings"), findings},
      {QStringLiteral("totals"), totals},
      {QStringLiteral("coverage"), QJsonObject{{QStringLiteral("top"), CoverageJson(report.coverage.top)},
                                               {QStringLiteral("bottom"), CoverageJson(report.coverage.bottom)},
                                               {QStringLiteral("board"), CoverageJson(report.coverage.board)}}}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Findings of one kind must sit next to each other. Each run of equal kinds gets one heading, so
// kinds A, A, B print a heading for A with two lines and a heading for B with one.
void PrintText(const CheckReport &report, const CheckResult &result) {
  PrintLine(QStringLiteral("Board: ") + OneLine(report.board));
  // Even with no findings, the coverage lines still follow.
  if (result.findings.empty())
    PrintLine(QStringLiteral("No findings."));
  std::size_t at = 0;
  while (at < result.findings.size()) {
    const CheckKind kind = result.findings[at].kind;
    std::size_t end = at;
    while (end < result.findings.size() && result.findings[end].kind == kind)
      ++end;
    const std::uint32_t total = result.totals[static_cast<std::size_t>(kind)];
    const bool fault = SeverityOf(kind) == Severity::WiringFault;
    PrintLine(QStringLiteral("%1 (%2, %3):")
                  .arg(Ascii(CheckKindTitle(kind)), fault ? QStringLiteral("wiring fault") : QStringLiteral("warning"))
                  .arg(total));
    for (std::size_t k = at; k < end; ++k)
      PrintLine(QStringLiteral("  ") + Latin1(result.findings[k].text));
    // When the kind's total is larger than the lines listed, a count follows. For example, 50
    // listed out of 120 prints "  ... 50 of 120 listed".
    if (total > end - at)
      PrintLine(QStringLiteral("  ... %1 of %2 listed").arg(end - at).arg(total));
    at = end;
  }
  PrintLine(QStringLiteral("Coverage:"));
  PrintLine(QStringLiteral("  Top: ") + Ascii(CoverageLine(report.coverage.top).c_str()));
  PrintLine(QStringLiteral("  Bottom: ") + Ascii(CoverageLine(report.coverage.bottom).c_str()));
  PrintLine(QStringLiteral("  Board: ") + Ascii(CoverageLine(report.coverage.board).c_str()));
}

} // namespace

int CheckHeadless(const CommandLine &cl) {
  auto state = std::make_unique<BoardState>();
  // A board file stands for its folder, as one dropped on the window does.
  const std::string given = cl.folder ? AbsolutePath(*cl.folder) : ProgramFolder();
  // When the path is not taken for a board file, it is used as it is.
  const std::string folder = BoardFolder(BoardFolderOf(given).value_or(given));
  state->DataDir = folder;
  const LoadReport loaded = LoadBoardFiles(*state, folder);
  // On a failed load nothing goes to standard output. The reasons follow on standard error, one
  // cleaned line each.
  if (!loaded.Ok()) {
    std::fprintf(stderr, "kelvo: Files not find!\n");
    const QStringList lines = QString::fromLocal8Bit(LoadFailureText(folder, loaded).c_str()).split(QLatin1Char('\n'));
    for (const QString &line : lines)
      std::fprintf(stderr, "%s\n", TerminalLine(line).constData());
    return kCheckNotLoaded;
  }
  const CheckResult result = CheckFixture(*state);
  const CheckReport report = MakeCheckReport(*state, result, FolderPath(folder));
  if (cl.json) {
    const QByteArray json = Json(report, result);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
  } else {
    PrintText(report, result);
  }
  // fflush reports a buffered write that fails now, for example on a full disk or a closed pipe,
  // and ferror reports an earlier one. Either makes the run fail even when the check itself
  // passed.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "kelvo: cannot write the findings to standard output\n");
    return kCheckWriteFailed;
  }
  // The status is the one MakeCheckReport chose from the findings.
  return report.exitStatus;
}

} // namespace kelvo
