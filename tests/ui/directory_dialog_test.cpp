// The "Directory" dialog on real folders made in a temporary folder.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "UiTestSupport.h"
#include "ui/dialogs/FolderDialog.h"

using kelvo::FolderDialog;
using kelvo::test::AnswerMessageBox;
using kelvo::test::Child;
using kelvo::test::SeenBox;
using kelvo::test::WhenModal;

namespace {

// Folders are named and compared as bytes throughout, since a name on disk need not be valid
// UTF-8; Bytes turns a text path into the bytes the file system takes.
QListView *List(FolderDialog &d) { return Child<QListView>(&d, QStringLiteral("folderList")); }
QComboBox *Drives(FolderDialog &d) { return Child<QComboBox>(&d, QStringLiteral("driveSelector")); }
QByteArray Bytes(const QString &path) { return QFile::encodeName(path); }

// Display texts of every row in list order (the path rows first, then the subfolders), so a case
// can compare the whole list against one expected list.
QStringList Texts(FolderDialog &d) {
  QStringList texts;
  const QAbstractItemModel *m = List(d)->model();
  for (int i = 0; i < m->rowCount(); ++i)
    texts << m->index(i, 0).data().toString();
  return texts;
}

// The row for `folder`, invalid when it is not listed.
QModelIndex IndexFor(FolderDialog &d, const QByteArray &folder) {
  // Matches on the PathRole bytes rather than the shown text, because a name that is not UTF-8
  // shows with replacement characters; the first matching row is returned.
  const QAbstractItemModel *m = List(d)->model();
  for (int i = 0; i < m->rowCount(); ++i) {
    if (m->index(i, 0).data(FolderDialog::PathRole).toByteArray() == folder)
      return m->index(i, 0);
  }
  return {};
}

// With no current row the index is invalid and the result is an empty byte array.
QByteArray CurrentPath(FolderDialog &d) { return List(d)->currentIndex().data(FolderDialog::PathRole).toByteArray(); }

QPoint CentreOf(QListView *list, const QModelIndex &index) {
  // Scrolling first keeps the row inside the viewport, so the centre is a point a click actually
  // lands on even in a long listing.
  list->scrollTo(index);
  return list->visualRect(index).center();
}

// What a real double-click delivers: press, release, double-click, release.
// An item view opens an item only when the double-click follows a press on it.
void DoubleClick(QListView *list, const QModelIndex &index) {
  const QPoint at = CentreOf(list, index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// Shows the dialog and waits until its subfolders are listed.
void ShowListed(FolderDialog &d) {
  // Waiting for exposure alone is not enough: the subfolders are listed asynchronously, so the
  // case also waits until Listing() turns false.
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QTRY_VERIFY(!d.Listing());
}

void Open(FolderDialog &d, const QByteArray &folder) {
  // OpenFolder starts the listing and returns; the wait makes the rows settled before the caller
  // inspects them, whether or not the dialog is shown.
  d.OpenFolder(folder);
  QTRY_VERIFY(!d.Listing());
}

// A chain of folders under `base` whose whole path is longer than the system
// takes (PATH_MAX, 4096 bytes), made and removed step by step through file
// descriptors, as no single call could name it.
class DeepFolder {
public:
  explicit DeepFolder(const QByteArray &base) : base_(base) {
    // Each step is made and opened relative to the descriptor of the step above and that
    // descriptor is then closed, so no call ever gets more than one name; a failed open ends the
    // chain early. A step that already exists is simply opened, since the mkdirat result is not
    // checked.
    int fd = ::open(base.constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kSteps && fd >= 0; ++i) {
      ::mkdirat(fd, kStep, 0755);
      const int next = ::openat(fd, kStep, O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
    }
    if (fd >= 0)
      ::close(fd);
    // The full path is built whether or not every step was made; it is only passed to code that is
    // expected to reject it.
    path_ = base;
    for (int i = 0; i < kSteps; ++i)
      path_ += QByteArray("/") + kStep;
  }
  ~DeepFolder() {
    // Opens the chain downwards as far as it goes, keeping every descriptor, so that each folder
    // can later be removed by name relative to its parent.
    std::vector<int> fds{::open(base_.constData(), O_RDONLY | O_DIRECTORY)};
    for (int i = 0; i < kSteps && fds.back() >= 0; ++i)
      fds.push_back(::openat(fds.back(), kStep, O_RDONLY | O_DIRECTORY));
    // Walks back from the deepest step: close the child's descriptor, then remove the child from
    // its parent. Deepest first is needed because a folder can only be removed once it is empty.
    // The loop starts with i at the second-to-last descriptor.
    for (std::size_t i = fds.size() - 1; i-- > 0;) {
      if (fds[i + 1] >= 0)
        ::close(fds[i + 1]);
      if (fds[i] >= 0)
        ::unlinkat(fds[i], kStep, AT_REMOVEDIR);
    }
    if (fds[0] >= 0)
      ::close(fds[0]);
  }
  // The full path, longer than any call takes.
  const QByteArray &Path() const { return path_; }
  // Makes the deepest folder the working folder, one step at a time.
  bool EnterIt() const {
    // Relative chdir steps reach the deepest folder without naming the whole path; on a failure
    // partway the working folder is left wherever the last step got to.
    if (::chdir(base_.constData()) != 0)
      return false;
    for (int i = 0; i < kSteps; ++i)
      if (::chdir(kStep) != 0)
        return false;
    return true;
  }

private:
  static constexpr int kSteps = 24;
  static constexpr const char *kStep =
      "a-folder-name-of-two-hundred-bytes-a-folder-name-of-two-hundred-bytes-a-folder-name-of-two-hundred-bytes-a-"
      "folder-name-of-two-hundred-bytes-a-folder-name-of-two-hundred-bytes-a-folder-name-of-two-hundr";
  // The base is kept so the destructor can walk down from it; path_ is never handed to the system
  // by this class.
  QByteArray base_;
  QByteArray path_;
};

} // namespace

class DirectoryDialogTest : public QObject {
  Q_OBJECT

private:
  // root_ is the canonical path, so it compares equal to the paths the dialog reports even when
  // the temporary folder lies behind a symbolic link; startCwd_ is put back when the whole case
  // ends.
  QTemporaryDir temp_;
  QString root_;
  QByteArray rootBytes_;
  QString startCwd_;
  // A folder whose name is not valid UTF-8.
  const QByteArray badName_ = QByteArrayLiteral("b_bad\xff\xfe");

  QString Sub(const QString &name) const { return root_ + QLatin1Char('/') + name; }
  QByteArray SubBytes(const QString &name) const { return Bytes(Sub(name)); }

private slots:
  // Makes folder names that text handling tends to break (a space, UTF-8 letters, a leading dash),
  // a folder with a child that is later made unreadable, and a plain file that must never appear
  // in the list. The name that is not UTF-8 is made with mkdir on raw bytes.
  void initTestCase() {
    QVERIFY(temp_.isValid());
    root_ = QDir(temp_.path()).canonicalPath();
    rootBytes_ = Bytes(root_);
    QDir dir(root_);
    for (const char *name : {"alpha", "alpha/inner", "b c", "\xC3\xBCn\xC3\xAF", "-dash", "locked", "locked/kept"})
      QVERIFY(dir.mkpath(QString::fromUtf8(name)));
    QVERIFY(::mkdir((rootBytes_ + '/' + badName_).constData(), 0755) == 0);
    QFile file(Sub(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    startCwd_ = QDir::currentPath();
    // The dialog opens the working folder.
    QVERIFY(QDir::setCurrent(root_));
  }

  void cleanupTestCase() {
    // Permissions are given back so the locked folder and its child can be removed along with the
    // temporary folder.
    QFile::setPermissions(Sub(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::rmdir((rootBytes_ + '/' + badName_).constData()); // QDir cannot name it
    QDir::setCurrent(startCwd_);
  }

  void showsItsCaptionSizeFontAndFace() {
    // Equal minimum and maximum sizes make the dialog fixed in size.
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
    // Positions are in dialog coordinates and are checked once the dialog is shown and laid out.
    QCOMPARE(Child<QWidget>(&d, name)->geometry(), geometry);
  }

  void listsFoldersInRowsSixteenPixelsHigh() {
    FolderDialog d;
    ShowListed(d);
    QListView *list = List(d);
    const QAbstractItemModel *m = list->model();
    // Two rows are needed to measure the step from one row to the next as well as the row height.
    QVERIFY(m->rowCount() >= 2);
    QCOMPARE(list->visualRect(m->index(0, 0)).height(), 16);
    QCOMPARE(list->visualRect(m->index(1, 0)).top() - list->visualRect(m->index(0, 0)).top(), 16);
  }

  void isCentredOnTheScreenWhenShown() {
    // A dialog would otherwise centre over its parent, or reopen where it was.
    QWidget owner;
    owner.setGeometry(20, 30, 240, 160);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    FolderDialog d(&owner);
    // Moving to the corner and hiding between the two uses makes the second show prove that it
    // centres again; two pixels allow for rounding of odd sizes.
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
    // Focus starts on OK, and after four Tabs it wraps back to OK.
    const QStringList expected = {"okButton", "cancelButton", "folderList", "driveSelector", "okButton"};
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), expected[0]);
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), expected[i]);
    }
  }

  // The dialog is made at start-up, before the main window shows: reading a
  // large folder then held up the program's first window.
  void readsNothingUntilShownThenOpensTheWorkingFolder() {
    // Before any show the opened folder is already known (the working folder), but neither the
    // list nor the drive selector has been filled.
    FolderDialog d;
    QCOMPARE(d.OpenedFolder(), rootBytes_);
    QCOMPARE(List(d)->model()->rowCount(), 0);
    QCOMPARE(Drives(d)->count(), 0);
    ShowListed(d);
    QCOMPARE(d.OpenedFolder(), rootBytes_);
    QCOMPARE(CurrentPath(d), rootBytes_);
    QCOMPARE(Drives(d)->itemData(0).toByteArray(), QByteArray("/"));
  }

  // The selector shows the listed file system whose root is the longest
  // start of the folder's path: "/" where nothing else is mounted above it,
  // as in a container or a chroot.
  void driveSelectorShowsTheFileSystemTheFolderLiesOn() {
    FolderDialog d;
    ShowListed(d);
    // The longest listed root that is "/", the folder itself, or a prefix ending at a slash; the
    // slash keeps a root "/ho" from matching "/home/x", while "/home" does.
    QByteArray expected;
    for (int i = 0; i < Drives(d)->count(); ++i) {
      const QByteArray root = Drives(d)->itemData(i).toByteArray();
      if ((root == "/" || rootBytes_ == root || rootBytes_.startsWith(root + '/')) && root.size() > expected.size())
        expected = root;
    }
    QCOMPARE(Drives(d)->currentData().toByteArray(), expected);
  }

  void showsThePathFromTheRootThenTheSubfolders() {
    FolderDialog d;
    Open(d, rootBytes_);

    // For a root of /tmp/x the rows are "/" (level 0, path "/"), "tmp" (level 1, "/tmp"), "x"
    // (level 2, "/tmp/x"), then the subfolders at level 3. The subfolders come in byte order of
    // their names, and file.txt is absent because only folders are listed.
    const QStringList pathNames = root_.split('/', Qt::SkipEmptyParts);
    QStringList expected = QStringList{"/"} + pathNames;
    expected << "-dash"
             << "alpha"
             << "b c" << QString::fromUtf8(badName_) << "locked" << QString::fromUtf8("\xC3\xBCn\xC3\xAF");
    QCOMPARE(Texts(d), expected);

    // Levels: one per step down the path; subfolders one below the opened one.
    const QAbstractItemModel *m = List(d)->model();
    for (int i = 0; i < m->rowCount(); ++i) {
      const QModelIndex row = m->index(i, 0);
      if (i <= pathNames.size()) {
        QCOMPARE(row.data(FolderDialog::LevelRole).toInt(), i);
        // For i of 0 the join is empty, giving "/" for the first row.
        QCOMPARE(row.data(FolderDialog::PathRole).toByteArray(), Bytes("/" + pathNames.mid(0, i).join('/')));
      } else {
        QCOMPARE(row.data(FolderDialog::LevelRole).toInt(), pathNames.size() + 1);
        QVERIFY(row.data(FolderDialog::PathRole).toByteArray().startsWith(rootBytes_ + '/'));
      }
      QVERIFY(!row.data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    QCOMPARE(CurrentPath(d), rootBytes_);
  }

  void opensAFolderByDoubleClick_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("plain") << QByteArray("alpha");
    QTest::newRow("space") << QByteArray("b c");
    QTest::newRow("non-ASCII") << QByteArray("\xC3\xBCn\xC3\xAF");
    QTest::newRow("leading dash") << QByteArray("-dash");
    QTest::newRow("not UTF-8") << badName_;
  }

  void opensAFolderByDoubleClick() {
    QFETCH(QByteArray, name);
    FolderDialog d;
    ShowListed(d);
    // The data rows cover names that a text round trip or a command line would mangle.
    const QByteArray path = rootBytes_ + '/' + name;
    const QModelIndex row = IndexFor(d, path);
    QVERIFY(row.isValid());

    DoubleClick(List(d), row);

    QCOMPARE(d.OpenedFolder(), path);
    // The current row's text is the name decoded as UTF-8, which for the bad name holds the same
    // replacement characters the row shows.
    QCOMPARE(List(d)->currentIndex().data().toString(), QString::fromUtf8(name));
    QCOMPARE(CurrentPath(d), path);
  }

  // Such a name used to be decoded to text and could not be encoded back, so
  // the folder was not listed and could not be opened.
  void folderNamedInBytesThatAreNotUtf8IsShownWithReplacementsAndOpensByItsBytes() {
    FolderDialog d;
    Open(d, rootBytes_);
    const QModelIndex row = IndexFor(d, rootBytes_ + '/' + badName_);
    QVERIFY(row.isValid());
    QVERIFY(row.data().toString().contains(QChar::ReplacementCharacter));
    Open(d, rootBytes_ + '/' + badName_);
    QCOMPARE(d.OpenedFolder(), rootBytes_ + '/' + badName_);
    // Decoding the bytes to text and encoding them back gives a different path, so only the raw
    // bytes reach the folder.
    QCOMPARE(QFileInfo(QFile::decodeName(d.OpenedFolder())).exists(), false); // text could not name it
  }

  void doubleClickOnAPathItemGoesUp() {
    FolderDialog d;
    // Opened before the dialog is shown, so the first listing starts from the inner folder.
    d.OpenFolder(SubBytes("alpha/inner"));
    ShowListed(d);
    QCOMPARE(CurrentPath(d), SubBytes("alpha/inner"));

    DoubleClick(List(d), IndexFor(d, rootBytes_));

    QTRY_VERIFY(!d.Listing());
    QCOMPARE(d.OpenedFolder(), rootBytes_);
    // A sibling of alpha being listed proves the root was really reopened, not just selected.
    QVERIFY(IndexFor(d, SubBytes("b c")).isValid());
  }

  void singleClickOnlyHighlights() {
    FolderDialog d;
    ShowListed(d);
    const QModelIndex row = IndexFor(d, SubBytes("alpha"));
    QVERIFY(row.isValid());

    QTest::mouseClick(List(d)->viewport(), Qt::LeftButton, {}, CentreOf(List(d), row));

    QCOMPARE(List(d)->currentIndex(), row);
    QCOMPARE(d.OpenedFolder(), rootBytes_);
    // The inner folder is not listed, so the click did not open alpha.
    QVERIFY(!IndexFor(d, SubBytes("alpha/inner")).isValid());
  }

  void enterOpensTheHighlightedFolderWithoutClosing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }

  void enterOpensTheHighlightedFolderWithoutClosing() {
    QFETCH(int, key);
    FolderDialog d;
    QByteArray openedInside;
    bool stillOpen = false;
    // The body runs once the dialog is modal; the state is recorded after Enter and before Escape,
    // to show that Enter opened the folder while the dialog stayed up.
    const auto answer = WhenModal([&](QWidget *) {
      QTRY_VERIFY(!d.Listing());
      QListView *list = List(d);
      list->setFocus();
      list->setCurrentIndex(IndexFor(d, SubBytes("b c")));
      QTest::keyClick(list, Qt::Key(key));
      openedInside = d.OpenedFolder();
      stillOpen = d.isVisible();
      QTest::keyClick(list, Qt::Key_Escape);
    });

    const int result = d.exec();

    QCOMPARE(openedInside, SubBytes("b c"));
    QVERIFY(stillOpen);
    QCOMPARE(result, int(QDialog::Rejected));
  }

  // Root reads every folder, so this case also runs in a test entry of its
  // own as an unprivileged user (see tests/CMakeLists.txt).
  void showsNoSubfoldersOfAnUnreadableFolder() {
    if (::geteuid() == 0)
      QSKIP("root reads every folder: this case runs as an unprivileged user in its own test entry");
    const QString locked = Sub("locked");
    // No permissions at all, so the folder can be entered by path but not read.
    QVERIFY(QFile::setPermissions(locked, {}));
    FolderDialog d;

    Open(d, Bytes(locked));

    QCOMPARE(d.OpenedFolder(), Bytes(locked));
    QCOMPARE(List(d)->currentIndex().data().toString(), QStringLiteral("locked"));
    // Only the path rows remain: "/", one row per component of root_, and "locked"; no subfolder
    // row follows.
    QCOMPARE(List(d)->model()->rowCount(), root_.split('/', Qt::SkipEmptyParts).size() + 2);
    QVERIFY(!IndexFor(d, SubBytes("locked/kept")).isValid());
  }

  void aFolderThatIsGoneOpensItsNearestParent() {
    FolderDialog d;
    QVERIFY(QDir(root_).mkpath("brief/deeper"));
    Open(d, SubBytes("brief/deeper"));
    QCOMPARE(d.OpenedFolder(), SubBytes("brief/deeper"));
    // Removed while the dialog still has it opened; the next show must notice this.
    QVERIFY(QDir(Sub("brief")).removeRecursively());

    ShowListed(d); // the next use finds it gone

    // Both brief/deeper and brief are gone, so the nearest existing parent is root_ itself.
    QCOMPARE(d.OpenedFolder(), rootBytes_);
    QVERIFY(!IndexFor(d, SubBytes("brief")).isValid());
  }

  // Such a path used to leave the list one level up as if that had been
  // asked for.
  void pathTooLongToOpenIsReportedAndTheListStays() {
    DeepFolder deep(rootBytes_);
    FolderDialog d;
    Open(d, SubBytes("alpha"));
    SeenBox box;
    // The message box is answered and its title and text are recorded, so the case can check the
    // report without a person closing it.
    AnswerMessageBox(&box);

    d.OpenFolder(deep.Path());

    QTRY_VERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Kelvo"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Cannot open the folder ")), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QStringLiteral(": File name too long.")), qPrintable(box.text));
    // The opened folder and the highlighted row are still those from before the failed open.
    QCOMPARE(d.OpenedFolder(), SubBytes("alpha"));
    QCOMPARE(CurrentPath(d), SubBytes("alpha"));
  }

  // A program started there used to find an empty dialog.
  void workingFolderTooLongToOpenIsReportedAndTheRootIsShown() {
    DeepFolder deep(rootBytes_);
    // The dialog is made inside the deep folder so it takes that as its working folder; the
    // working folder is then put back for the cases that follow.
    QVERIFY(deep.EnterIt());
    FolderDialog d;
    QVERIFY(QDir::setCurrent(root_));
    SeenBox box;
    AnswerMessageBox(&box);
    d.show();
    QTRY_VERIFY(box.seen);
    QVERIFY2(box.text.startsWith(QStringLiteral("Cannot open the folder ") + root_), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QStringLiteral(": File name too long.")), qPrintable(box.text));
    // The reported path begins with root_ because the deep path starts there, and the text stays
    // short because the middle of the path is cut out.
    QVERIFY(box.text.size() < 300); // the path is cut in its middle
    QTRY_VERIFY(!d.Listing());
    // With the working folder out of reach the dialog falls back to "/".
    QCOMPARE(d.OpenedFolder(), QByteArray("/"));
    QCOMPARE(Texts(d).first(), QStringLiteral("/"));
  }

  // The subfolders come from a listing away from the window: the dialog
  // shows at once with the path, and they follow.
  void subfoldersFollowTheShownPathWithoutHoldingUpTheWindow() {
    const QString many = Sub(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(many));
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i)
      QVERIFY(::mkdir(Bytes(many + QStringLiteral("/f%1").arg(i, 5, 10, QLatin1Char('0'))).constData(), 0755) == 0);
    // The working folder is set only while the dialog is made, which is when the dialog takes it
    // as its folder.
    QVERIFY(QDir::setCurrent(many));
    FolderDialog d;
    QVERIFY(QDir::setCurrent(root_));
    // Path rows: one for "/" and one per component of the path to many.
    const int pathRows = many.split('/', Qt::SkipEmptyParts).size() + 1;
    QSignalSpy finished(&d, &FolderDialog::ListingFinished);

    d.show();

    // Nothing has run on the window since show() returned, so the listing
    // cannot be in yet; the path is.
    QCOMPARE(List(d)->model()->rowCount(), pathRows);
    QVERIFY(d.Listing());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(List(d)->model()->rowCount(), pathRows + kCount);
    QCOMPARE(Texts(d).at(pathRows), QStringLiteral("f00000"));
    QCOMPARE(Texts(d).last(), QStringLiteral("f01999"));
    d.hide();
    QVERIFY(QDir(many).removeRecursively());
  }

  void choosingADriveOpensItsRoot() {
    FolderDialog d;
    ShowListed(d);
    Open(d, SubBytes("alpha"));
    QComboBox *drives = Drives(d);

    // OpenChosenDrive opens the root of whichever drive the selector now shows.
    d.OpenChosenDrive();
    QTRY_VERIFY(!d.Listing());
    const QByteArray shownRoot = drives->currentData().toByteArray();
    QCOMPARE(d.OpenedFolder(), shownRoot);
    QCOMPARE(CurrentPath(d), shownRoot);

    // A change made in the selector itself goes through the same handler.
    if (drives->count() < 2)
      QSKIP("only one file system mounted here");
    Open(d, SubBytes("alpha"));
    const int rootIndex = drives->findData(QByteArray("/"));
    {
      // The blocker keeps the selector's change signal from firing, so moving off the "/" entry
      // opens nothing; the opened folder checked next must stay alpha.
      const QSignalBlocker quiet(drives);
      drives->setCurrentIndex(rootIndex == 0 ? 1 : 0);
    }
    QCOMPARE(d.OpenedFolder(), SubBytes("alpha"));
    // Unblocked, the change opens "/" at once: both the opened folder and the first row are
    // checked with no wait.
    drives->setCurrentIndex(rootIndex);
    QCOMPARE(d.OpenedFolder(), QByteArray("/"));
    QCOMPARE(Texts(d).first(), QStringLiteral("/"));
  }

  void okAcceptsAndEscRejects() {
    FolderDialog d;
    // The same dialog runs three times, with OK, Escape, and Cancel in turn, each through its own
    // modal helper.
    const auto ok = WhenModal([&](QWidget *) { Child<QPushButton>(&d, QStringLiteral("okButton"))->click(); });
    QCOMPARE(d.exec(), int(QDialog::Accepted));

    const auto escape = WhenModal([&](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(d.exec(), int(QDialog::Rejected));

    const auto cancel = WhenModal([&](QWidget *) { Child<QPushButton>(&d, QStringLiteral("cancelButton"))->click(); });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
  }

  void keepsItsFolderAndDriveBetweenUsesAfterCancelToo() {
    FolderDialog d;
    // First use: open alpha, then cancel; the opened folder must survive the rejection.
    const auto first = WhenModal([&](QWidget *) {
      QTRY_VERIFY(!d.Listing());
      DoubleClick(List(d), IndexFor(d, SubBytes("alpha")));
      Child<QPushButton>(&d, QStringLiteral("cancelButton"))->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QCOMPARE(d.OpenedFolder(), SubBytes("alpha"));
    const QByteArray drive = Drives(d)->currentData().toByteArray();

    QByteArray openedOnReturn;
    QString currentOnReturn;
    QByteArray driveOnReturn;
    // Second use: the state is read at the start of the use, before anything changes it, then
    // inner is opened and accepted.
    const auto second = WhenModal([&](QWidget *) {
      QTRY_VERIFY(!d.Listing());
      openedOnReturn = d.OpenedFolder();
      currentOnReturn = List(d)->currentIndex().data().toString();
      driveOnReturn = Drives(d)->currentData().toByteArray();
      DoubleClick(List(d), IndexFor(d, SubBytes("alpha/inner")));
      Child<QPushButton>(&d, QStringLiteral("okButton"))->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));

    QCOMPARE(openedOnReturn, SubBytes("alpha"));
    QCOMPARE(currentOnReturn, QStringLiteral("alpha"));
    QCOMPARE(driveOnReturn, drive);
    QCOMPARE(d.OpenedFolder(), SubBytes("alpha/inner"));
  }
};

QTEST_MAIN(DirectoryDialogTest)
#include "directory_dialog_test.moc"
