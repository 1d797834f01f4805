/*
 * Writes one unit's repair report without a window. The steps run in a fixed order: check the
 * target path, resolve the board folder, take the board's digest, open the records, look up the
 * unit under that digest, then write. Each failure goes through Fail, which prints the reason to
 * standard error and returns its status.
 */
#include "app/HeadlessUnit.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

#include "board/BoardFiles.h"
#include "notes/NotesStore.h"
#include "notes/UnitRecords.h"
#include "paper/UnitReport.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/UserSettings.h"
#include "ui/panels/units/UnitsController.h"

namespace kelvo {

namespace {

int Fail(const QString &why, int status) {
  std::fprintf(stderr, "kelvo: %s\n", why.toLocal8Bit().constData());
  return status;
}

} // namespace

// The target is checked before anything is read, so a bad output path fails without touching the
// board or the records.
int ExportUnitHeadless(const CommandLine &cl) {
  if (const QString problem = TargetProblem(cl.exportPath); !problem.isEmpty())
    return Fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(cl.exportPath.c_str()), problem),
                kUnitFailed);
  // A board file stands for its folder, as one dropped on the window does.
  const std::string given = cl.folder ? AbsolutePath(*cl.folder) : ProgramFolder();
  const std::string folder = BoardFolder(BoardFolderOf(given).value_or(given));
  QString why;
  const QString board = BoardDigest(folder, why);
  if (board.isEmpty())
    return Fail(QStringLiteral("the board in %1 cannot be read: %2").arg(QString::fromUtf8(folder.c_str()), why),
                kUnitFailed);
  // --records wins over the saved setting, and the default notes path is used when both are empty.
  QString location = cl.records.isEmpty() ? settings::ChosenRecordsLocation() : cl.records;
  if (location.isEmpty())
    location = DefaultNotesPath();
  const std::shared_ptr<RecordsDatabase> db = RecordsDatabase::Open(location, why);
  if (!db)
    return Fail(QStringLiteral("the records in %1 cannot be opened: %2").arg(location, why), kUnitFailed);
  const std::optional<UnitRecord> record = UnitRecords(db).Record(board, cl.unit, why);
  if (!record) {
    // An empty reason means the lookup worked and found nothing (status 6), not a read failure
    // (status 1).
    if (why.isEmpty())
      return Fail(QStringLiteral("no unit \"%1\" is recorded for this board").arg(cl.unit), kUnitUnknown);
    return Fail(QStringLiteral("the unit's record cannot be read: ") + why, kUnitFailed);
  }
  const RepairReport report =
      MakeRepairReport(*record, QString::fromUtf8(FolderPath(folder).c_str()), QDateTime::currentDateTime());
  if (!WriteReport(report, cl.exportPath, {}, why))
    return Fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(cl.exportPath.c_str()), why), kUnitFailed);
  std::printf("%s\n", cl.exportPath.c_str());
  return kUnitWritten;
}

} // namespace kelvo
