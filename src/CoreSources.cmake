# The core's sources (board/, view/, search/: plain C++, no Qt), relative to
# src/: the core library builds them, and so do the fuzz targets, instrumented.
set(KELVO_CORE_SOURCES
  board/BoardFiles.cpp
  view/Drawing.cpp
  view/EdgeArrows.cpp
  view/Labels.cpp
  view/Mapping.cpp
  view/Navigation.cpp
  view/Panes.cpp
  view/Pointer.cpp
  view/StartView.cpp
  view/Transforms.cpp
  view/ViewMemory.cpp
  search/BoardLists.cpp
  search/FindIndex.cpp
  search/FindRows.cpp
  search/FindSession.cpp
  search/FixtureCheck.cpp
  search/FixtureGeometry.cpp
  search/GoTo.cpp
  search/LogReader.cpp
  search/LogTable.cpp
  search/Marking.cpp
  search/ReportText.cpp
  search/Spelling.cpp
  search/Tokens.cpp
)
