// The application's event dispatch: an exception that escapes any event
// handler, painting included, ends up in the error box and the program goes
// on with its next event.
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <new>
#include <stdexcept>

#include "UiTestSupport.h"
#include "app/Application.h"

using kelvo::test::AnswerMessageBox;
using kelvo::test::SeenBox;

namespace {

// A widget whose handlers throw what they are told to.
class Throwing : public QWidget {
public:
  // Integer throws an int, which is not an exception class. The box is expected to say "Unknown
  // error." for it.
  enum class What { Nothing, BadAlloc, Runtime, Integer };
  What onPaint = What::Nothing;
  What onPress = What::Nothing;
  int pressesSeen = 0;

protected:
  void paintEvent(QPaintEvent *) override { Throw(onPaint); }
  void mousePressEvent(QMouseEvent *) override {
    // The count goes up before the throw, so a press that throws is counted too.
    ++pressesSeen;
    Throw(onPress);
  }

private:
  static void Throw(What what) {
    switch (what) {
    case What::BadAlloc:
      throw std::bad_alloc();
    case What::Runtime:
      throw std::runtime_error("the handler failed");
    case What::Integer:
      throw 42;
    case What::Nothing:
      break;
    }
  }
};

} // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

private slots:
  void exceptionEscapingAHandlerShowsTheErrorBoxAndTheProgramGoesOn_data() {
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("painting");
    QTest::addColumn<QString>("text");
    // The expected box text is the exception's message with a full stop added: "the handler
    // failed" becomes "the handler failed.".
    QTest::newRow("bad_alloc while painting") << int(Throwing::What::BadAlloc) << true << "Not enough memory.";
    QTest::newRow("runtime error while painting") << int(Throwing::What::Runtime) << true << "the handler failed.";
    QTest::newRow("bad_alloc on a click") << int(Throwing::What::BadAlloc) << false << "Not enough memory.";
    QTest::newRow("runtime error on a click") << int(Throwing::What::Runtime) << false << "the handler failed.";
    QTest::newRow("not an exception class") << int(Throwing::What::Integer) << false << "Unknown error.";
  }

  void exceptionEscapingAHandlerShowsTheErrorBoxAndTheProgramGoesOn() {
    QFETCH(int, what);
    QFETCH(bool, painting);
    QFETCH(QString, text);
    Throwing w;
    w.resize(200, 100);
    w.show();
    // The widget must be exposed before repaint() will actually paint it and reach paintEvent.
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    SeenBox box;
    // The poll is started before the throw, because the error box opens while the event is still
    // being handled.
    AnswerMessageBox(&box);
    if (painting) {
      w.onPaint = static_cast<Throwing::What>(what);
      // repaint() paints at once, so the exception leaves paintEvent inside this call.
      w.repaint();
    } else {
      w.onPress = static_cast<Throwing::What>(what);
      QTest::mouseClick(&w, Qt::LeftButton);
    }
    // The box is answered from the timer, so the check is retried until it has been seen.
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Kelvo"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, text);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});

    // The program goes on: the next events are handled as usual.
    w.onPaint = w.onPress = Throwing::What::Nothing;
    const int before = w.pressesSeen;
    QTest::mouseClick(&w, Qt::LeftButton);
    // One more press seen shows that the handler runs again after the earlier exception.
    QCOMPARE(w.pressesSeen, before + 1);
    w.repaint();
  }
};

int main(int argc, char **argv) {
  // The test runs under kelvo::Application instead of a plain QApplication, because its event
  // dispatch is what is being tested.
  kelvo::Application app(argc, argv);
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
