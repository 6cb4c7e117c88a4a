#include "host/drop_watch.h"

#include <gtest/gtest.h>

#include "host/event_sound.h"

namespace tavro::host {
namespace {

const int kDrag = 1;
const int kOther = 2;
const void* drag = &kDrag;
const void* other = &kOther;

std::string told(const std::optional<DropNews>& news) { return news ? news->type : "-"; }

TEST(DropWatch, EntersOnceThePathsCameThenMovesLeavesOrDrops) {
  DropWatch w;
  EXPECT_EQ(told(w.motion(drag, {10, 20})), "-");  // the paths are still on their way
  auto entered = w.paths_arrived(drag, {"/home/a/code"});
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->type, "enter");
  EXPECT_EQ(entered->paths, std::vector<std::string>{"/home/a/code"});
  EXPECT_EQ(entered->position.x, 10);
  EXPECT_EQ(told(w.motion(drag, {30, 40})), "over");

  // The toolkit leaves right before it drops: that leave is no news.
  w.leave(drag);
  auto dropped = w.drop(drag, {31, 41});
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->type, "drop");
  EXPECT_EQ(dropped->paths, std::vector<std::string>{"/home/a/code"});
  EXPECT_EQ(dropped->position.y, 41);
  EXPECT_EQ(told(w.settle_leave()), "-");

  // A drag that really leaves is told so once, with no paths.
  w.motion(other, {1, 1});
  w.paths_arrived(other, {"/tmp/x.png"});
  w.leave(other);
  auto left = w.settle_leave();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->type, "leave");
  EXPECT_TRUE(left->paths.empty());
  EXPECT_EQ(told(w.settle_leave()), "-");
}

TEST(DropWatch, ADropBeforeThePathsCameIsToldWhenTheyCome) {
  DropWatch w;
  w.motion(drag, {5, 5});
  EXPECT_EQ(told(w.drop(drag, {6, 7})), "-");
  auto dropped = w.paths_arrived(drag, {"/a", "/b"});
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->type, "drop");
  EXPECT_EQ(dropped->paths.size(), 2u);
  EXPECT_EQ(dropped->position.x, 6);
  // Paths asked for again after the drop belong to no drag.
  EXPECT_EQ(told(w.paths_arrived(drag, {"/a"})), "-");
}

TEST(DropWatch, PathsOfAnotherDragAndLeavesBeforeAnyNewsAreIgnored) {
  DropWatch w;
  w.motion(drag, {0, 0});
  EXPECT_EQ(told(w.paths_arrived(other, {"/x"})), "-");
  w.leave(drag);
  EXPECT_EQ(told(w.settle_leave()), "-");  // never entered, so no leave either
  w.motion(drag, {0, 0});
  EXPECT_EQ(told(w.paths_arrived(drag, {"/x"})), "enter");
  // A motion after a leave within the same round cancels it.
  w.leave(drag);
  EXPECT_EQ(told(w.motion(drag, {2, 2})), "over");
  EXPECT_EQ(told(w.settle_leave()), "-");
}

TEST(DropWatch, OnlyLocalFilesBecomePaths) {
  EXPECT_EQ(local_paths({"file:///home/a/My%20Code", "https://example.com/x", "file://remote/x", "junk"}),
            std::vector<std::string>{"/home/a/My Code"});
}

TEST(EventSound, OnlyThemeNamesPass) {
  for (const char* good : {"message-new-instant", "bell", "dialog_warning2"}) EXPECT_TRUE(is_sound_name(good)) << good;
  for (const char* bad : {"", "-x", "x-", "Glass", "../x", "a b", "a;rm"}) EXPECT_FALSE(is_sound_name(bad)) << bad;
  EXPECT_FALSE(is_sound_name(std::string(65, 'a')));
}

}  // namespace
}  // namespace tavro::host
