// What the find entry's text was read as, shown where it stands: each word
// that made a row tinted in its row's colour with a tooltip naming the row,
// each designator-shaped word that named nothing underlined with dots.
//
// A pasted log of a hundred thousand lines has as many spans: only the
// blocks in sight are tinted, again as the entry scrolls or is resized, so
// a keystroke costs the same whatever the length of the text.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "search/FindSession.h"

class QPlainTextEdit;

namespace kelvo {

// The most tinted words in sight at once: a window of the tiniest font
// holds fewer.
inline constexpr int kMostTintsInSight = 4000;

class EntryTint : public QObject {
  Q_OBJECT

public:
  // Tints `entry` by what `session` found; both outlive this.
  EntryTint(QPlainTextEdit *entry, const FindSession &session);

  // The session has a new result, or the entry a new text: tinted anew.
  // `matchesText` is false while the entry shows other characters than were
  // read (a text shown shortened): then nothing is tinted.
  void Update(bool matchesText);
  // What the tooltip at a character of the entry says; empty for none.
  QString ToolTipAt(int position) const;

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void TintInSight();
  // TintInSight once the event that asks for it is over.
  void TintSoon();

  QPlainTextEdit *entry_;
  // Kept apart: the entry is no scroll area any more while it is being
  // destroyed, and its viewport still sends events then.
  QWidget *viewport_;
  const FindSession &session_;
  bool on_ = false;
  bool tintSoon_ = false;
};

} // namespace kelvo
