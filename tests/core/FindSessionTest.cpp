// One find from the text to what is drawn: the generation rule of matches
// that run away from the window, the ticks a new result keeps, and the
// groups and lines that the board and the printed page take from it.
#include "search/FindSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"

namespace kelvo {
namespace {

// U1 pins 1, 2 on top (nets GND, N2, probes 11, 12), R5 pin 1 on the bottom
// (net GND, probe 13); nail 11 on top.
std::unique_ptr<BoardState> Board() {
  BoardDescription b;
  b.Pins = {MakePin("U1", 1, 100, 100, "T", "GND", 11), MakePin("U1", 2, 120, 100, "T", "N2", 12),
            MakePin("R5", 1, 300, 300, "B", "GND", 13)};
  b.Nails = {MakeNail(11, 100, 140, "T")};
  b.Parts = {MakePart("U1", 90, 80, 130, 110, "T"), MakePart("R5", 290, 290, 310, 310, "B")};
  return kelvo::test::StateOf(b, 1024);
}

class FindSessionTest : public ::testing::Test {
protected:
  void SetUp() override {
    state = Board();
    index = std::make_shared<const FindIndex>(*state);
    session.SetIndex(index);
  }
  std::string FirstRow() const {
    return session.Result().rows.empty() ? std::string("(none)") : session.Result().rows.front().written;
  }
  std::unique_ptr<BoardState> state;
  std::shared_ptr<const FindIndex> index;
  FindSession session;
};

TEST_F(FindSessionTest, AMatchOfAnOlderTextDeliveredLateIsDroppedAndTheNewestIsMatchedNext) {
  session.SetText("U1");
  const std::optional<FindSession::Match> first = session.NextMatch();
  ASSERT_TRUE(first);
  EXPECT_TRUE(session.Matching());
  session.SetText("R5");
  // One match at a time: the newer text waits for the running one.
  EXPECT_FALSE(session.NextMatch());

  EXPECT_FALSE(session.Deliver(first->generation, first->index, first->Run()));
  EXPECT_EQ(FirstRow(), "(none)");
  EXPECT_FALSE(session.Matching());

  const std::optional<FindSession::Match> second = session.NextMatch();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second->text, "R5");
  EXPECT_TRUE(session.Deliver(second->generation, second->index, second->Run()));
  EXPECT_EQ(FirstRow(), "R5");
  EXPECT_FALSE(session.NextMatch()) << "up to date";

  // However late the older one comes again, the newer result stays.
  EXPECT_FALSE(session.Deliver(first->generation, first->index, first->Run()));
  EXPECT_EQ(FirstRow(), "R5");
}

TEST_F(FindSessionTest, ANewBoardEmptiesTheResultAtOnceAndDropsAMatchOfTheOldOne) {
  session.SetText("U1");
  const std::optional<FindSession::Match> running = session.NextMatch();
  ASSERT_TRUE(running);
  auto other = std::make_shared<const FindIndex>(*state);
  session.SetIndex(other);
  EXPECT_EQ(session.Rows(), 0);
  EXPECT_TRUE(session.Text().empty());
  EXPECT_FALSE(session.Deliver(running->generation, running->index, running->Run()));
  EXPECT_EQ(session.Rows(), 0);
  EXPECT_TRUE(session.Groups().empty());
}

TEST_F(FindSessionTest, TicksOfRowsThatComeAgainAreKeptAndAContextNetStartsUnticked) {
  session.SetText("U1.2 R5 GND");
  session.MatchNow();
  ASSERT_EQ(session.Rows(), 3);
  EXPECT_TRUE(session.Ticked(0));
  EXPECT_TRUE(session.Ticked(1));
  EXPECT_FALSE(session.Ticked(2)) << "a net in a longer text is context";
  session.SetTicked(1, false);

  session.SetText("R5 U1.2 GND #11");
  session.MatchNow();
  ASSERT_EQ(session.Rows(), 4);
  EXPECT_EQ(session.Result().rows[0].written, "R5");
  EXPECT_FALSE(session.Ticked(0)) << "R5 was unticked and comes again";
  EXPECT_TRUE(session.Ticked(1));
  EXPECT_FALSE(session.Ticked(2));
  EXPECT_TRUE(session.Ticked(3)) << "a new row starts ticked";
}

TEST_F(FindSessionTest, GroupsAndLinesHoldOnlyTickedRowsThatFoundSomethingInTheirColours) {
  session.SetText("U1.2 R999 R5 GND");
  session.MatchNow();
  ASSERT_EQ(session.Rows(), 4);
  session.SetTicked(2, false); // R5

  const std::vector<MarkGroup> groups = session.Groups();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].color, session.RowColor(0));

  const std::vector<FindSession::Line> lines = session.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].color, session.RowColor(0));
  EXPECT_NE(lines[0].color, 0);
  EXPECT_EQ(lines[1].color, 0) << "not on this board";
  EXPECT_NE(lines[1].text.find("not on this board"), std::string::npos);
  EXPECT_EQ(lines[2].color, 0) << "unticked";
  EXPECT_EQ(lines[3].color, 0) << "context";
}

TEST_F(FindSessionTest, StepGoesRoundTheEndOverRowsThatAreDrawn) {
  session.SetText("U1.1 R999 R5 U1.2");
  session.MatchNow();
  ASSERT_EQ(session.Rows(), 4);
  session.SetTicked(2, false);
  EXPECT_EQ(session.Step(-1, 1), 0);
  EXPECT_EQ(session.Step(0, 1), 3) << "past the missing and the unticked row";
  EXPECT_EQ(session.Step(3, 1), 0) << "round the end";
  EXPECT_EQ(session.Step(0, -1), 3);
  EXPECT_EQ(session.Step(-1, -1), 3);
  session.SetText("R999");
  session.MatchNow();
  EXPECT_EQ(session.Step(-1, 1), -1);
}

} // namespace
} // namespace kelvo
