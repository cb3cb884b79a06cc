/*
 * Checks the main menu table and the hint text shown for menu items. Hints are normalised by fixed
 * cases. The table must be a well-formed tree of unique names, with exactly the expected keep-open
 * items and with its Website items matching ServerAddresses. Every menu path written in the README
 * and the manual source is found by a regex scan and looked up with MenuPathExists, whose own
 * answers are pinned on fixed paths.
 */
#include "app/menu_hint.h"
#include "app/menu_table.h"
#include "app/program_settings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

TEST(MenuHint, Normalisation) {
  // The cases fix what is shown: "|" reads as a space, "!" goes, runs of spaces shrink, a leading
  // space stays, and "x | | y!!" keeps one trailing space.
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
    // A level may rise by at most one over the entry before, so no item skips a parent. The start
    // value -1 lets only level 0 come first.
    EXPECT_LE(e.Level, previousLevel + 1);
    if (e.Level == 0) {
      // A top-level entry may not be a "-" separator.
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
  // A multiset, so a caption used by two keep-open items must be listed twice.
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
    // rfind at position 0 is a prefix test. Website entries are matched to ServerAddresses in
    // table order, and there must be exactly 3 of them.
    if (std::string(e.Name).rfind("Website", 0) != 0) continue;
    EXPECT_EQ("https://" + std::string(e.Caption), ServerAddresses[index++]);
  }
  EXPECT_EQ(index, 3);
}

namespace {

// The caption a menu shows for a table caption ("&&" stands for one "&").
std::string Shown(const char* caption) {
  std::string s = caption;
  // Searching on from i + 1 skips the "&" left behind, so "&&&&" becomes "&&" and "Bouguer&&Free
  // Air" becomes "Bouguer&Free Air".
  for (std::size_t i = s.find("&&"); i != std::string::npos; i = s.find("&&", i + 1)) s.erase(i, 1);
  return s;
}

// Whether the menu table holds the path of captions, each one a child of the one before.
bool MenuPathExists(const std::vector<std::string>& path) {
  const auto table = MainMenuTable();
  // [from, to) is the run of entries searched at the current level, starting as the whole table.
  std::size_t from = 0, to = table.size();
  for (std::size_t level = 0; level < path.size(); ++level) {
    bool found = false;
    for (std::size_t i = from; i < to && !found; ++i) {
      if (table[i].Level != static_cast<int>(level) || Shown(table[i].Caption) != path[level]) continue;
      found = true;
      from = i + 1;
      // The next level searches only the match's children: the entries after it that are deeper
      // than it, up to the first one that is not.
      to = from;
      while (to < table.size() && table[to].Level > static_cast<int>(level)) ++to;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

// Every menu path the README and the user's manual name (File > "Open file", Options > Data >
// "Set survey lines", ...) is one the menu bar has.
TEST(MenuTable, EveryMenuPathTheReadmeNamesExists) {
 for (const char* document : {PELVANOR_README, PELVANOR_MANUAL_SOURCE}) {
  SCOPED_TRACE(document);
  std::ifstream in(document);
  ASSERT_TRUE(in);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A bare step is a capitalised word of letters and slashes, with an optional suffix such as "
  // 3D". A path is one such word followed by one or more "> step" parts, each either quoted or
  // bare.
  const std::string bare = R"([A-Z][A-Za-z/]*(?: [0-9]D)?)";
  const std::regex path("(" + bare + R"()((?:\s+>\s+(?:"[^"]+"|)" + bare + "))+)");
  const std::regex step(R"re(\s+>\s+(?:"([^"]+)"|([A-Z][A-Za-z/]*(?: [0-9]D)?)))re");
  int paths = 0;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), path); m != std::sregex_iterator(); ++m) {
    std::vector<std::string> captions = {(*m)[1].str()};
    const std::string rest = (*m)[2].str();
    for (auto s = std::sregex_iterator(rest.begin(), rest.end(), step); s != std::sregex_iterator(); ++s)
      captions.push_back((*s)[1].matched ? (*s)[1].str() : (*s)[2].str());
    SCOPED_TRACE(m->str());
    EXPECT_TRUE(MenuPathExists(captions));
    ++paths;
  }
  // Each document must name at least one path, so a regex that matches nothing fails.
  EXPECT_GT(paths, 0);
 }
}

// The path check itself, on paths that exist and on the ones an older README named.
TEST(MenuTable, MenuPathCheck) {
  // The false cases use real captions under the wrong parent or at the wrong depth.
  struct Case { std::vector<std::string> path; bool exists; } cases[] = {
      {{"File", "Open file"}, true},
      {{"Options", "Data", "Copy calc to measured"}, true},
      {{"Options", "Model", "Mesh constructor"}, true},
      {{"Operations", "Bouguer&Free Air"}, true},
      {{"Model", "Mesh constructor"}, false},
      {{"Data", "Copy calc to measured"}, false},
      {{"Options", "Mesh constructor"}, false},
      {{"File", "Data", "Copy calc to measured"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuPathExists(c.path), c.exists) << c.path.back();
}
