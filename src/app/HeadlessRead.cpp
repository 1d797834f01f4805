#include "app/HeadlessRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>
#include <memory>
#include <utility>

#include "board/BoardFiles.h"
#include "board/BoardState.h"
#include "platform/EightBitText.h"
#include "platform/Folders.h"
#include "platform/ReportFile.h"
#include "search/Find.h"
#include "search/ReportText.h"

namespace kelvo {

void PrintPlainLine(std::FILE *to, QString line) {
  for (QChar &c : line)
    if (c.category() == QChar::Other_Control)
      c = QLatin1Char('?');
  std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
}

void PrintPlainLines(std::FILE *to, const QString &text) {
  for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    PrintPlainLine(to, line);
}

bool ReadTextToRead(const CommandLine &cl, TextToRead &read, std::string &why) {
  read = {};
  read.text = FindTextBytes(cl.find);
  read.hasText = ReportTextOf(read.text).hasText;
  if (!cl.report)
    return true;
  // The report's bytes go after the --find text and are decoded where they
  // stand: one copy of the text, however long the report.
  if (!read.text.empty())
    read.text += '\n';
  const std::size_t from = read.text.size();
  QString error;
  if (ReadReportFile(*cl.report, read.text, error) != ReportRead::Read) {
    why = "cannot read the report " + (*cl.report == "-" ? std::string("on standard input") : *cl.report) + ": " +
          error.toLocal8Bit().toStdString();
    return false;
  }
  // UTF-16 with or without its mark, UTF-8, or 8-bit text: as the tester
  // saved it.
  read.hasText = DecodeInPlace(read.text, from).hasText || read.hasText;
  return true;
}

int ReadingStatus(const FindResult &result, bool hasText) {
  // A script's log says why the status is 4.
  if (!hasText)
    std::fprintf(stderr, "kelvo: the report holds no text\n");
  else if (result.rows.empty())
    std::fprintf(stderr, "kelvo: the report names no part, pin, net or probe\n");
  if (!hasText || result.rows.empty())
    return kReadNamedNothing;
  for (const FindRow &row : result.rows)
    if (row.state == FindState::NotOnBoard || row.found.Empty())
      return kReadSomeMissing;
  return 0;
}

QByteArray ReadingJson(const std::string &board, const FindSession &session) {
  const FindResult &result = session.Result();
  QJsonArray rows;
  for (const FindRow &row : result.rows) {
    QJsonArray lines;
    for (std::uint32_t line : row.lines)
      lines.append(static_cast<qint64>(line));
    // The report's words as 8-bit characters, Latin-1 in the JSON's UTF-8;
    // its control characters are escaped by the writer.
    rows.append(QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(KindName(row.kind))},
                            {QStringLiteral("item"), Latin1(row.item)},
                            {QStringLiteral("state"), QString::fromLatin1(StateName(row.state))},
                            {QStringLiteral("text"), Latin1(row.written)},
                            {QStringLiteral("lines"), lines}});
  }
  const QJsonObject root{
      {QStringLiteral("board"), OneLine(board)},
      {QStringLiteral("serial"), result.serial ? QJsonValue(Latin1(*result.serial)) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("rows"), rows},
      {QStringLiteral("unread"), static_cast<qint64>(result.otherWords)}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int ReadHeadless(const CommandLine &cl) {
  // What to read is read first: a wrong report is the caller's mistake,
  // told before any board is read.
  TextToRead read;
  std::string why;
  if (!ReadTextToRead(cl, read, why)) {
    std::fprintf(stderr, "kelvo: %s\n", why.c_str());
    return 2;
  }
  auto state = std::make_unique<BoardState>();
  const std::string given = cl.folder ? AbsolutePath(*cl.folder) : ProgramFolder();
  const std::string folder = BoardFolder(BoardFolderOf(given).value_or(given));
  state->DataDir = folder;
  const LoadReport loaded = LoadBoardFiles(*state, folder);
  if (!loaded.Ok()) {
    std::fprintf(stderr, "kelvo: Files not find!\n");
    PrintPlainLines(stderr, QString::fromLocal8Bit(LoadFailureText(folder, loaded).c_str()));
    return 1;
  }
  FindSession session;
  session.SetIndex(std::make_shared<const FindIndex>(*state));
  session.SetText(std::move(read.text));
  session.MatchNow();
  // The rows are read: the text, as long as the report, is no longer needed.
  session.SetText({});
  const QByteArray json = ReadingJson(FolderPath(folder), session);
  std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "kelvo: cannot write the reading to standard output\n");
    return 1;
  }
  return ReadingStatus(session.Result(), read.hasText);
}

} // namespace kelvo
