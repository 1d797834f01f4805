// The find controller's side of the unit on the bench: the unit set from
// the panel's Unit field (or the Units tab), each pasted log added to its
// record once, the rows' states chosen in the panel and saved, a conflict
// with another station answered, the finished rows' badges ticked.
#include <QMessageBox>
#include <QPushButton>

#include "platform/AppInfo.h"
#include "platform/EightBitText.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/panels/find/ChecklistBar.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/UnitChecklist.h"

namespace kelvo {

void FindController::SetRecords(std::function<std::shared_ptr<RecordsDatabase>()> database,
                                std::function<QString()> board) {
  delete checklist_;
  checklist_ = new UnitChecklist(std::move(database), std::move(board), this);
}

QString FindController::UnitSerial() const { return checklist_ ? checklist_->Serial() : QString(); }

void FindController::OpenUnit(const std::string &serial) {
  if (!checklist_)
    return;
  OpenFind(false);
  const QString unit = Latin1(serial);
  QString why;
  checklist_->SetUnit(unit, why);
  // Its last log back in the entry, as a log already kept: not a new test.
  if (const UnitRecord *record = checklist_->Record(); record && !record->tests.empty())
    panel_->SetText(record->tests.back().log);
  logPending_ = false;
  panel_->SetUnit(unit);
  panel_->Checklist().SetProblem(why.isEmpty() ? QString()
                                               : QStringLiteral("The unit's record cannot be read: ") + why);
  ShowUnit();
  emit UnitChanged(checklist_->Serial());
}

void FindController::SetUnit(const QString &serial) {
  if (!checklist_ || serial.trimmed() == checklist_->Serial())
    return;
  QString why;
  checklist_->SetUnit(serial, why);
  panel_->Checklist().SetProblem(why.isEmpty() ? QString()
                                               : QStringLiteral("The unit's record cannot be read: ") + why);
  // A log pasted before its unit was named is that unit's test.
  TakeUnitTest();
  ShowUnit();
  emit UnitChanged(checklist_->Serial());
}

// One test a pasted log, once its reading and its unit are both there.
void FindController::TakeUnitTest() {
  if (!checklist_ || !logPending_ || checklist_->Serial().isEmpty() || !session_.ResultIsOfText() ||
      session_.Matching())
    return;
  logPending_ = false;
  QString why;
  if (!checklist_->AddTest(session_.Result(), panel_->Text(), why) && !why.isEmpty())
    panel_->Checklist().SetProblem(QStringLiteral("The log could not be added to the unit's record: ") + why);
  ShowUnit();
}

void FindController::ShowUnit() {
  if (!panel_)
    return;
  if (!checklist_ || checklist_->Serial().isEmpty()) {
    panel_->SetUnitRows({}, QString());
  } else {
    const QString progress = checklist_->Record()
                                 ? QStringLiteral("%1 of %2 done").arg(checklist_->Done()).arg(checklist_->Total())
                                 : QStringLiteral("no log kept yet");
    panel_->SetUnitRows(
        [this](int row) -> const UnitRow * {
          if (!checklist_ || row < 0 || row >= session_.Rows() || !session_.ResultIsCurrent())
            return nullptr;
          return checklist_->RowFor(session_.Result().rows[static_cast<std::size_t>(row)]);
        },
        progress);
  }
  TakeFound();
}

void FindController::ChooseRowState(int row, RowState state, const QString &note) {
  if (!checklist_ || row < 0 || row >= session_.Rows() || !session_.ResultIsCurrent())
    return;
  const FindRow &found = session_.Result().rows[static_cast<std::size_t>(row)];
  RowResult r = checklist_->SetRow(found, state, note);
  if (r.status == SaveResult::Status::Conflict && r.theirs) {
    const bool overwrite = askOverwrite_ ? askOverwrite_(*r.theirs) : [&] {
      PlainMessageBox box(
          QMessageBox::Question, ApplicationTitle(),
          QStringLiteral("Another station changed this row (now %1, by %2 at %3).\n\nKeep their "
                         "change, or write yours (%4) over it?")
              .arg(RowStateName(r.theirs->state), r.theirs->technician, r.theirs->station, RowStateName(state)),
          QMessageBox::NoButton, panel_);
      QPushButton *mine = box.addButton(QStringLiteral("Write mine"), QMessageBox::AcceptRole);
      box.addButton(QStringLiteral("Keep theirs"), QMessageBox::RejectRole);
      box.exec();
      return box.clickedButton() == mine;
    }();
    // The record holds theirs now, with its version: mine goes over it.
    if (overwrite)
      r = checklist_->SetRow(found, state, note);
  }
  panel_->Checklist().SetProblem(r.status == SaveResult::Status::Failed
                                     ? QStringLiteral("Not saved: ") + r.why +
                                           QStringLiteral(". What you typed is kept.")
                                     : QString());
  // A failed save keeps the typed note in the field: only a saved or
  // conflicting row is shown anew.
  if (r.status != SaveResult::Status::Failed)
    ShowUnit();
}

} // namespace kelvo
