#include "ui/FindWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextBlock>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvo {

namespace {

// Names in the files are 8-bit characters, shown as Latin-1; typed text goes
// back the same way. A character Latin-1 lacks becomes SUB, which no name of
// a well-formed board holds.
std::string EntryBytes(const QString &text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text)
    bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\x1A');
  return bytes;
}

QString Shown(const std::string &bytes) {
  constexpr std::size_t kLongest = 80; // a word of megabytes stays one row
  if (bytes.size() <= kLongest)
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromLatin1(bytes.data(), kLongest) + QChar(0x2026);
}

// The length of the longest line of `text`.
qsizetype LongestLine(QStringView text) {
  qsizetype longest = 0;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
      end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

// `text` with every line longer than kLongestShownLine cut to its start and
// an ellipsis.
QString ShortenLongLines(const QString &text) {
  constexpr qsizetype kKept = 200; // of a line that is cut
  QString shown;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
      end = text.size();
    const QStringView line = QStringView(text).mid(start, end - start);
    if (line.size() <= kLongestShownLine) {
      shown += line;
    } else {
      // Not between the two halves of a character beyond 16 bits.
      const qsizetype kept = line[kKept - 1].isHighSurrogate() ? kKept - 1 : kKept;
      shown += line.left(kept);
      shown += QChar(0x2026);
    }
    if (end < text.size())
      shown += QLatin1Char('\n');
    start = end + 1;
  }
  return shown;
}

} // namespace

bool FindEntry::canInsertFromMimeData(const QMimeData *source) const { return source && source->hasText(); }

// Qt's own handler looks at the first of the data's formats without asking
// whether there is one, and the X selection, when nobody owns it, comes as
// data without any: a middle click with nothing selected anywhere crashed the
// program. Only plain text is taken here, and none is no paste.
void FindEntry::insertFromMimeData(const QMimeData *source) {
  if (!source || isReadOnly() || !source->hasText())
    return;
  const QString text = source->text();
  if (text.isEmpty())
    return;
  if (paste_)
    paste_(text);
  else
    insertPlainText(text);
}

void FindResultsModel::Set(std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result) {
  beginResetModel();
  index_ = std::move(index);
  result_ = std::move(result);
  endResetModel();
}

int FindResultsModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || !result_)
    return 0;
  return static_cast<int>(result_->rows.size()) + (result_->otherWords > 0 ? 1 : 0);
}

int FindResultsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant FindResultsModel::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !result_)
    return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= result_->rows.size()) {
    if (index.column() != 0)
      return {};
    const std::size_t n = result_->otherWords;
    return QStringLiteral("%1 other word%2").arg(n).arg(n == 1 ? "" : "s");
  }
  const FindRow &r = result_->rows[row];
  switch (index.column()) {
  case 0:
    return Shown(r.written);
  case 1:
    return QString::fromLatin1(KindName(r.kind));
  default:
    return index_ ? Shown(index_->Summary(r.found)) : QString();
  }
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return {};
  static const char *const kTitles[] = {"Item", "Kind", "Found"};
  return section >= 0 && section < 3 ? QString::fromLatin1(kTitles[section]) : QVariant();
}

FindWindow::FindWindow(QWidget *parent) : QWidget(parent, Qt::Tool), result_(std::make_shared<const FindResult>()) {
  setObjectName(QStringLiteral("findWindow"));
  setWindowTitle(QStringLiteral("Find"));
  resize(420, 460);

  auto *prompt = new QLabel(QStringLiteral("Parts, pins, nets or probes, one or many, or a whole report:"), this);
  prompt->setWordWrap(true);

  entry_ = new FindEntry(this);
  entry_->setObjectName(QStringLiteral("findEntry"));
  entry_->setPlaceholderText(QStringLiteral("U9  U9.42  GND  #163"));
  entry_->setTabChangesFocus(true);
  entry_->setMaximumHeight(110);
  entry_->SetPaste([this](const QString &text) { Paste(text); });

  shortenedNote_ = new QLabel(
      QStringLiteral("Lines too long to show are cut short (\u2026); all of the text is matched. Clear to type anew."),
      this);
  shortenedNote_->setObjectName(QStringLiteral("shortenedNote"));
  shortenedNote_->setTextFormat(Qt::PlainText);
  shortenedNote_->setWordWrap(true);
  shortenedNote_->hide();

  model_ = new FindResultsModel(this);
  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("findResults"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  // Rows of one height, so that a list of a hundred thousand stays quick.
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setColumnWidth(0, 110);
  list_->setColumnWidth(1, 50);

  trace_ = new QLabel(this);
  trace_->setObjectName(QStringLiteral("traceLine"));
  trace_->setTextFormat(Qt::PlainText);
  trace_->hide();

  show_ = new QPushButton(QStringLiteral("&Show"), this);
  show_->setObjectName(QStringLiteral("showButton"));
  show_->setToolTip(QStringLiteral("Show the side with most of it and fit the view to it (Ctrl+Enter)"));
  clear_ = new QPushButton(QStringLiteral("C&lear"), this);
  clear_->setObjectName(QStringLiteral("clearButton"));

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(show_);
  buttons->addWidget(clear_);
  buttons->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(entry_);
  layout->addWidget(shortenedNote_);
  layout->addWidget(list_, 1);
  layout->addWidget(trace_);
  layout->addLayout(buttons);

  for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    auto *shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, &FindWindow::ShowRequested);
  }
  connect(show_, &QPushButton::clicked, this, &FindWindow::ShowRequested);
  connect(clear_, &QPushButton::clicked, this, [this] {
    SetText(QString());
    SetTraceLine(QString());
    emit Cleared();
  });
  connect(entry_, &QPlainTextEdit::textChanged, this, &FindWindow::MatchSoon);
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex &index) {
    if (index.row() < static_cast<int>(result_->rows.size()))
      emit RowChosen(index.row());
  });
  connect(list_, &QTableView::activated, this, [this](const QModelIndex &index) {
    if (index.row() < static_cast<int>(result_->rows.size()))
      emit RowChosen(index.row());
  });
}

FindWindow::~FindWindow() = default;

void FindWindow::SetIndex(std::shared_ptr<const FindIndex> index) {
  index_ = std::move(index);
  // What was found names slots of the board that went: it goes with it, now,
  // not when the new board's match comes back.
  result_ = std::make_shared<const FindResult>();
  resultIndex_.reset();
  model_->Set(nullptr, result_);
  MatchSoon();
}

void FindWindow::SetText(const QString &text) {
  const bool shortened = LongestLine(text) > kLongestShownLine;
  full_ = shortened ? text : QString();
  entry_->setReadOnly(shortened);
  shortenedNote_->setVisible(shortened);
  {
    // One match for the new text, started below.
    const QSignalBlocker quiet(entry_);
    entry_->setPlainText(shortened ? ShortenLongLines(text) : text);
  }
  MatchSoon();
}

QString FindWindow::Text() const { return Shortened() ? full_ : entry_->toPlainText(); }

// A paste into the entry. One that would make a line too long to show goes
// in as a new whole text, shown shortened.
void FindWindow::Paste(const QString &text) {
  const QTextCursor cursor = entry_->textCursor();
  const QTextDocument *doc = entry_->document();
  const qsizetype around =
      doc->findBlock(cursor.selectionStart()).length() + doc->findBlock(cursor.selectionEnd()).length();
  if (LongestLine(text) + around <= kLongestShownLine) {
    entry_->insertPlainText(text);
    return;
  }
  QString all = entry_->toPlainText();
  all.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
  SetText(all);
}

void FindWindow::SetTraceLine(const QString &line) {
  trace_->setText(line);
  trace_->setVisible(!line.isEmpty());
}

void FindWindow::closeEvent(QCloseEvent *e) {
  SetTraceLine(QString());
  emit Cleared();
  QWidget::closeEvent(e);
}

// Every change of the entry or the board starts a new generation; a match
// runs for one generation at a time, and a newer entry waits for it.
void FindWindow::MatchSoon() {
  ++generation_;
  if (running_) {
    stale_ = true;
    return;
  }
  StartMatch();
}

void FindWindow::StartMatch() {
  stale_ = false;
  if (!index_) {
    TakeResult(generation_, nullptr, std::make_shared<const FindResult>());
    return;
  }
  running_ = true;
  const quint64 generation = generation_;
  QPointer<FindWindow> self(this);
  // The text goes as it is (shared, not copied); its bytes are made away
  // from the window too.
  QThreadPool::globalInstance()->start([self, generation, index = index_, text = Text()] {
    auto result = std::make_shared<const FindResult>(index->Find(EntryBytes(text)));
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, index, result] {
          if (self)
            self->TakeResult(generation, index, result);
        },
        Qt::QueuedConnection);
  });
}

void FindWindow::TakeResult(quint64 generation, std::shared_ptr<const FindIndex> index,
                            std::shared_ptr<const FindResult> result) {
  running_ = false;
  if (generation == generation_) {
    result_ = std::move(result);
    resultIndex_ = std::move(index);
    model_->Set(resultIndex_, result_);
    emit ResultChanged();
  }
  if (stale_ || generation != generation_)
    StartMatch();
}

} // namespace kelvo
