// The layout both search dialogs share: a framed block of two hint labels and
// three labelled entry lines, with OK and Cancel to the right. The two dialogs
// differ only in their texts, label places and entry font.
//
// Each line's label says the colour that line marks with, in that colour: on
// a black ground, as the board shows it, so that yellow and white can be
// read, with a swatch of the mark (a pin's ring) beside it.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <array>

class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace kelvo {

struct SearchDialogLayout {
  const char *objectName;
  const char *caption;
  const char *prompt; // what to type
  const char *sample; // an example
  std::array<const char *, 3> entryLabels;
  std::array<QColor, 3> markColors; // what lines 1, 2 and 3 mark with
  std::array<int, 3> entryLabelTops;
  bool boldEntries;
};

class SearchDialog : public QDialog {
  Q_OBJECT

public:
  static constexpr int kClientWidth = 384;
  static constexpr int kClientHeight = 179;

  // Empties entry lines 1, 2 and 3 in this order. Runs each time the dialog
  // is shown, so no list is left over from the last search.
  void ClearEntries();

  // The text of entry line 1, 2 or 3; an empty string for any other line.
  QString Text(int line) const;

protected:
  SearchDialog(const SearchDialogLayout &layout, QWidget *parent);
  void showEvent(QShowEvent *event) override;

private:
  QLabel *MakeLabel(const QString &name, const char *text, int top, const QColor &color, const QFont &font);
  void MakeSwatch(const QString &name, const QLabel *label, const QColor &color);
  QLineEdit *MakeEntry(const QString &name, int top, const QFont &font);
  QPushButton *MakeButton(const QString &name, const QString &text, int top, const QFont &font);

  QFrame *frame_ = nullptr;
  std::array<QLineEdit *, 3> entries_{};
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;
};

} // namespace kelvo
