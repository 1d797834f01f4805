/*
 * Lays a black panel over the board canvas, as the canvas's child, with fixed text on what a board
 * folder holds and how to open one, plus a list of recent boards. It is built hidden and sized to
 * the canvas, and an event filter on the canvas keeps it covering the canvas after each resize.
 * ShowGuide(true) asks the recent_ callback for folders, fills the buttons, and raises the panel
 * before showing it. The recent buttons are made only as needed and reused by index, and a click
 * hands that index's current folder to open_.
 */
#include "ui/canvas/BoardGuide.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "board/BoardFiles.h"
#include "platform/Folders.h"
#include "ui/dialogs/MessageBoxes.h"

namespace kelvo {

namespace {

const QColor kTextColor(200, 200, 200);
// Used as the button text colour, so the recent boards read as links on the black background.
const QColor kLinkColor(128, 192, 255);

// Plain text format makes folder names containing markup characters show literally.
QLabel *PlainLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

} // namespace

BoardGuide::BoardGuide(QWidget *canvas, RecentFolders recent, OpenFolder open)
    : QWidget(canvas), recent_(std::move(recent)), open_(std::move(open)) {
  setObjectName(QStringLiteral("boardGuide"));
  setFocusPolicy(Qt::NoFocus);
  // The board area's black, and nothing under the guide takes the pointer.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, kTextColor);
  palette.setColor(QPalette::ButtonText, kLinkColor);
  palette.setColor(QPalette::Button, Qt::black);
  setPalette(palette);
  // Mouse events stop here and never reach the canvas's pointer handling underneath.
  setAttribute(Qt::WA_NoMousePropagation);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(40, 32, 40, 32);
  layout->setSpacing(10);
  QLabel *title = PlainLabel(QStringLiteral("No board is shown."), this);
  title->setObjectName(QStringLiteral("guideTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  // Built from the BoardFiles names, so the text lists the same file names the loader uses.
  const QString files = QString::fromLatin1(kInfoFile) + QStringLiteral(", ") + QString::fromLatin1(kNailsFile) +
                        QStringLiteral(", ") + QString::fromLatin1(kPinsFile) + QStringLiteral(", ") +
                        QString::fromLatin1(kPartsFile) + QStringLiteral(" and ") + QString::fromLatin1(kOutlineFile);
  QLabel *what = PlainLabel(QStringLiteral("A board folder holds five files: ") + files + QLatin1Char('.'), this);
  what->setObjectName(QStringLiteral("guideFiles"));
  layout->addWidget(what);
  QLabel *how = PlainLabel(QStringLiteral("Drop a folder here, press L (Load) or Ctrl+O (Open a board folder).\n"
                                          "F1 lists every command."),
                           this);
  how->setObjectName(QStringLiteral("guideWays"));
  layout->addWidget(how);
  layout->addSpacing(12);
  layout->addWidget(PlainLabel(QStringLiteral("Recent boards:"), this));
  // Becomes owned through addLayout further down, and holds the "None yet" label followed by the
  // buttons.
  recentList_ = new QVBoxLayout;
  recentList_->setSpacing(2);
  noRecent_ = PlainLabel(QStringLiteral("None yet: a board that loads is listed here."), this);
  noRecent_->setObjectName(QStringLiteral("noRecentBoard"));
  recentList_->addWidget(noRecent_);
  layout->addLayout(recentList_);
  layout->addStretch(1);

  // This sets only the starting size; the filter installed next follows later canvas resizes.
  setGeometry(canvas->rect());
  canvas->installEventFilter(this);
  hide();
}

void BoardGuide::ShowGuide(bool shown) {
  if (shown) {
    FillRecent();
    // Raising keeps the guide above canvas children created after it.
    raise();
  }
  setVisible(shown);
}

void BoardGuide::FillRecent() {
  // Without a callback the list is empty and only the "None yet" label shows.
  folders_ = recent_ ? recent_() : std::vector<std::string>();
  noRecent_->setVisible(folders_.empty());
  // Buttons are never deleted; the loop only adds the ones missing, and the surplus is hidden
  // below.
  while (buttons_.size() < folders_.size()) {
    auto *b = new QToolButton(this);
    b->setObjectName(QStringLiteral("recentBoard"));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The main window keeps the keyboard.
    b->setFocusPolicy(Qt::NoFocus);
    const std::size_t i = buttons_.size();
    // The lambda captures the index, not the path, so a reused button opens whatever folder holds
    // that index now. The bounds check covers a list that has since become shorter.
    connect(b, &QToolButton::clicked, this, [this, i] {
      if (i >= folders_.size() || !open_)
        return;
      const std::string folder = folders_[i]; // the load may fill the list again
      open_(folder);
    });
    recentList_->addWidget(b, 0, Qt::AlignLeft);
    buttons_.push_back(b);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    QToolButton *b = buttons_[i];
    if (i >= folders_.size()) {
      b->hide();
      continue;
    }
    // The button shows an elided single line, while the tooltip carries the full path.
    const QString path = OneLine(FolderPath(folders_[i]));
    // A button reads "&" as its mnemonic: doubled, it shows as itself.
    b->setText(QString(ElidedPath(path)).replace(QLatin1Char('&'), QStringLiteral("&&")));
    b->setToolTip(PlainToolTip(path));
    b->show();
  }
}

bool BoardGuide::eventFilter(QObject *watched, QEvent *e) {
  // Only resizes of the parent canvas are followed; every event still goes on to the base filter.
  if (watched == parent() && e->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, e);
}

void BoardGuide::wheelEvent(QWheelEvent *e) {
  e->accept(); // no board to zoom
}

} // namespace kelvo
