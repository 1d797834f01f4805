// Helpers for widget tests: find children by object name and answer a modal
// dialog or message box from a timer started before the command that opens it.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <functional>

namespace kelvo::test {

template <typename T> T *Child(QWidget *parent, const QString &name) {
  T *w = parent->findChild<T *>(name);
  if (!w)
    qFatal("no child %s", qPrintable(name));
  return w;
}

// What a modal box showed before it was answered.
struct SeenBox {
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons; // the answers; the details toggle is not one
  QString details;     // the detail text, where there is one
  Qt::TextFormat textFormat = Qt::AutoText;
};

// Polls for the next modal widget and hands it to `answer` (which must close
// it). Call before the command that opens the modal; the poll gives up after
// `timeoutMs` so a test that opens nothing fails instead of hanging.
void WhenModal(std::function<void(QWidget *)> answer, int timeoutMs = 5000);

// Answers the next message box by clicking the button with text `button`
// (mnemonic "&" ignored), recording what it showed into *seen.
void AnswerMessageBox(SeenBox *seen, const QString &button = QStringLiteral("OK"), int timeoutMs = 5000);

// Answers the next search dialog: fills its entry lines with `lines` (the
// rest empty) and presses OK, or Cancel. With `seenEmpty`, records what the
// lines held when the dialog opened.
void AnswerSearch(QStringList lines, bool ok = true, QStringList *seenEmpty = nullptr);

} // namespace kelvo::test
