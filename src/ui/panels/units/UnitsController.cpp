/*
 * Lists the units recorded for the board on screen and saves one unit's repair report.
 * NotesController supplies the board identity, the records location and the shared database.
 * Reload runs when the tab is added and whenever the notes change. It reads the units in a pool
 * thread over a connection of its own, then hands them to the window thread with a queued call,
 * and generation_ drops any result a newer read has overtaken. SaveReport reads one record on the
 * calling thread through the shared database and writes it to a path that ask_ chose.
 */
#include "ui/panels/units/UnitsController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <memory>

#include "board/BoardFiles.h"
#include "platform/AppInfo.h"
#include "search/Find.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/panels/notes/NotesController.h"
#include "ui/panels/units/UnitsTab.h"

namespace kelvo {

namespace {

// More than a shop keeps of one design; the list stays in memory (a few
// tens of megabytes at this many).
constexpr int kMostUnits = 1000000;

// A serial as part of a file name: only characters every file system takes.
QString FileNameOf(const QString &serial) {
  // Each character outside ASCII letters, digits, '-' and '.' becomes '_': "SN 12/b" gives
  // "SN_12_b". The result is cut to 80 characters.
  QString name;
  for (const QChar c : serial)
    name += c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.'))
                ? c
                : QLatin1Char('_');
  return name.left(80);
}

// An invalid time gives an empty field rather than a formatted placeholder.
QString Time(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(); }

} // namespace

QString UnitItemText(const UnitItem &item) {
  // Names as the files hold them: 8-bit characters.
  const QString name = QString::fromLatin1(item.name.data(), static_cast<qsizetype>(item.name.size()));
  // The stored kind is cast to FindKind; a value outside the four cases gets the bare name.
  switch (static_cast<FindKind>(item.kind)) {
  case FindKind::Part:
    return QStringLiteral("part ") + name;
  case FindKind::Pin:
    return QStringLiteral("pin ") + name;
  case FindKind::Net:
    return QStringLiteral("net ") + name;
  case FindKind::Probe:
    return QStringLiteral("probe ") + name;
  }
  return name;
}

RepairReport MakeRepairReport(const UnitRecord &record, const QString &folder, const QDateTime &made) {
  RepairReport r;
  r.serial = record.unit.serial;
  r.board = record.unit.board;
  r.folder = folder;
  r.made = Time(made);
  r.version = ProductCaption();
  r.tests = static_cast<int>(record.tests.size());
  for (const UnitRow &row : record.rows)
    r.rows.push_back({UnitItemText(row.item), RowStateName(row.state), row.note, row.technician, row.station,
                      Time(row.written), row.isNew});
  return r;
}

UnitsController::UnitsController(NotesController &notes, QWidget *window, CommandGuard guard)
    : QObject(window), notes_(notes), window_(window), guard_(std::move(guard)) {
  // The default asker is a non-native save dialog starting in the home folder; a cancel returns an
  // empty path, which the save handler takes as nothing to do.
  ask_ = [this](const QString &suggested) {
    return QFileDialog::getSaveFileName(
        window_, QStringLiteral("Save the unit's repair report"), QDir::home().filePath(suggested),
        QStringLiteral("PDF documents (*.pdf);;CSV files (*.csv)"), nullptr, QFileDialog::DontUseNativeDialog);
  };
}

void UnitsController::AddTab(ListsPanel &panel) {
  panel_ = &panel;
  tab_ = new UnitsTab(&panel);
  panel.AddTab(tab_, QStringLiteral("Units"));
  connect(&panel, &ListsPanel::FilterChanged, tab_, [this](const QString &text) {
    tab_->Model()->SetFilter(text);
    // The tab title counts the rows left after filtering.
    panel_->SetTabTitle(tab_, QStringLiteral("Units (%1)").arg(tab_->Model()->rowCount()));
  });
  connect(tab_, &UnitsTab::UnitChosen, this, &UnitsController::UnitChosen);
  // Only the notes are read again here; the units follow only through the NotesChanged connection
  // below.
  connect(tab_, &UnitsTab::RefreshRequested, this, [this] { guard_([this] { notes_.Refresh(); }); });
  connect(tab_, &UnitsTab::SaveReportRequested, this, [this](const QString &serial) {
    guard_([&] {
      // For serial "SN 12" the suggested file is "unit-SN_12.pdf".
      const QString path = ask_(QStringLiteral("unit-%1.pdf").arg(FileNameOf(serial)));
      QString why;
      if (!path.isEmpty() && !SaveReport(serial, path, why))
        ShowErrorBox(window_, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why);
    });
  });
  connect(&notes_, &NotesController::NotesChanged, this, &UnitsController::Reload);
  Reload();
}

void UnitsController::Reload() {
  if (!tab_)
    return;
  // The generation is taken before the early return, so even an empty list overtakes a read still
  // running.
  const int generation = ++generation_;
  const QString board = notes_.Board();
  if (board.isEmpty() || !notes_.Records()) {
    // An engaged but empty list: Show clears the rows and the problem line at once.
    Show(std::vector<Unit>(), {}, generation);
    return;
  }
  // A connection of the worker's own: a Qt SQL connection serves only the
  // thread that made it.
  const QString location = notes_.RecordsLocation();
  // QPointer lets the queued result be dropped if the controller is gone by the time it arrives.
  QPointer<UnitsController> self(this);
  QThreadPool::globalInstance()->start([self, location, board, generation] {
    QString why;
    std::optional<std::vector<Unit>> units;
    // A failed open leaves units empty with why set, and Show keeps the old rows.
    if (std::shared_ptr<RecordsDatabase> db = RecordsDatabase::Open(location, why))
      units = UnitRecords(db).Units(board, {}, kMostUnits, why);
    // Posting to qApp with a queued connection runs Show on the window thread.
    QMetaObject::invokeMethod(
        qApp,
        [self, units = std::move(units), why, generation]() mutable {
          if (self)
            self->Show(std::move(units), why, generation);
        },
        Qt::QueuedConnection);
  });
}

void UnitsController::Show(std::optional<std::vector<Unit>> units, const QString &why, int generation) {
  if (generation != generation_ || !tab_)
    return; // a newer read is under way
  // What was listed stays while the records cannot be read.
  if (units)
    tab_->Model()->Set(std::move(*units));
  // The problem line shows only when the read failed; a successful read clears it.
  tab_->SetProblem(units ? QString() : QStringLiteral("The units could not be read: ") + why);
  panel_->SetTabTitle(tab_, QStringLiteral("Units (%1)").arg(tab_->Model()->rowCount()));
  emit UnitsShown();
}

bool UnitsController::SaveReport(const QString &serial, const QString &path, QString &why) {
  const std::shared_ptr<RecordsDatabase> db = notes_.Records();
  if (!db) {
    why = notes_.Problem();
    return false;
  }
  const std::optional<UnitRecord> record = UnitRecords(db).Record(notes_.Board(), serial, why);
  if (!record) {
    // No record and no reason means the read worked but found no such serial on this board.
    if (why.isEmpty())
      why = QStringLiteral("there is no unit %1 on this board").arg(serial);
    return false;
  }
  // The path goes through encodeName, which gives the local 8-bit file name that WriteReport takes
  // as a std::string.
  return WriteReport(MakeRepairReport(*record, notes_.FolderShown(), QDateTime::currentDateTime()),
                     QFile::encodeName(path).toStdString(), {}, why);
}

} // namespace kelvo
