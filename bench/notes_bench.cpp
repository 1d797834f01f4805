// Notes on a board at the format's capacity: 10,000 of them read and
// flagged, a redraw with their flags, one more saved.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "BenchSurface.h"
#include "DemoBoard.h"
#include "board/BoardFiles.h"
#include "notes/NotesStore.h"
#include "render/QtSurface.h"
#include "ui/panels/notes/NotesController.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/StartView.h"

namespace kelvo {
namespace {

struct NotedBoard {
  QTemporaryDir dir;
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();
  std::unique_ptr<NotesStore> store;
  QString board;

  NotedBoard() {
    const std::string folder = dir.path().toStdString() + "/board/";
    WriteBoard(folder, MakeFullCapacityBoard());
    SetDefaultPalette(*s);
    if (!LoadBoardFiles(*s, folder))
      std::abort();
    SetStartingView(*s, 1920);
    QString why;
    store = NotesStore::Open(dir.path() + QStringLiteral("/notes.sqlite"), why);
    board = BoardDigest(folder, why);
    if (!store || board.isEmpty())
      std::abort();
    // A note on every second pin of the first 20,000: 10,000 notes.
    for (std::uint32_t i = 1; i <= 20000 && i <= s->PinCount; i += 2) {
      Note n;
      n.item = {NoteItem::Kind::Pin, s->Pins[i].Part.Str(), s->Pins[i].PinNo, ""};
      n.text = QStringLiteral("checked after the repair of the board, pin %1").arg(i);
      if (!store->Save(board, QStringLiteral("/boards/full"), n, why))
        std::abort();
    }
  }
};

NotedBoard &Noted() {
  static NotedBoard b;
  return b;
}

// The board loads: its 10,000 notes read and their items flagged.
void BM_NotesLoad(benchmark::State &st) {
  NotedBoard &b = Noted();
  OverlayMarks marks;
  for (auto _ : st) {
    QString why;
    const std::optional<std::vector<Note>> notes = b.store->Notes(b.board, why);
    if (!notes || notes->size() != 10000)
      st.SkipWithError("the notes were not read");
    MarkNotedItems(*b.s, *notes, marks);
  }
}
BENCHMARK(BM_NotesLoad)->Unit(benchmark::kMillisecond);

// A full redraw with 10,000 flags.
void BM_DrawBoardWithNoteFlags(benchmark::State &st) {
  NotedBoard &b = Noted();
  auto s = std::make_unique<BoardState>(*b.s);
  QString why;
  MarkNotedItems(*s, *b.store->Notes(b.board, why), s->Marks);
  const std::unique_ptr<QtSurface> window = bench::MakeSurface(QSize(1920, 1080));
  QtSurface &surface = *window;
  for (auto _ : st) {
    DrawBoard(*s, surface);
    surface.Flush();
  }
}
BENCHMARK(BM_DrawBoardWithNoteFlags)->Unit(benchmark::kMillisecond);

// One note saved, on disk when it returns.
void BM_NoteSave(benchmark::State &st) {
  NotedBoard &b = Noted();
  Note n;
  n.item = {NoteItem::Kind::Nail, "", 163, "T"};
  n.text = QStringLiteral("bent");
  for (auto _ : st) {
    QString why;
    if (!b.store->Save(b.board, QStringLiteral("/boards/full"), n, why))
      st.SkipWithError("the note was not saved");
  }
}
BENCHMARK(BM_NoteSave)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
