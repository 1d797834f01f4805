#include "ui/MessageBoxes.h"

#include <QTextDocument>

#include "ui/AppInfo.h"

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

QString PlainToolTip(const QString &text) { return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal); }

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
