// The list of commands (F1): every command with its keys and mouse actions,
// one row each, in a small tool window beside the board. A row that is a
// command runs when it is double-clicked or Enter is pressed on it; the
// entry above the list narrows it to the rows that hold what is typed. Rows
// of the mouse only tell.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kelvo {

struct HelpEntry {
  QString command; // "Zoom in"
  QString keys;    // "I, +, wheel away from you"
  // What the row runs; empty for a row that only tells.
  std::function<void()> run;
  // Whether it can run now (a view command needs a board); empty: always.
  std::function<bool()> available;
};

class Commands;

// Every row of the command table, each running its command where it runs one.
std::vector<HelpEntry> CommandEntries(Commands &commands);

class HelpWindow : public QWidget {
  Q_OBJECT

public:
  explicit HelpWindow(std::vector<HelpEntry> entries, QWidget *parent = nullptr);

  // Rows shown after the filter, top to bottom, by their command's text.
  QStringList ShownCommands() const;
  void SetFilter(const QString &text);
  // Runs the row with the command's text, as a double-click does; false
  // when there is none, it only tells, or it cannot run now.
  bool Run(const QString &command);
  // Greys the rows that cannot run now; called as the board comes and goes.
  void Refresh();

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void RunRow(int row);
  bool Runnable(const HelpEntry &entry) const;

  std::vector<HelpEntry> entries_;
  QLineEdit *filter_ = nullptr;
  QTableWidget *table_ = nullptr;
};

} // namespace kelvo
