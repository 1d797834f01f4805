#include "ui/HeadlessExport.h"

#include <QDateTime>
#include <QFont>
#include <csignal>
#include <cstdio>
#include <memory>

#include "board/BoardFiles.h"
#include "board/BoardState.h"
#include "ui/AtomicFile.h"
#include "ui/Folders.h"
#include "ui/Pictures.h"
#include "view/Mapping.h"
#include "view/StartView.h"

namespace kelvo {

int ExportHeadless(const CommandLine &cl) {
  auto state = std::make_unique<BoardState>();
  SetDefaultPalette(*state);
  const std::string folder = BoardFolder(cl.folder ? AbsolutePath(*cl.folder) : ProgramFolder());
  state->DataDir = folder;
  const LoadReport report = LoadBoardFiles(*state, folder);
  if (!report.Ok()) {
    std::fprintf(stderr, "kelvo: Files not find!\n%s\n", LoadFailureText(folder, report).c_str());
    return 1;
  }
  const bool toOutput = cl.exportPath == "-";
  auto cannotWrite = [&](const QString &why) {
    if (toOutput)
      std::fprintf(stderr, "kelvo: cannot write the picture to standard output: %s\n", why.toLocal8Bit().constData());
    else
      std::fprintf(stderr, "kelvo: cannot write %s: %s\n", cl.exportPath.c_str(), why.toLocal8Bit().constData());
    return 1;
  };
  // A place that will be refused is told before the picture is drawn.
  if (const QString problem = toOutput ? StandardOutputProblem() : TargetProblem(cl.exportPath); !problem.isEmpty())
    return cannotWrite(problem);
  SetStartingView(*state, cl.size.width());
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  const bool both = cl.side == '2';
  const SideStr side = cl.side == 'B' ? kBottom : kTop;
  state->CurSide = side; // the caption names the side drawn
  // --size is in pixels of the picture: drawn at ratio 1, whatever the
  // screens of the session it was started from.
  const QImage picture = FittedPicture(*state, cl.size, side, CaptionText(*state, QDateTime::currentDateTime(), both),
                                       font, both, false, 1.0);
  QString error;
  if (toOutput) {
    // A reader that goes away early is a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    QByteArray png;
    if (!EncodePng(picture, png, error) || !WriteToStandardOutput(png, error))
      return cannotWrite(error);
    return 0;
  }
  if (!WritePng(picture, cl.exportPath, error))
    return cannotWrite(error);
  return 0;
}

} // namespace kelvo
