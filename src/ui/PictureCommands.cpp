/*
 * Carries out the picture commands against the board state and the canvas. ExportPicture asks for
 * a path through ask_, adds .png when the name has no suffix, and calls ExportTo, which captions
 * the picture as shown and writes it as PNG. PrintPicture sets up a landscape high-resolution
 * printer, shows the print dialog and calls PrintTo, which draws a fitted copy of the board.
 * Failures of either end in an error box.
 */
#include "ui/PictureCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include "ui/BoardCanvas.h"
#include "ui/Commands.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"

namespace kelvo {

PictureCommands::PictureCommands(BoardState &state, BoardCanvas &canvas, Commands &commands, QWidget *window)
    : state_(state), canvas_(canvas), commands_(commands), window_(window) {
  // The default question is the toolkit's own save dialog, starting in the home folder with the
  // suggested name.
  ask_ = [this](const QString &suggested) {
    return QFileDialog::getSaveFileName(window_, QStringLiteral("Export picture"), QDir::home().filePath(suggested),
                                        QStringLiteral("PNG pictures (*.png)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
  };
}

bool PictureCommands::ExportTo(const std::string &path, QString &error) {
  const bool twoSides = canvas_.View().TwoSides();
  // The caption is built at the moment of export, with the current date and time and whether both
  // sides are shown.
  const QString caption = CaptionText(state_, QDateTime::currentDateTime(), twoSides);
  return WritePng(PictureAsShown(canvas_.ShownPicture(), caption, window_->font()), path, error);
}

void PictureCommands::ExportPicture() {
  if (!commands_.BoardShown())
    return; // no board, no picture of one
  const QString name = DefaultExportName(state_, QDate::currentDate(), canvas_.View().TwoSides());
  QString path = ask_(name);
  if (path.isEmpty())
    return;
  if (QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".png");
  QString error;
  // The path reaches the writer as file-system bytes, the same form ExportTo takes from tests.
  if (!ExportTo(QFile::encodeName(path).toStdString(), error))
    ShowErrorBox(window_, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + error);
}

bool PictureCommands::PrintTo(QPrinter &printer) {
  const bool twoSides = canvas_.View().TwoSides();
  // The screen's device pixel ratio goes along so the print is drawn at least as sharp as the
  // screen.
  return PrintBoard(printer, state_, CaptionText(state_, QDateTime::currentDateTime(), twoSides), window_->font(),
                    twoSides, canvas_.View().BottomFromBelow(), canvas_.View().DevicePixelRatio());
}

void PictureCommands::PrintPicture() {
  if (!commands_.BoardShown())
    return;
  QPrinter printer(QPrinter::HighResolution);
  // Boards are mostly wider than tall.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, window_);
  if (dialog.exec() != QDialog::Accepted)
    return;
  if (!PrintTo(printer))
    ShowErrorBox(window_, QStringLiteral("Cannot print to ") + printer.printerName() + printer.outputFileName());
}

} // namespace kelvo
