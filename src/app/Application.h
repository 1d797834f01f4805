// The application object. Every event of the program passes through its
// dispatch, so this is the one place where an exception that escapes an event
// handler, Qt's own painting included, is caught: it is shown in the error box
// and the program goes on with the next event.
#pragma once

#include <QApplication>
#include <QString>

namespace kelvo {

class Application : public QApplication {
public:
  Application(int &argc, char **argv);

  bool notify(QObject *receiver, QEvent *event) override;

private:
  // Shows the error box once the failing dispatch has unwound; while one box
  // is open, further errors are not stacked on it.
  void ReportEscapedError(const QString &message);

  bool reporting_ = false;
};

} // namespace kelvo
