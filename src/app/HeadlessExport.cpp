#include "app/HeadlessExport.h"

#include "app/HeadlessRead.h"

#include <QDateTime>
#include <QFile>
#include <QFont>
#include <csignal>
#include <cstdio>
#include <memory>

#include "board/BoardFiles.h"
#include "board/BoardState.h"
#include "notes/NotesStore.h"
#include "paper/Pictures.h"
#include "platform/AppInfo.h"
#include "platform/AtomicFile.h"
#include "platform/EightBitText.h"
#include "platform/Folders.h"
#include "platform/ReportFile.h"
#include "platform/UserSettings.h"
#include "search/Find.h"
#include "search/FindSession.h"
#include "view/Mapping.h"
#include "view/StartView.h"

namespace kelvo {

int ExportHeadless(const CommandLine &cl) {
  // What to mark is read first: a wrong report is the caller's mistake,
  // told before any board is read.
  TextToRead read;
  std::string why;
  if (!ReadTextToRead(cl, read, why)) {
    std::fprintf(stderr, "kelvo: %s\n", why.c_str());
    return kExportMisuse;
  }
  const bool marking = cl.report || cl.findGiven;

  auto state = std::make_unique<BoardState>();
  SetDefaultPalette(*state);
  // A board file stands for its folder, as one dropped on the window does.
  const std::string given = cl.folder ? AbsolutePath(*cl.folder) : ProgramFolder();
  const std::string folder = BoardFolder(BoardFolderOf(given).value_or(given));
  state->DataDir = folder;
  const LoadReport report = LoadBoardFiles(*state, folder);
  if (!report.Ok()) {
    std::fprintf(stderr, "kelvo: Files not find!\n%s\n", LoadFailureText(folder, report).c_str());
    return kExportFailed;
  }
  const bool toOutput = cl.exportPath == "-";
  auto cannotWrite = [&](const QString &why) {
    if (toOutput)
      std::fprintf(stderr, "kelvo: cannot write the picture to standard output: %s\n", why.toLocal8Bit().constData());
    else
      std::fprintf(stderr, "kelvo: cannot write %s: %s\n", cl.exportPath.c_str(), why.toLocal8Bit().constData());
    return kExportFailed;
  };
  const std::optional<PictureFormat> format = toOutput ? PictureFormat::Png : FormatOf(cl.exportPath);
  if (!format) {
    std::fprintf(stderr,
                 "kelvo: cannot write %s: pictures are written as PNG, PDF or SVG: the name must end in .png, "
                 ".pdf or .svg\n",
                 cl.exportPath.c_str());
    return kExportMisuse;
  }
  // A place that will be refused is told before the picture is drawn.
  if (const QString problem = toOutput ? StandardOutputProblem() : TargetProblem(cl.exportPath); !problem.isEmpty())
    return cannotWrite(problem);

  // The report's rows, each in its colour, as the find panel marks them:
  // one find session, read here and now.
  FindSession session;
  std::vector<LegendEntry> rows;
  // The side asked for, else the one with most of what was found.
  SideStr side = cl.side == 'B' ? kBottom : kTop;
  if (marking) {
    session.SetIndex(std::make_shared<const FindIndex>(*state));
    session.SetText(std::move(read.text));
    session.MatchNow();
    // The rows are read: the text, as long as the report, is not drawn.
    session.SetText({});
    state->Marks.Found = session.Groups();
    for (const FindSession::Line &line : session.Lines())
      rows.push_back({line.color, Latin1(line.text), line.color != 0});
    if (!cl.sideGiven && !session.Result().all.Empty())
      side = session.Index()->MostlyOn(session.Result().all, kTop);
  }

  SetStartingView(*state, cl.size.width());
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  const bool both = cl.side == '2';
  state->CurSide = side; // the caption names the side drawn
  const FoundItems *focus = marking && !cl.fitBoard ? &session.Result().all : nullptr;

  QByteArray bytes;
  QString error;
  bool made = false;
  bool written = false; // straight into the file
  if (*format == PictureFormat::Png) {
    const StripContent strip{CaptionText(*state, QDateTime::currentDateTime(), both), LegendOf(*state, both, rows),
                             rows};
    // --size is in pixels of the picture: drawn at ratio 1, whatever the
    // screens of the session it was started from.
    // Drawn from the board itself, which is then let go: at full capacity
    // the board is megabytes that need not be held beside the picture.
    const QImage picture = FittedPictureOf(*state, cl.size, state->CurSide, strip, font, both, false, 1.0, focus);
    state.reset();
    if (toOutput) {
      made = EncodePng(picture, bytes, error);
    } else {
      // Packed into the file as it is made: the PNG is never held whole.
      if (!WritePng(picture, cl.exportPath, error))
        return cannotWrite(error);
      made = written = true;
    }
  } else {
    PageCaption caption;
    caption.folder = OneLine(FolderPath(folder));
    caption.when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    caption.version = ProductVersion();
    // The unit the user gave this board (by its files' digest), if any.
    QString why;
    if (const QString board = BoardDigest(folder, why); !board.isEmpty())
      caption.boardUnit = settings::BoardUnit(board);
    caption.found = rows;
    made = *format == PictureFormat::Pdf ? PdfPage(*state, caption, font, both, false, bytes, error, focus)
                                         : SvgPage(*state, caption, font, both, false, bytes, error, focus);
  }
  if (!made)
    return cannotWrite(error);
  if (toOutput) {
    // A reader that goes away early is a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    if (!WriteToStandardOutput(bytes, error))
      return cannotWrite(error);
  } else if (!written && !WriteFileAtomically(cl.exportPath, bytes, error)) {
    return cannotWrite(error);
  }

  // What was written and what each row found, for a script's log; with
  // --json the reading as one JSON object instead of the rows.
  std::FILE *log = toOutput ? stderr : stdout;
  if (!toOutput)
    PrintPlainLine(log, QString::fromLocal8Bit(cl.exportPath.c_str()));
  if (cl.json && marking) {
    const QByteArray json = ReadingJson(FolderPath(folder), session);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), log);
  } else {
    // The report's words as plain text: no control character of theirs
    // reaches a terminal.
    for (const LegendEntry &row : rows)
      PrintPlainLine(log, row.meaning);
  }
  std::fflush(log);
  if (!marking)
    return kExportWritten;
  return ReadingStatus(session.Result(), read.hasText);
}

} // namespace kelvo
