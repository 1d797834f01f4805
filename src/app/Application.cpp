/*
 * Turns any exception that escapes event dispatch into a message, then shows it in an error box on
 * a later turn of the event loop; the failed event is reported back to Qt as unhandled.
 */
#include "app/Application.h"

#include <QTimer>
#include <exception>
#include <new>

#include "platform/AppInfo.h"
#include "ui/dialogs/MessageBoxes.h"

namespace kelvo {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) { setApplicationName(ApplicationTitle()); }

bool Application::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc &) {
    ReportEscapedError(QStringLiteral("Not enough memory"));
  } catch (const std::exception &e) {
    // what() is read as Latin-1, so UTF-8 text in it shows each byte as a separate character.
    ReportEscapedError(QString::fromLatin1(e.what()));
  } catch (...) {
    ReportEscapedError(QStringLiteral("Unknown error"));
  }
  return false;
}

void Application::ReportEscapedError(const QString &message) {
  if (reporting_)
    return;
  reporting_ = true;
  QTimer::singleShot(0, this, [this, message] {
    ShowErrorBox(activeWindow(), message);
    reporting_ = false;
  });
}

} // namespace kelvo
