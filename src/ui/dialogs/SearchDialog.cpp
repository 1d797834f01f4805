#include "ui/dialogs/SearchDialog.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <limits>

namespace kelvo {

SearchDialog::SearchDialog(const SearchDialogLayout &layout, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QLatin1String(layout.objectName));
  setWindowTitle(QLatin1String(layout.caption));
  // The size is fixed, with the fixed-size hint among the window flags, so the absolute
  // coordinates below never have to stretch.
  setFixedSize(kClientWidth, kClientHeight);

  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(240, 240, 240)); // button face
  face.setColor(QPalette::Button, QColor(240, 240, 240));
  setPalette(face);
  setAutoFillBackground(true);

  QFont regular(QStringLiteral("Arial"));
  regular.setPixelSize(13);
  QFont bold(regular);
  bold.setBold(true);
  setFont(regular);

  // Created first so that it lies beneath the labels and entry lines.
  frame_ = new QFrame(this);
  frame_->setObjectName(QStringLiteral("frame"));
  frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
  // The frame spans x 8 to 289, left of the buttons at x 300, and holds the entries that end at x
  // 273.
  frame_->setGeometry(8, 8, 281, 161);

  const QColor windowText(0, 0, 0);
  MakeLabel(QStringLiteral("promptLabel"), layout.prompt, 24, windowText, bold);
  MakeLabel(QStringLiteral("sampleLabel"), layout.sample, 48, windowText, bold);
  // Index i of each layout array matches entries_[i], and the object names count from 1:
  // entryLabel1 to entryLabel3.
  for (std::size_t i = 0; i < 3; ++i) {
    QLabel *label = MakeLabel(QStringLiteral("entryLabel%1").arg(i + 1), layout.entryLabels[i],
                              layout.entryLabelTops[i], layout.markColors[i], bold);
    // On black, as the marks are seen on the board.
    QPalette ground = label->palette();
    ground.setColor(QPalette::Window, Qt::black);
    label->setPalette(ground);
    label->setAutoFillBackground(true);
    // MakeLabel has already called adjustSize, so the label's width is final when the swatch is
    // placed beside it.
    MakeSwatch(QStringLiteral("entrySwatch%1").arg(i + 1), label, layout.markColors[i]);
  }

  const QFont &entryFont = layout.boldEntries ? bold : regular;
  for (std::size_t i = 0; i < 3; ++i)
    entries_[i] = MakeEntry(QStringLiteral("entry%1").arg(i + 1), 72 + 32 * static_cast<int>(i), entryFont);

  okButton_ = MakeButton(QStringLiteral("okButton"), QStringLiteral("OK"), 8, regular);
  cancelButton_ = MakeButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), 38, regular);
  // Enter in any control, Cancel included, presses OK; Esc and the title
  // bar's close button reject through QDialog itself.
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(okButton_, cancelButton_);
  setTabOrder(cancelButton_, entries_[0]);
  setTabOrder(entries_[0], entries_[1]);
  setTabOrder(entries_[1], entries_[2]);
}

void SearchDialog::ClearEntries() {
  for (QLineEdit *entry : entries_)
    entry->setText(QString());
}

QString SearchDialog::Text(int line) const {
  // Lines count from 1. Any number outside 1 to 3 gives an empty string instead of reading past
  // the array.
  if (line < 1 || line > 3)
    return QString();
  return entries_[static_cast<std::size_t>(line - 1)]->text();
}

void SearchDialog::showEvent(QShowEvent *event) {
  // Only a show the program asks for clears and re-centres. A spontaneous one sent by the window
  // system keeps what was typed and where the window stands.
  if (!event->spontaneous()) {
    ClearEntries();
    // Falls back to the primary screen. If there is no screen at all, the dialog stays where it
    // is.
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      // frameGeometry includes the title bar, so the whole window is centred, not just its client
      // area.
      frame.moveCenter(screen->geometry().center());
      move(frame.topLeft());
    }
    entries_[0]->setFocus(Qt::OtherFocusReason);
  }
  QDialog::showEvent(event);
}

QLabel *SearchDialog::MakeLabel(const QString &name, const char *text, int top, const QColor &color,
                                const QFont &font) {
  auto *label = new QLabel(QLatin1String(text), this);
  label->setObjectName(name);
  label->setFont(font);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
  label->move(24, top);
  label->adjustSize();
  return label;
}

// A pin's marker ringed in the mark's colour on black, right of the label.
void SearchDialog::MakeSwatch(const QString &name, const QLabel *label, const QColor &color) {
  constexpr int kSide = 14;
  QPixmap mark(kSide, kSide);
  mark.fill(Qt::black);
  QPainter p(&mark);
  p.setPen(QPen(color, 2));
  // A 2-pixel pen on the 7-pixel box at 3,3 keeps the ring inside the 14-pixel square with black
  // around it.
  p.drawEllipse(QRect(3, 3, kSide - 7, kSide - 7));
  p.end();
  auto *swatch = new QLabel(this);
  swatch->setObjectName(name);
  swatch->setPixmap(mark);
  swatch->setFixedSize(kSide, kSide);
  // The swatch sits 3 pixels past the label's right edge, with its centre level with the label's
  // centre.
  swatch->move(label->geometry().right() + 3, label->geometry().center().y() - kSide / 2);
}

QLineEdit *SearchDialog::MakeEntry(const QString &name, int top, const QFont &font) {
  auto *edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setFont(font);
  edit->setMaxLength(std::numeric_limits<int>::max()); // a list may be as long as the user likes
  edit->setGeometry(104, top, 169, 24);
  return edit;
}

QPushButton *SearchDialog::MakeButton(const QString &name, const QString &text, int top, const QFont &font) {
  auto *button = new QPushButton(text, this);
  button->setObjectName(name);
  button->setFont(font);
  // With auto-default off, a focused button never takes the default role from OK.
  button->setAutoDefault(false);
  button->setGeometry(300, top, 75, 25);
  return button;
}

} // namespace kelvo
