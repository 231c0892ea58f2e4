// Level packs: a player's own layouts in a text file, read with every fault named by its line
// and column, written back in the same form, and put in play in place of the built-in eight.
//
// The file, UTF-8, lines ending in LF or CRLF; '#' starts a comment to the end of the line and
// blank lines are skipped:
//   pack NAME                       1 to 40 printable characters
//   then 1 to 8 layouts, each:
//   layout
//   runner X Y                      the runner's start in playfield units
//   swans C,R C,R C,R C,R C,R C,R C,R C,R
//                                   the eight swan slots: column from 1 at the left, row from
//                                   1 at the bottom; 0,0 is an empty slot
//   lift C                          the lift's column counted from 1; 0 for none
//   27 lines of 20 digits 0 to 4    the tiles, row 0 first
#pragma once

#include <stdint.h>
#include <string>

#include "world/levels.h"

static const int32_t PACK_MOST_LAYOUTS = 8;
static const int32_t PACK_NAME_MOST_CHARACTERS = 40;
// A pack file larger than this is refused unread; eight layouts take about 5 KiB.
static const int64_t PACK_MOST_BYTES = 64 * 1024;

struct PackLayout {
    int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS];
    int32_t runnerStart[2];
    int32_t swanStart[SWAN_SLOTS][2];
    int32_t liftColumn;
};

struct Pack {
    std::string name;
    int32_t layoutCount;
    PackLayout layouts[PACK_MOST_LAYOUTS];
};

// Reads a pack from its text. Returns 1, or 0 with fault saying where and what, as "line 12,
// column 5: ..."; nothing after the first fault is read.
int32_t readPack(const std::string& text, Pack& pack, std::string& fault);

// Reads a pack file: one larger than PACK_MOST_BYTES, or one that cannot be read, is a fault
// too ("cannot read FILE: ...").
int32_t loadPack(const std::string& path, Pack& pack, std::string& fault);

// The pack in its file's form, without comments: what eggrun-levels --print-pack writes and
// the editor saves. Read back it gives the same pack.
std::string packText(const Pack& pack);

// Sixteen hex digits that name what the pack plays: its layouts, in order (not its name or its
// comments). Recordings and best scores made with a pack carry it.
std::string packDigest(const Pack& pack);

// One of the pack's layouts as the game's tables.
LayoutTables packLayoutTables(const Pack& pack, int32_t layout);

// The built-in eight as a pack, named name.
void builtInPack(Pack& pack, const std::string& name);

// Puts a copy of the pack's layouts in play in place of the built-in eight; the pack in play is
// then packInPlay(). Called between games, before start-up by the programs.
void playPack(const Pack& pack);
// The pack in play, or null while the built-in eight are.
const Pack* packInPlay();
