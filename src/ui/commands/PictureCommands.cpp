/*
 * Saves and prints pictures of the board. ExportPicture asks for a path through ask_ (a save
 * dialog unless it was replaced), starting in the folder remembered in the settings. ExportTo then
 * chooses the format by the path's extension: PNG takes the canvas's shown picture with a caption
 * strip, while PDF and SVG build a page from the board state and write it atomically. PrintPicture
 * runs a print preview whose paint requests call PrintTo. Caption gathers what the page says
 * beside the board, asking the found, traced and unit callbacks only where they are set.
 */
#include "ui/commands/PictureCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

#include "board/BoardFiles.h"
#include "paper/Pictures.h"
#include "platform/AppInfo.h"
#include "platform/AtomicFile.h"
#include "platform/UserSettings.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/commands/Commands.h"
#include "ui/dialogs/MessageBoxes.h"
#include "view/Pointer.h"

namespace kelvo {

namespace {

// Written only after a successful save, so a cancelled or failed save leaves the last good folder.
const QString kLastExportFolder = QStringLiteral("export/lastFolder");

// The folder a save starts in: where the last picture went, else the user's
// pictures folder.
QString StartFolder() {
  const QString last = settings::Value(kLastExportFolder, QString()).toString();
  // A remembered folder that no longer exists falls back to the defaults below.
  if (!last.isEmpty() && QFileInfo(last).isDir())
    return last;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Without a pictures location, the home folder is used.
  return pictures.isEmpty() ? QDir::homePath() : pictures;
}

} // namespace

PictureCommands::PictureCommands(BoardState &state, BoardCanvas &canvas, Commands &commands, QWidget *window)
    : state_(state), canvas_(canvas), commands_(commands), window_(window) {
  // The chosen type comes back through `filter`; it is used only for a name typed without an
  // extension.
  ask_ = [this](const QString &suggested) {
    QString filter = QStringLiteral("PNG pictures (*.png)");
    QString path = QFileDialog::getSaveFileName(
        window_, QStringLiteral("Save the picture"), suggested,
        QStringLiteral("PNG pictures (*.png);;PDF documents (*.pdf);;SVG drawings (*.svg)"), &filter,
        QFileDialog::DontUseNativeDialog);
    // A name without an extension takes the one of the type chosen.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
      path += filter.startsWith(QLatin1String("PDF"))   ? QStringLiteral(".pdf")
              : filter.startsWith(QLatin1String("SVG")) ? QStringLiteral(".svg")
                                                        : QStringLiteral(".png");
    return path;
  };
}

PageCaption PictureCommands::Caption() const {
  PageCaption c;
  // The data folder's path is decoded as UTF-8; the picked item's description below is read as
  // Latin-1.
  const std::string folder = FolderPath(state_.DataDir);
  c.folder = QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()));
  c.when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  c.version = ProductVersion();
  if (found_)
    c.found = found_();
  if (const std::optional<ItemRef> picked = PickedItem(state_)) {
    const std::string text = DescribeItem(state_, *picked);
    c.picked = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (traced_)
    c.traced = traced_();
  if (unit_)
    c.boardUnit = unit_();
  return c;
}

bool PictureCommands::ExportTo(const std::string &path, QString &error) {
  const std::optional<PictureFormat> format = FormatOf(path);
  // An unknown extension writes nothing and returns the reason.
  if (!format) {
    error = QStringLiteral("pictures are saved as PNG, PDF or SVG: the name must end in .png, .pdf or .svg");
    return false;
  }
  // Both view settings are read once, so the page is drawn the way the board is shown now.
  const bool twoSides = canvas_.View().TwoSides();
  const bool fromBelow = canvas_.View().BottomFromBelow();
  const PageCaption caption = Caption();
  if (*format == PictureFormat::Png) {
    // PNG keeps the picture as shown; of the caption it uses only the found rows, alongside its
    // own caption text and legend.
    const StripContent strip{CaptionText(state_, QDateTime::currentDateTime(), twoSides),
                             LegendOf(state_, twoSides, caption.found), caption.found};
    return WritePng(PictureAsShown(canvas_.ShownPicture(), strip, window_->font()), path, error);
  }
  QByteArray bytes;
  const bool made = *format == PictureFormat::Pdf
                        ? PdfPage(state_, caption, window_->font(), twoSides, fromBelow, bytes, error)
                        : SvgPage(state_, caption, window_->font(), twoSides, fromBelow, bytes, error);
  // The short circuit writes nothing when the page could not be made.
  return made && WriteFileAtomically(path, bytes, error);
}

void PictureCommands::ExportPicture() {
  // Returns before asking for a path, so no dialog opens without a board.
  if (!commands_.BoardShown())
    return; // no board, no picture of one
  // The offered name depends on today's date and on whether both sides are shown.
  const QString name = DefaultExportName(state_, QDate::currentDate(), canvas_.View().TwoSides());
  const QString path = ask_(QDir(StartFolder()).filePath(name));
  if (path.isEmpty())
    return;
  QString error;
  // encodeName gives the path in the file system's encoding for the std::string API.
  if (!ExportTo(QFile::encodeName(path).toStdString(), error)) {
    ShowErrorBox(window_, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + error);
    return;
  }
  // The folder is remembered only after the file was written.
  settings::SetValue(kLastExportFolder, QFileInfo(path).absolutePath());
  if (confirm_)
    confirm_(QStringLiteral("Saved ") + path);
}

bool PictureCommands::PrintTo(QPrinter &printer) {
  return PrintBoard(printer, state_, Caption(), window_->font(), canvas_.View().TwoSides(),
                    canvas_.View().BottomFromBelow());
}

void PictureCommands::PrintPicture() {
  if (!commands_.BoardShown())
    return;
  QPrinter printer(QPrinter::HighResolution);
  // Boards are mostly wider than tall.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog preview(&printer, window_);
  bool printed = true;
  // The preview may ask for the page more than once; PrintTo runs each time, and one failure
  // leaves `printed` false.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [this, &printed](QPrinter *p) { printed = PrintTo(*p) && printed; });
  // A cancelled preview reports nothing, even if a paint failed.
  if (preview.exec() != QDialog::Accepted)
    return;
  if (!printed)
    ShowErrorBox(window_, QStringLiteral("Cannot print to ") + printer.printerName() + printer.outputFileName());
}

} // namespace kelvo
