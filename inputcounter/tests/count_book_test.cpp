// What a reader is given: per-connection baselines, whole seconds only, and
// nothing from while another session had the seat.

#include "count_book.h"

#include <gtest/gtest.h>

namespace corvantix::inputcounter {
namespace {

class CountBookTest : public ::testing::Test {
 protected:
  CountBook::Reading reading(std::uint64_t keys, std::uint64_t buttons, bool lost = false, bool restarted = false) {
    return {keys, buttons, lost, restarted};
  }

  std::int64_t now = 100;
  CountBook book{[this] { return now; }};
};

TEST_F(CountBookTest, ReadersSeeTheCountsOnlyAsTheyStoodAtTheLastWholeSecond) {
  auto reader = book.open();
  book.add({3, 1, 0});
  EXPECT_EQ(book.take(reader), reading(0, 0)) << "within the second of the presses";
  book.add({2, 0, 0});
  EXPECT_EQ(book.take(reader), reading(0, 0));
  now = 101;
  book.add({7, 0, 0});  // in the new second: not yet
  EXPECT_EQ(book.take(reader), reading(5, 1));
  EXPECT_EQ(book.take(reader), reading(0, 0));
  now = 105;
  EXPECT_EQ(book.take(reader), reading(7, 0));
}

TEST_F(CountBookTest, ConnectionsOpenedWithinOneSecondShareOneBaseline) {
  // Otherwise two connections a moment apart would tell the presses of that
  // moment.
  auto early = book.open();
  book.add({4, 2, 0});
  auto late = book.open();
  now = 101;
  EXPECT_EQ(book.take(early), reading(4, 2));
  EXPECT_EQ(book.take(late), reading(4, 2));
}

TEST_F(CountBookTest, EachConnectionHasItsOwnBaseline) {
  auto first = book.open();
  auto second = book.open();
  book.add({3, 1, 0});
  now = 101;
  EXPECT_EQ(book.take(first), reading(3, 1));
  book.add({2, 0, 0});
  now = 102;
  EXPECT_EQ(book.take(second), reading(5, 1)) << "the first reader's ask took nothing from the second";
  EXPECT_EQ(book.take(first), reading(2, 0));

  book.reset(second);
  book.add({0, 6, 0});
  now = 103;
  EXPECT_EQ(book.take(second), reading(0, 6));
  EXPECT_EQ(book.take(first), reading(0, 6));
}

TEST_F(CountBookTest, ResetDropsWhatWasNotYetAskedFor) {
  auto reader = book.open();
  book.add({9, 9, 0});
  now = 101;
  book.reset(reader);
  now = 102;
  EXPECT_EQ(book.take(reader), reading(0, 0));
}

TEST_F(CountBookTest, LostEventsAreReportedOncePerConnection) {
  auto first = book.open();
  auto second = book.open();
  book.add({1, 0, 0});
  book.add({0, 0, 1});
  now = 101;
  EXPECT_EQ(book.take(first), reading(1, 0, true));
  EXPECT_EQ(book.take(first), reading(0, 0, false));
  EXPECT_EQ(book.take(second), reading(1, 0, true));
}

TEST_F(CountBookTest, AUserNeverReceivesPressesMadeInAnotherSession) {
  auto alice = book.open();
  book.add({3, 0, 0});
  now = 101;
  EXPECT_EQ(book.take(alice), reading(3, 0));

  // Bob's session becomes active; he types, then the seat goes back to
  // Alice before her next ask.
  book.seatChanged();
  auto bob = book.open();
  book.add({5, 1, 0});
  now = 102;
  EXPECT_EQ(book.take(bob), reading(0, 0)) << "the second of the change is withheld from him too";
  book.add({2, 0, 0});
  book.seatChanged();
  book.add({1, 0, 0});  // Alice, in the second the seat came back: withheld
  EXPECT_EQ(book.take(alice), reading(0, 0, false, true)) << "until the second of the change is over";

  now = 103;
  book.add({4, 0, 0});
  now = 104;
  EXPECT_EQ(book.take(alice), reading(4, 0, false, true));
  EXPECT_EQ(book.take(alice), reading(0, 0, false, false));
  EXPECT_EQ(book.take(bob), reading(4, 0, false, true)) << "the book does not know users; the server asks logind";
}

TEST_F(CountBookTest, ABaselineTakenJustBeforeAChangeStillStopsAtIt) {
  book.add({2, 0, 0});
  book.seatChanged();
  auto opened = book.open();  // in the same second as the change
  now = 101;
  book.add({1, 0, 0});
  now = 102;
  EXPECT_EQ(book.take(opened), reading(1, 0));
}

}  // namespace
}  // namespace corvantix::inputcounter
