#include "ui/panels/find/EntryTint.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "platform/EightBitText.h"
#include "render/QtSurface.h"
#include "ui/dialogs/MessageBoxes.h"

namespace kelvo {

namespace {

// The spans of `list` that touch [from, to), by their offsets.
template <typename Each> void SpansIn(const std::vector<TextSpan> &list, int from, int to, Each each) {
  // A word is short: one that starts a little before `from` may reach in.
  constexpr int kLongestWord = 256;
  auto it = std::lower_bound(list.begin(), list.end(), std::max(0, from - kLongestWord),
                             [](const TextSpan &s, int at) { return static_cast<int>(s.offset) < at; });
  for (; it != list.end() && static_cast<int>(it->offset) < to; ++it)
    if (static_cast<int>(it->offset + it->length) > from)
      each(*it);
}

} // namespace

EntryTint::EntryTint(QPlainTextEdit *entry, const FindSession &session)
    : QObject(entry), entry_(entry), viewport_(entry->viewport()), session_(session) {
  viewport_->installEventFilter(this);
  // The scroll bars move in the middle of the document's own edits (when it
  // is emptied for a new text it holds its cursors aside, and a tint's cursor
  // deleted then stays in its list): the tints are made anew after the edit.
  connect(entry_->verticalScrollBar(), &QScrollBar::valueChanged, this, &EntryTint::TintSoon);
  connect(entry_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &EntryTint::TintSoon);
  // Typing: the tints in sight move with their words (the selections' cursors
  // follow the edit) until the new reading comes; none are made from the old.
  connect(entry_, &QPlainTextEdit::textChanged, this, [this] { on_ = false; });
}

void EntryTint::Update(bool matchesText) {
  // Offsets are of the text read: they mean nothing in other text.
  on_ = matchesText && session_.ResultIsOfText() &&
        session_.Text().size() == static_cast<std::size_t>(entry_->document()->characterCount() - 1);
  TintInSight();
}

void EntryTint::TintSoon() {
  if (tintSoon_)
    return;
  tintSoon_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        tintSoon_ = false;
        TintInSight();
      },
      Qt::QueuedConnection);
}

void EntryTint::TintInSight() {
  if (!on_ && entry_->extraSelections().isEmpty())
    return;
  if (!on_ && !entry_->document()->isEmpty() && session_.Matching())
    return; // the old tints stay with their words until the reading comes
  QList<QTextEdit::ExtraSelection> tints;
  if (on_) {
    const QRect view = entry_->viewport()->rect();
    const int from = entry_->cursorForPosition(view.topLeft()).block().position();
    const QTextBlock last = entry_->cursorForPosition(view.bottomRight()).block();
    const int to = last.position() + last.length();
    const FindResult &result = session_.Result();
    auto add = [&](const TextSpan &s, const QTextCharFormat &format) {
      if (tints.size() >= kMostTintsInSight)
        return;
      QTextEdit::ExtraSelection tint;
      tint.cursor = QTextCursor(entry_->document());
      tint.cursor.setPosition(static_cast<int>(s.offset));
      tint.cursor.setPosition(static_cast<int>(s.offset + s.length), QTextCursor::KeepAnchor);
      tint.format = format;
      tints.append(tint);
    };
    SpansIn(result.spans, from, to, [&](const TextSpan &s) {
      const Color color = session_.RowColor(static_cast<int>(s.row));
      QTextCharFormat format;
      // A row that found nothing has no colour: grey, as the rows show it.
      QColor shade = color != 0 ? QtSurface::ToQColor(color) : QColor(200, 200, 200);
      shade.setAlpha(150);
      format.setBackground(shade);
      add(s, format);
    });
    QTextCharFormat dotted;
    dotted.setUnderlineStyle(QTextCharFormat::DotLine);
    dotted.setUnderlineColor(QColor(200, 0, 0));
    SpansIn(result.unnamed, from, to, [&](const TextSpan &s) { add(s, dotted); });
  }
  entry_->setExtraSelections(tints);
}

QString EntryTint::ToolTipAt(int position) const {
  if (!on_ || position < 0)
    return {};
  const FindResult &result = session_.Result();
  QStringList lines;
  SpansIn(result.spans, position, position + 1, [&](const TextSpan &s) {
    if (s.row < result.rows.size() && session_.ResultIndex())
      lines << QStringLiteral("Row %1: ").arg(s.row + 1) + Latin1(session_.ResultIndex()->RowLine(result.rows[s.row]));
  });
  if (lines.isEmpty())
    SpansIn(result.unnamed, position, position + 1,
            [&](const TextSpan &) { lines << QStringLiteral("Shaped like a part's name, but names nothing here"); });
  // The row's words come from the text: no control character of theirs in it.
  QString text = lines.join(QLatin1Char('\n'));
  for (QChar &c : text)
    if (c.category() == QChar::Other_Control && c != QLatin1Char('\n'))
      c = QLatin1Char(' ');
  return text;
}

bool EntryTint::eventFilter(QObject *watched, QEvent *e) {
  if (watched == viewport_) {
    if (e->type() == QEvent::Resize)
      TintSoon();
    if (e->type() == QEvent::ToolTip) {
      auto *help = static_cast<QHelpEvent *>(e);
      const QTextCursor at = entry_->cursorForPosition(help->pos());
      // The character under the pointer, not the gap before it.
      const QRect before = entry_->cursorRect(at);
      const int position = help->pos().x() < before.left() ? at.position() - 1 : at.position();
      const QString tip = ToolTipAt(position);
      if (tip.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), PlainToolTip(tip), entry_->viewport());
      return true;
    }
  }
  return QObject::eventFilter(watched, e);
}

} // namespace kelvo
