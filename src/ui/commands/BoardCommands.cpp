#include "ui/commands/BoardCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/AppInfo.h"
#include "platform/UserSettings.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/SearchDialog.h"
#include "view/Drawing.h"
#include "view/Pointer.h"
#include "view/Transforms.h"

namespace kelvo {

namespace {

// Entry lines hold 8-bit text, as the names in the data files do.
std::string ToBytes(const QString &s) { return s.toLatin1().toStdString(); }

} // namespace

BoardCommands::BoardCommands(BoardState &state, BoardCanvas &canvas, Commands &commands, QWidget *window)
    : state_(state), canvas_(canvas), commands_(commands), window_(window) {}

void BoardCommands::SetSearchDialogs(SearchDialog *probeSearch, SearchDialog *componentSearch) {
  probeDialog_ = probeSearch;
  componentDialog_ = componentSearch;
}

void BoardCommands::BindAll() {
  using C = CommandId;
  commands_.Bind(C::Redraw, [this] { Redraw(); });
  commands_.Bind(C::PanLeft, [this] { Then(&ShiftLeft); });
  commands_.Bind(C::PanRight, [this] { Then(&ShiftRight); });
  commands_.Bind(C::PanUp, [this] { Then(&ShiftUp); });
  commands_.Bind(C::PanDown, [this] { Then(&ShiftDown); });
  commands_.Bind(C::ZoomIn, [this] { Then(&kelvo::ZoomIn); });
  commands_.Bind(C::ZoomOut, [this] { Then(&kelvo::ZoomOut); });
  commands_.Bind(C::Turn, [this] { Then(&kelvo::Turn); });
  commands_.Bind(C::Flip, [this] { Then(&kelvo::Flip); });
  commands_.Bind(C::HomeView, [this] { Then(&kelvo::HomeView); });
  // The key table's B and T: the flip from the other side shows that side.
  commands_.Bind(C::ShowBottom, [this] {
    state_.CurSide = kTop;
    Then(&kelvo::Flip);
  });
  commands_.Bind(C::ShowTop, [this] {
    state_.CurSide = kBottom;
    Then(&kelvo::Flip);
  });
  commands_.Bind(C::ProbeSearch, [this] { RunSearch(probeDialog_, &MarkProbes); });
  commands_.Bind(C::ComponentSearch, [this] { RunSearch(componentDialog_, &MarkComponentPins); });
  commands_.Bind(C::Version, [this] { ShowVersion(); });
  commands_.Bind(C::Exit, [this] { AskExit(); });
  commands_.Bind(C::Names, [this] { ToggleNames(); });
  commands_.Bind(C::Copy, [this] { CopyPick(); });
}

void BoardCommands::Then(void (*change)(BoardState &)) {
  change(state_);
  Redraw();
}

void BoardCommands::Redraw() {
  // The pass of ClearInfoAndDraw, through the view: one side alone (seen
  // from below if so chosen) or both panes.
  ClearInfo(state_, canvas_.Surface());
  canvas_.View().Draw(false);
}

void BoardCommands::RunSearch(SearchDialog *dialog, MarkLine mark) {
  if (dialog && dialog->exec() == QDialog::Accepted) {
    const std::array<std::string, 3> lines = {ToBytes(dialog->Text(1)), ToBytes(dialog->Text(2)),
                                              ToBytes(dialog->Text(3))};
    if (const std::optional<std::string> error = RunHighlightSearch(state_, lines, mark, [this] { Redraw(); })) {
      // The marks made before the bad item stay, and may have moved the view
      // to the other side: draw them once the box is closed, so that the
      // picture, the side field and what a click finds agree.
      canvas_.View().Flush();
      ShowErrorBox(window_, QString::fromLatin1(error->data(), static_cast<qsizetype>(error->size())));
    }
  }
  Redraw();
}

void BoardCommands::ToggleNames() {
  state_.ShowNames = !state_.ShowNames;
  settings::SetShowNames(state_.ShowNames);
  if (commands_.BoardShown())
    canvas_.View().Draw(true);
}

void BoardCommands::CopyPick() {
  const std::optional<ItemRef> picked = PickedItem(state_);
  if (!picked)
    return;
  const std::string line = DescribeItem(state_, *picked);
  QGuiApplication::clipboard()->setText(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

void BoardCommands::ShowVersion() {
  PlainMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Version:1.1.4.1"), QMessageBox::Ok,
                      window_);
  box.exec();
  if (commands_.Enabled(CommandId::Redraw))
    Redraw();
}

void BoardCommands::AskExit() {
  PlainMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Exit now?"),
                      QMessageBox::Yes | QMessageBox::No, window_);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  box.exec();
  if (box.clickedButton() == box.button(QMessageBox::Yes)) {
    window_->close();
    return;
  }
  if (commands_.Enabled(CommandId::Redraw))
    Redraw();
}

} // namespace kelvo
