// The Notes tab of the lists panel: the board's notes, newest first, with
// their item, state, text, time and author; the panel's filter narrows them
// (item or text, without regard to case). A row clicked, or Enter on it, goes
// to its item; Export CSV writes them to a file; F5 reads them again.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "notes/NotesStore.h"

class QLabel;
class QTableView;

namespace kelvo {

// How many characters of a note a line shows: a list's row, a tooltip's line.
inline constexpr int kNoteLineLength = 200;

// The start of a note as lists and tooltips show it: at most `lines` lines
// and `chars` characters, with an ellipsis when there is more. A note may
// be megabytes long; laid out whole, it would hold the window up for seconds.
QString NoteExcerpt(const QString &text, int lines, int chars);

class NotesModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void Set(const std::vector<Note> &notes);
  void SetFilter(const QString &filter);
  const Note *Row(int row) const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  void Refilter();

  std::vector<Note> notes_;
  std::vector<std::size_t> shown_;
  QString filter_;
};

class NotesTab : public QWidget {
  Q_OBJECT

public:
  explicit NotesTab(QWidget *parent = nullptr);

  NotesModel *Model() const { return model_; }
  QTableView *View() const { return view_; }
  // What stops notes from being kept, shown above the list; empty hides it.
  void SetProblem(const QString &problem);

signals:
  void Chosen(const Note &note);
  void ExportRequested();
  void RefreshRequested();

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  QLabel *problem_ = nullptr;
  QTableView *view_ = nullptr;
  NotesModel *model_ = nullptr;
};

} // namespace kelvo
