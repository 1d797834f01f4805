// Message boxes and tooltips that show their texts as the characters they
// hold. Qt renders a label, a message box or a tooltip as rich text whenever
// the text looks like markup, and part names, net names, folder names and
// typed entries may look like anything.
#pragma once

#include <QMessageBox>
#include <QString>

namespace kelvo {

// A message box whose text and detail text are plain text.
class PlainMessageBox : public QMessageBox {
public:
  PlainMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons, QWidget *parent);
};

// Lays a box's detail text out line for line, never wrapped, the box as wide
// as its longest line needs (within the screen): a path is read whole. Call
// after setDetailedText.
void UnwrapDetails(QMessageBox &box);

// A tooltip string that shows `text` exactly: tooltips take no text format,
// so the text goes in as escaped rich text, on one line.
QString PlainToolTip(const QString &text);

// The text of an error box: a full stop is added when the last character
// sorts after the full stop.
QString ErrorBoxText(const QString &message);

// The error box of a command that failed: the application's title, an error
// icon, one OK button and ErrorBoxText(message). Waits until it is closed.
void ShowErrorBox(QWidget *parent, const QString &message);

} // namespace kelvo
