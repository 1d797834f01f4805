// The Notes tab answers the lists panel's filter as the other tabs do: a
// piece of a name, or a pattern with * and ? that the item's part must match
// whole, and a piece of a note's own words.
#include <QTest>

#include "ui/panels/notes/NotesTab.h"

using namespace kelvo;

namespace {

Note NoteOn(NoteItem::Kind kind, const char *part, std::uint32_t number, const char *text) {
  Note n;
  n.item.kind = kind;
  n.item.part = part;
  n.item.number = number;
  n.text = QString::fromLatin1(text);
  return n;
}

} // namespace

class NotesFilterTest : public QObject {
  Q_OBJECT

private slots:
  void theFilterTakesPiecesPatternsAndWords_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("nothing") << "" << QStringList{"R11", "R20", "U1", "7"};
    QTest::newRow("a piece of a name") << "r1" << QStringList{"R11"};
    QTest::newRow("one character of a pattern") << "R1?" << QStringList{"R11"};
    QTest::newRow("a run of a pattern") << "R*" << QStringList{"R11", "R20"};
    QTest::newRow("a pattern that names nothing") << "Q*" << QStringList{};
    QTest::newRow("a nail's number") << "7" << QStringList{"7"};
    QTest::newRow("the note's words") << "cracked" << QStringList{"U1"};
    QTest::newRow("a pattern is not read in the words") << "crack*" << QStringList{};
  }

  void theFilterTakesPiecesPatternsAndWords() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    NotesModel model;
    model.Set({NoteOn(NoteItem::Kind::Pin, "R11", 2, "lifted"), NoteOn(NoteItem::Kind::Part, "R20", 0, "replaced"),
               NoteOn(NoteItem::Kind::Part, "U1", 0, "cracked body"), NoteOn(NoteItem::Kind::Nail, "", 7, "bent")});
    model.SetFilter(filter);
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
      const Note *n = model.Row(r);
      rows << (n->item.kind == NoteItem::Kind::Nail ? QString::number(n->item.number)
                                                    : QString::fromStdString(n->item.part));
    }
    QCOMPARE(rows, shown);
  }
};

QTEST_GUILESS_MAIN(NotesFilterTest)
#include "notes_filter_test.moc"
