// The "Directory" dialog on real folders made in a temporary folder.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "UiTestSupport.h"
#include "ui/FolderDialog.h"

using kelvo::FolderDialog;
using kelvo::test::Child;
using kelvo::test::WhenModal;

namespace {

QListWidget *List(FolderDialog &d) { return Child<QListWidget>(&d, QStringLiteral("folderList")); }
QComboBox *Drives(FolderDialog &d) { return Child<QComboBox>(&d, QStringLiteral("driveSelector")); }

QStringList Texts(QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// The item for `folder`, which must be listed.
QListWidgetItem *ItemFor(QListWidget *list, const QString &folder) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->data(FolderDialog::PathRole).toString() == folder)
      return list->item(i);
  }
  return nullptr;
}

QPoint CentreOf(QListWidget *list, QListWidgetItem *item) {
  list->scrollToItem(item);
  return list->visualItemRect(item).center();
}

// What a real double-click delivers: press, release, double-click, release.
// An item view opens an item only when the double-click follows a press on it.
void DoubleClick(QListWidget *list, QListWidgetItem *item) {
  const QPoint at = CentreOf(list, item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class DirectoryDialogTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir temp_;
  QString root_;
  QString startCwd_;

  QString Sub(const QString &name) const { return root_ + QLatin1Char('/') + name; }

private slots:
  void initTestCase() {
    QVERIFY(temp_.isValid());
    root_ = QDir(temp_.path()).canonicalPath();
    QDir dir(root_);
    for (const char *name : {"alpha", "alpha/inner", "b c", "\xC3\xBCn\xC3\xAF", "-dash", "locked", "locked/kept"})
      QVERIFY(dir.mkpath(QString::fromUtf8(name)));
    QFile file(Sub(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    startCwd_ = QDir::currentPath();
    // The dialog opens the working folder at creation.
    QVERIFY(QDir::setCurrent(root_));
  }

  void cleanupTestCase() {
    QFile::setPermissions(Sub(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir::setCurrent(startCwd_);
  }

  void showsItsCaptionSizeFontAndFace() {
    FolderDialog d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Directory"));
    QCOMPARE(d.size(), QSize(229, 209));
    QCOMPARE(d.minimumSize(), QSize(229, 209));
    QCOMPARE(d.maximumSize(), QSize(229, 209));
    QCOMPARE(d.font().family(), QStringLiteral("Arial"));
    QCOMPARE(d.font().pixelSize(), 11);
    QCOMPARE(d.palette().color(QPalette::Window), QColor(240, 240, 240));
    QVERIFY(Child<QPushButton>(&d, QStringLiteral("okButton"))->isDefault());
    QCOMPARE(Child<QPushButton>(&d, QStringLiteral("okButton"))->text(), QStringLiteral("OK"));
    QCOMPARE(Child<QPushButton>(&d, QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
    QVERIFY(Child<QFrame>(&d, QStringLiteral("frame"))->frameShape() == QFrame::Box);
  }

  void placesEveryControl_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("frame") << "frame" << QRect(8, 8, 209, 161);
    QTest::newRow("driveSelector") << "driveSelector" << QRect(16, 16, 193, 20);
    QTest::newRow("folderList") << "folderList" << QRect(16, 40, 193, 121);
    QTest::newRow("okButton") << "okButton" << QRect(28, 176, 75, 25);
    QTest::newRow("cancelButton") << "cancelButton" << QRect(124, 176, 75, 25);
  }

  void placesEveryControl() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    FolderDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(Child<QWidget>(&d, name)->geometry(), geometry);
  }

  void listsFoldersInRowsSixteenPixelsHigh() {
    FolderDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QListWidget *list = List(d);
    QVERIFY(list->count() >= 2);
    QCOMPARE(list->visualItemRect(list->item(0)).height(), 16);
    QCOMPARE(list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top(), 16);
  }

  void isCentredOnTheScreenWhenShown() {
    // A dialog would otherwise centre over its parent, or reopen where it was.
    QWidget owner;
    owner.setGeometry(20, 30, 240, 160);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    FolderDialog d(&owner);
    for (int use = 0; use < 2; ++use) {
      d.show();
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      const QPoint offset = d.frameGeometry().center() - d.screen()->geometry().center();
      QVERIFY2(offset.manhattanLength() <= 2,
               qPrintable(QStringLiteral("use %1 off by %2, %3").arg(use).arg(offset.x()).arg(offset.y())));
      d.move(0, 0);
      d.hide();
    }
  }

  void tabGoesOkCancelListDrives() {
    FolderDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const QStringList expected = {"okButton", "cancelButton", "folderList", "driveSelector", "okButton"};
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), expected[0]);
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), expected[i]);
    }
  }

  void opensTheWorkingFolderAtCreation() {
    FolderDialog d;
    QCOMPARE(d.OpenedFolder(), root_);
    QCOMPARE(List(d)->currentItem()->data(FolderDialog::PathRole).toString(), root_);
    // The drive selector shows the file system the folder lies on.
    QCOMPARE(Drives(d)->currentData().toString(), QStorageInfo(root_).rootPath());
    QCOMPARE(Drives(d)->itemData(0).toString(), QStringLiteral("/"));
  }

  void showsThePathFromTheRootThenTheSubfolders() {
    FolderDialog d;
    d.OpenFolder(root_);
    QListWidget *list = List(d);

    const QStringList pathNames = root_.split('/', Qt::SkipEmptyParts);
    QStringList expected = QStringList{"/"} + pathNames;
    expected << "-dash"
             << "alpha"
             << "b c"
             << "locked" << QString::fromUtf8("\xC3\xBCn\xC3\xAF");
    QCOMPARE(Texts(list), expected);

    // Levels: one per step down the path; subfolders one below the opened one.
    for (int i = 0; i < list->count(); ++i) {
      const QListWidgetItem *item = list->item(i);
      if (i <= pathNames.size()) {
        QCOMPARE(item->data(FolderDialog::LevelRole).toInt(), i);
        QCOMPARE(item->data(FolderDialog::PathRole).toString(), "/" + pathNames.mid(0, i).join('/'));
      } else {
        QCOMPARE(item->data(FolderDialog::LevelRole).toInt(), pathNames.size() + 1);
        QCOMPARE(item->data(FolderDialog::PathRole).toString(), Sub(item->text()));
      }
      QVERIFY(!item->icon().isNull());
    }
    QCOMPARE(list->currentItem()->data(FolderDialog::PathRole).toString(), root_);
  }

  void opensAFolderByDoubleClick_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "alpha";
    QTest::newRow("space") << "b c";
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xC3\xBCn\xC3\xAF");
    QTest::newRow("leading dash") << "-dash";
  }

  void opensAFolderByDoubleClick() {
    QFETCH(QString, name);
    FolderDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QListWidget *list = List(d);
    QListWidgetItem *item = ItemFor(list, Sub(name));
    QVERIFY(item);

    DoubleClick(list, item);

    QCOMPARE(d.OpenedFolder(), Sub(name));
    QCOMPARE(list->currentItem()->text(), name);
    QCOMPARE(list->currentItem()->data(FolderDialog::PathRole).toString(), Sub(name));
  }

  void doubleClickOnAPathItemGoesUp() {
    FolderDialog d;
    d.OpenFolder(Sub("alpha/inner"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QListWidget *list = List(d);
    QVERIFY(ItemFor(list, Sub("alpha/inner")) == list->currentItem());

    DoubleClick(list, ItemFor(list, root_));

    QCOMPARE(d.OpenedFolder(), root_);
    QVERIFY(ItemFor(list, Sub("b c")));
  }

  void singleClickOnlyHighlights() {
    FolderDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QListWidget *list = List(d);
    QListWidgetItem *item = ItemFor(list, Sub("alpha"));
    QVERIFY(item);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list, item));

    QCOMPARE(list->currentItem(), item);
    QCOMPARE(d.OpenedFolder(), root_);
    QVERIFY(!ItemFor(list, Sub("alpha/inner")));
  }

  void enterOpensTheHighlightedFolderWithoutClosing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }

  void enterOpensTheHighlightedFolderWithoutClosing() {
    QFETCH(int, key);
    FolderDialog d;
    d.OpenFolder(root_);
    QString openedInside;
    bool stillOpen = false;
    WhenModal([&](QWidget *) {
      QListWidget *list = List(d);
      list->setFocus();
      list->setCurrentItem(ItemFor(list, Sub("b c")));
      QTest::keyClick(list, Qt::Key(key));
      openedInside = d.OpenedFolder();
      stillOpen = d.isVisible();
      QTest::keyClick(list, Qt::Key_Escape);
    });

    const int result = d.exec();

    QCOMPARE(openedInside, Sub("b c"));
    QVERIFY(stillOpen);
    QCOMPARE(result, int(QDialog::Rejected));
  }

  void showsNoSubfoldersOfAnUnreadableFolder() {
    if (::geteuid() == 0)
      QSKIP("running as root: every folder can be read");
    const QString locked = Sub("locked");
    QVERIFY(QFile::setPermissions(locked, {}));
    FolderDialog d;

    d.OpenFolder(locked);

    QCOMPARE(d.OpenedFolder(), locked);
    QCOMPARE(List(d)->currentItem()->text(), QStringLiteral("locked"));
    QCOMPARE(List(d)->count(), root_.split('/', Qt::SkipEmptyParts).size() + 2);
    QVERIFY(!ItemFor(List(d), Sub("locked/kept")));
  }

  void aFolderThatIsGoneOpensItsNearestParent() {
    FolderDialog d;
    QVERIFY(QDir(root_).mkpath("brief/deeper"));
    d.OpenFolder(Sub("brief/deeper"));
    QCOMPARE(d.OpenedFolder(), Sub("brief/deeper"));
    QVERIFY(QDir(Sub("brief")).removeRecursively());

    d.show(); // the next use finds it gone
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    QCOMPARE(d.OpenedFolder(), root_);
    QVERIFY(!ItemFor(List(d), Sub("brief")));
  }

  void choosingADriveOpensItsRoot() {
    FolderDialog d;
    d.OpenFolder(Sub("alpha"));
    QComboBox *drives = Drives(d);

    d.OpenChosenDrive();
    const QString shownRoot = drives->currentData().toString();
    QCOMPARE(d.OpenedFolder(), shownRoot);
    QCOMPARE(List(d)->currentItem()->data(FolderDialog::PathRole).toString(), shownRoot);

    // A change made in the selector itself goes through the same handler.
    if (drives->count() < 2)
      QSKIP("only one file system mounted here");
    d.OpenFolder(Sub("alpha"));
    const int rootIndex = drives->findData(QStringLiteral("/"));
    {
      const QSignalBlocker quiet(drives);
      drives->setCurrentIndex(rootIndex == 0 ? 1 : 0);
    }
    QCOMPARE(d.OpenedFolder(), Sub("alpha"));
    drives->setCurrentIndex(rootIndex);
    QCOMPARE(d.OpenedFolder(), QStringLiteral("/"));
    QCOMPARE(Texts(List(d)).first(), QStringLiteral("/"));
  }

  void okAcceptsAndEscRejects() {
    FolderDialog d;
    WhenModal([&](QWidget *) { Child<QPushButton>(&d, QStringLiteral("okButton"))->click(); });
    QCOMPARE(d.exec(), int(QDialog::Accepted));

    WhenModal([&](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(d.exec(), int(QDialog::Rejected));

    WhenModal([&](QWidget *) { Child<QPushButton>(&d, QStringLiteral("cancelButton"))->click(); });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
  }

  void keepsItsFolderAndDriveBetweenUsesAfterCancelToo() {
    FolderDialog d;
    WhenModal([&](QWidget *) {
      QListWidget *list = List(d);
      DoubleClick(list, ItemFor(list, Sub("alpha")));
      Child<QPushButton>(&d, QStringLiteral("cancelButton"))->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QCOMPARE(d.OpenedFolder(), Sub("alpha"));
    const QString drive = Drives(d)->currentData().toString();

    QString openedOnReturn;
    QString currentOnReturn;
    QString driveOnReturn;
    WhenModal([&](QWidget *) {
      openedOnReturn = d.OpenedFolder();
      currentOnReturn = List(d)->currentItem()->text();
      driveOnReturn = Drives(d)->currentData().toString();
      QListWidget *list = List(d);
      DoubleClick(list, ItemFor(list, Sub("alpha/inner")));
      Child<QPushButton>(&d, QStringLiteral("okButton"))->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));

    QCOMPARE(openedOnReturn, Sub("alpha"));
    QCOMPARE(currentOnReturn, QStringLiteral("alpha"));
    QCOMPARE(driveOnReturn, drive);
    QCOMPARE(d.OpenedFolder(), Sub("alpha/inner"));
  }
};

QTEST_MAIN(DirectoryDialogTest)
#include "directory_dialog_test.moc"
