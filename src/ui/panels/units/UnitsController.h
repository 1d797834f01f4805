// The units of the board's design in the lists panel, read from the records
// the notes controller opened (one database for notes and units). The list
// is read on a worker thread, over a connection of its own, so a shop's
// hundred thousand units never hold the window up; a newer read drops an
// older one's result. It is read again whenever the notes are (a board
// loaded, F5, another station's change found by the poll).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "notes/UnitRecords.h"
#include "paper/UnitReport.h"
#include "ui/commands/Guard.h"

class QWidget;

namespace kelvo {

class ListsPanel;
class NotesController;
class UnitsTab;

// The report of a unit's record: every row with its state, note, who, where
// and when; `folder` is where the board was loaded from.
RepairReport MakeRepairReport(const UnitRecord &record, const QString &folder, const QDateTime &made);
// A row's item as people read it: "part R11", "pin U4.16", "net GND".
QString UnitItemText(const UnitItem &item);

class UnitsController : public QObject {
  Q_OBJECT

public:
  // Where a report goes; empty for none. Tests answer it themselves.
  using SavePath = std::function<QString(const QString &suggested)>;

  UnitsController(NotesController &notes, QWidget *window, CommandGuard guard);

  void AddTab(ListsPanel &panel);
  UnitsTab *Tab() const { return tab_; }
  void SetSavePath(SavePath ask) { ask_ = std::move(ask); }

  // Reads the list of units again, off the window thread.
  void Reload();
  // Writes the report of unit `serial` to `path` (PDF or CSV by its
  // extension); false, with the reason.
  bool SaveReport(const QString &serial, const QString &path, QString &why);

signals:
  // A unit chosen in the list: its checklist belongs in the find panel.
  void UnitChosen(std::string serial);
  // A list read has arrived (for tests and the tab's title).
  void UnitsShown();

private:
  void Show(std::optional<std::vector<Unit>> units, const QString &why, int generation);

  NotesController &notes_;
  QWidget *window_;
  CommandGuard guard_;
  SavePath ask_;
  ListsPanel *panel_ = nullptr;
  UnitsTab *tab_ = nullptr;
  int generation_ = 0;
};

} // namespace kelvo
