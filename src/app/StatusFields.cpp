/*
 * Builds the bottom bar of six fixed-width labels and one message label, and lays them out in
 * Place. Passing and lasting messages share that one label: ShowMessage shows its text and starts
 * a single-shot timer, and the timer's timeout calls Hide. Hide puts the lasting text back when
 * there is one. Show and Hide both call Place again with the current geometry, so the last field
 * narrows while a message shows and widens again once it goes.
 */
#include "app/StatusFields.h"

#include <QLabel>
#include <QTimer>

#include "ui/dialogs/MessageBoxes.h"

namespace kelvo {

namespace {

// Widths in pixels, in the same order as kFieldTexts and kFieldNames; each label is drawn 2 pixels
// narrower to leave a gap. The last width is only a minimum.
constexpr std::array<int, 6> kFieldWidths = {100, 80, 260, 150, 100, 50};
constexpr std::array<const char *, 6> kFieldTexts = {"Part:", "Pin:", "Net:", "Probe:", "T/B:", "Rotation:"};
constexpr std::array<const char *, 6> kFieldNames = {"partField",  "pinField",  "netField",
                                                     "probeField", "sideField", "rotationField"};

} // namespace

StatusFields::StatusFields(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("statusBar"));
  setAutoFillBackground(true);
  setAttribute(Qt::WA_NoMousePropagation);
  QFont barFont(QStringLiteral("Arial"));
  barFont.setPixelSize(11);
  setFont(barFont);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto *l = new QLabel(QString::fromLatin1(kFieldTexts[i]), this);
    l->setObjectName(QString::fromLatin1(kFieldNames[i]));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Part and net names come from the files: never markup.
    l->setTextFormat(Qt::PlainText);
    l->setIndent(2);
    fields_[i] = l;
  }
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("messageField"));
  message_->setTextFormat(Qt::PlainText);
  message_->setIndent(2);
  message_->hide();
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &StatusFields::Hide);
}

void StatusFields::ShowMessage(const QString &text, int milliseconds) {
  Show(text);
  timer_->start(milliseconds);
}

void StatusFields::Show(const QString &text) {
  message_->setText(text);
  message_->setToolTip(PlainToolTip(text));
  message_->show();
  Place(geometry());
}

void StatusFields::SetLasting(const QString &text) {
  lasting_ = text;
  if (timer_->isActive())
    return; // shown when the passing message goes
  if (lasting_.isEmpty())
    Hide();
  else
    Show(lasting_);
}

// Empty while the message label is hidden, even though the label may still hold the text of a
// message that has gone.
QString StatusFields::Message() const { return message_->isVisible() ? message_->text() : QString(); }

// Runs when the passing message's timer ends. A lasting text set meanwhile takes its place; only
// when there is none is the label hidden and the last field widened.
void StatusFields::Hide() {
  if (!lasting_.isEmpty())
    return Show(lasting_);
  message_->hide();
  Place(geometry());
}

QString StatusFields::Text(int field) const { return fields_.at(static_cast<std::size_t>(field))->text(); }

void StatusFields::Place(const QRect &where) {
  setGeometry(where);
  const int w = where.width();
  int x = 0;
  // Room for "Rotation: 270" whatever stands right of it.
  constexpr int kTurnRoom = 90;
  const bool message = message_ && !message_->isHidden();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // The last field runs on to the right edge so "Rotation: 270" stays readable.
    const int fw = i + 1 < fields_.size() ? kFieldWidths[i] : message ? kTurnRoom : std::max(kFieldWidths[i], w - x);
    fields_[i]->setGeometry(x, 2, fw - 2, kHeight - 2);
    // For example, in a bar 1000 wide the first five fields take 100+80+260+150+100 = 690. The
    // sixth then gets 310 without a message, or 90 with one, which leaves the message 220 from x =
    // 780.
    x += i + 1 < fields_.size() ? kFieldWidths[i] : fw;
  }
  if (message)
    message_->setGeometry(x, 2, std::max(0, w - x), kHeight - 2);
}

} // namespace kelvo
