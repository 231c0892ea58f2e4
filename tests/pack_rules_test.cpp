// A level pack's layouts against the rules every one must keep, and the playability proof on
// a small layout of our own: each breach names its layout, its cell or slot, and the rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support.h"
#include "checker/pack_rules.h"
#include "world/pack.h"

namespace {

// A floor along the bottom and twelve eggs on it: the runner walks to every one.
const char* const FLAT[] = {
    "....................",
    "..oooooooooooo......",
    "####################",
};

PackLayout flatLayout() {
    PackLayout layout = {};
    tilesFromRows(FLAT, 3, layout.tiles);
    layout.runnerStart[0] = 70;
    layout.runnerStart[1] = 200;
    return layout;
}

std::vector<PackBreach> check(const PackLayout& layout, int32_t depth) {
    Pack pack;
    pack.name = "test";
    pack.layoutCount = 1;
    pack.layouts[0] = layout;
    std::vector<PackBreach> breaches;
    checkPackLayout(1, packLayoutTables(pack, 0), depth, breaches);
    return breaches;
}

std::string lines(const std::vector<PackBreach>& breaches) {
    std::string text;
    for (const PackBreach& breach : breaches) text += breachLine("test.pack", breach) + "\n";
    return text;
}

}  // namespace

TEST(PackRules, ASmallSoundLayoutIsProvenPlayable) {
    std::vector<PackBreach> breaches = check(flatLayout(), CHECK_PLAY);
    EXPECT_TRUE(breaches.empty()) << lines(breaches);
}

// Each rule broken alone gives one line naming the layout, the cell or slot, and the rule.
TEST(PackRules, EveryBreachNamesItsPlaceAndRule) {
    struct Case {
        const char* what;
        void (*change)(PackLayout&);
        const char* line;
    } cases[] = {
        {"a thirteenth egg", [](PackLayout& l) { l.tiles[25][15] = TILE_EGG; },
         "test.pack: layout 1: 13 eggs: the level needs exactly 12"},
        {"a floor in row 1", [](PackLayout& l) { l.tiles[1][5] = TILE_FLOOR; },
         "test.pack: layout 1: cell (5, 1): rows 0 to 2 must be empty; this cell holds a floor"},
        {"a start off the right edge", [](PackLayout& l) { l.runnerStart[0] = 153; },
         "test.pack: layout 1: the runner's start (153, 200) lies outside the playfield: x from 0 to 152, y from 8 to 200"},
        {"a start between rows", [](PackLayout& l) { l.runnerStart[1] = 196; },
         "test.pack: layout 1: the runner's start (70, 196) is not on a cell's top: y must be a multiple of 8"},
        {"a start on the eggs' row", [](PackLayout& l) { l.runnerStart[1] = 192; },
         "test.pack: layout 1: cell (8, 25): the runner's start (70, 192): no floor or ladder's top under its feet"},
        {"a floor in the runner", [](PackLayout& l) { l.tiles[24][9] = TILE_FLOOR; },
         "test.pack: layout 1: cell (9, 24): the runner's start (70, 200): a floor inside the runner"},
        {"feet over the next column's gap",
         [](PackLayout& l) {
             for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) l.tiles[26][column] = column == 8;
             l.runnerStart[0] = 69;
         },
         "test.pack: layout 1: cell (8, 26): the runner's start (69, 200): the runner falls on its first frame with nothing held"},
        {"the lift's shaft on the floor", [](PackLayout& l) { l.liftColumn = 20; },
         "test.pack: layout 1: cell (19, 26): the lift's shaft holds a floor in row 26"},
        {"a swan off the grid", [](PackLayout& l) { l.swanStart[2][0] = 21, l.swanStart[2][1] = 2; },
         "test.pack: layout 1: swan slot 2 (21,2) lies outside the grid: columns 1 to 20, rows 1 to 27 (0,0 is no swan)"},
        {"a half-empty swan slot", [](PackLayout& l) { l.swanStart[7][0] = 4; },
         "test.pack: layout 1: swan slot 7 (4,0) lies outside the grid: columns 1 to 20, rows 1 to 27 (0,0 is no swan)"},
        {"a swan in the air", [](PackLayout& l) { l.swanStart[0][0] = 3, l.swanStart[0][1] = 5; },
         "test.pack: layout 1: cell (2, 22): swan slot 0 (3,5): not directly above a floor or a ladder"},
        {"an egg out of reach", [](PackLayout& l) { l.tiles[25][2] = TILE_EMPTY, l.tiles[10][2] = TILE_EGG; },
         "test.pack: layout 1: cell (2, 10): the runner never reaches an egg here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackLayout layout = flatLayout();
        c.change(layout);
        EXPECT_EQ(lines(check(layout, CHECK_PLAY)), std::string(c.line) + "\n");
    }
}

// The built-in eight keep every pack rule but one: slot 5 of the eighth starts in the air and
// walks off the right edge from level 24 on, which a pack's swan may not.
TEST(PackRules, BuiltInLayoutsKeepThePackRulesButTheSwanInTheAir) {
    Pack pack;
    builtInPack(pack, "eggrun");
    std::vector<PackBreach> breaches;
    for (int32_t layout = 0; layout < pack.layoutCount; ++layout) {
        checkPackLayout(layout + 1, packLayoutTables(pack, layout), CHECK_TABLES, breaches);
    }
    EXPECT_EQ(lines(breaches), "test.pack: layout 8: cell (17, 17): swan slot 5 (18,10): not directly above a floor or a ladder\n");
}
