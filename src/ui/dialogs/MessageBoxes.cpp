#include "ui/dialogs/MessageBoxes.h"

#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>

#include "platform/AppInfo.h"

namespace kelvo {

PlainMessageBox::PlainMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                                 QWidget *parent)
    : QMessageBox(icon, title, QString(), buttons, parent) {
  setTextFormat(Qt::PlainText);
  // A message can be selected with the mouse and pasted into a repair
  // ticket; the keyboard stays with the buttons.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setText(text);
}

void UnwrapDetails(QMessageBox &box) {
  auto *details = box.findChild<QTextEdit *>();
  if (!details)
    return;
  details->setLineWrapMode(QTextEdit::NoWrap);
  int longest = 0;
  for (const QString &line : details->toPlainText().split(QLatin1Char('\n')))
    longest = std::max(longest, details->fontMetrics().horizontalAdvance(line));
  // The text's margins and frame, and room for a scroll bar beside it.
  const int needed = longest + 2 * static_cast<int>(details->document()->documentMargin()) + 2 * details->frameWidth() +
                     details->verticalScrollBar()->sizeHint().width() + 4;
  // A message box grows no wider than the toolkit lets it (the whole of a
  // small screen, else 1000 pixels at most); past that the line scrolls.
  const QScreen *screen = box.screen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  const int boxWidth = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
  details->setMinimumWidth(std::min(needed, boxWidth - 40));
}

QString PlainToolTip(const QString &text) {
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString ErrorBoxText(const QString &message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.'))
    return message + QLatin1Char('.');
  return message;
}

void ShowErrorBox(QWidget *parent, const QString &message) {
  PlainMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok, parent);
  box.exec();
}

} // namespace kelvo
