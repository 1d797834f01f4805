// Writes COUNT notes on the pins of the board in FOLDER into the records file
// DATABASE, for the start-up with notes (run.sh). The schema is the program's
// own (opened through RecordsDatabase); the rows go in one transaction, as a
// note a save would be too slow to write by the ten thousand.
//
//   make_notes FOLDER DATABASE COUNT
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/BoardFiles.h"
#include "board/BoardState.h"
#include "notes/NotesStore.h"
#include "notes/RecordsDatabase.h"

using namespace kelvo;

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER DATABASE COUNT\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const long count = std::atol(argv[3]);
  auto s = std::make_unique<BoardState>();
  if (!LoadBoardFiles(*s, folder)) {
    std::fprintf(stderr, "no board in %s\n", argv[1]);
    return 1;
  }
  if (count < 0 || s->PinCount == 0) {
    std::fprintf(stderr, "nothing to write notes on\n");
    return 1;
  }
  QString why;
  const QString board = BoardDigest(folder, why);
  std::shared_ptr<RecordsDatabase> records =
      board.isEmpty() ? nullptr : RecordsDatabase::Open(QString::fromLocal8Bit(argv[2]), why);
  if (!records) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
  }
  bool ok = false;
  {
    QSqlDatabase db = records->Db();
    ok = db.transaction();
    QSqlQuery q(db);
    ok = ok && q.prepare(QStringLiteral("INSERT INTO notes(board, item_kind, item_part, item_number, item_side, state, "
                                        "text, written, author, version) VALUES(?, 0, ?, ?, '', ?, ?, ?, ?, 1)"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Round the pins as often as it takes: a board holds fewer pins than
    // the notes a long life of repairs leaves.
    for (long i = 0; ok && i < count; ++i) {
      const Pin &p = s->Pins[1 + static_cast<std::uint32_t>(i % s->PinCount)];
      const std::string part = p.Part.Str();
      q.addBindValue(board);
      q.addBindValue(QByteArray(part.data(), static_cast<qsizetype>(part.size())));
      q.addBindValue(static_cast<qlonglong>(p.PinNo));
      q.addBindValue(static_cast<int>(i % 3));
      q.addBindValue(QStringLiteral("checked after the repair of the board, pin %1").arg(i));
      q.addBindValue(now - i * 1000);
      q.addBindValue(QStringLiteral("bench"));
      ok = q.exec();
    }
    ok = ok && db.commit();
    if (!ok)
      std::fprintf(stderr, "%s\n", qPrintable(PlainWhy(q.lastError().isValid() ? q.lastError() : db.lastError())));
  }
  return ok ? 0 : 1;
}
