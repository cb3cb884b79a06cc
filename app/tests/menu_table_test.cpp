#include "app/menu_hint.h"
#include "app/menu_table.h"
#include "app/program_settings.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(MenuHint, Normalisation) {
  struct Case { const char* hint; const char* shown; } cases[] = {
      {"a|b  !c", "a b c"},
      {"Restart calculation library.|Sensitivity", "Restart calculation library. Sensitivity"},
      {"Subtract user defined value  from all lines", "Subtract user defined value from all lines"},
      {" If option is ON", " If option is ON"},
      {"x | | y!!", "x y "},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeHint(c.hint), c.shown) << c.hint;
}

TEST(MenuTable, TreeIsWellFormedAndNamesAreUnique) {
  std::set<std::string> names;
  int previousLevel = -1;
  for (const MenuEntry& e : MainMenuTable()) {
    SCOPED_TRACE(e.Name);
    EXPECT_TRUE(names.insert(e.Name).second);
    EXPECT_LE(e.Level, previousLevel + 1);
    if (e.Level == 0) {
      EXPECT_STRNE(e.Caption, "-");
    }
    if (e.Flags & MenuKeepOpen) {
      EXPECT_STRNE(e.Handler, "");
    }
    previousLevel = e.Level;
  }
  EXPECT_EQ(MainMenuTable().front().Level, 0);
  EXPECT_TRUE(names.count(RecentMenuName));
}

// The items that leave their menu open after a click, by caption.
TEST(MenuTable, KeepOpenItemsAreExactlyTheTwentySix) {
  const std::multiset<std::string> expected = {
      "Line-search", "Lim based inv", "With derivatives", "\"0\"", "Median", "Start model", "Previous",
      "Diagonal filter", "Robust", "L0", "L1", "L2", "CC criteria", "Joint inversion", "Groups blank cells",
      "Contour map", "Graphics map", "Points map", "Block-section", "Smooth section", "2D mode",
      "Infinite borders", "XZ", "YZ", "XY", "Autosize"};
  std::multiset<std::string> found;
  for (const MenuEntry& e : MainMenuTable())
    if (e.Flags & MenuKeepOpen) found.insert(e.Caption);
  EXPECT_EQ(found, expected);
}

TEST(MenuTable, ServerItemsShowTheHostsOfTheServerAddresses) {
  int index = 0;
  for (const MenuEntry& e : MainMenuTable()) {
    if (std::string(e.Name).rfind("Website", 0) != 0) continue;
    EXPECT_EQ("https://" + std::string(e.Caption), ServerAddresses[index++]);
  }
  EXPECT_EQ(index, 3);
}
