// The status bar along the bottom of the main window: six fields that the
// drawing pass and the pick write ("Part:", "Pin:", "Net:", "Probe:", "T/B:",
// "Rotation:"), each a label of fixed width; the last runs on to the right
// edge, unless a passing message stands there. Texts from the files are
// shown as plain text.
#pragma once

#include <QFrame>
#include <array>

class QLabel;
class QTimer;

namespace kelvo {

class StatusFields : public QFrame {
  Q_OBJECT

public:
  static constexpr int kHeight = 21;

  explicit StatusFields(QWidget *parent);

  // Puts the bar at `where` and lays out its fields.
  void Place(const QRect &where);

  const std::array<QLabel *, 6> &Fields() const { return fields_; }
  QString Text(int field) const;

  // A passing message (a picture saved, with its path) right of the six
  // fields for a few seconds; the turn field keeps room for its text.
  void ShowMessage(const QString &text, int milliseconds = 8000);
  QString Message() const;
  // A lasting state (the records server gone) in the same place: it stays
  // until set empty, and shows again when a passing message has gone.
  void SetLasting(const QString &text);

private:
  void Hide();
  void Show(const QString &text);

  std::array<QLabel *, 6> fields_{};
  QLabel *message_ = nullptr;
  QTimer *timer_ = nullptr;
  QString lasting_;
};

} // namespace kelvo
