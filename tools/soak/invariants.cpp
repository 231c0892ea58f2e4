// The rules' promises about every pass, checked against the game's globals.
#include "tools/soak/invariants.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "shell/controls.h"
#include "shell/loop.h"
#include "shell/save.h"
#include "shell/states.h"
#include "world/levels.h"
#include "world/pickups.h"
#include "world/playfield.h"
#include "world/reset.h"

// The bounds the checks allow beyond the game's own rules.
static const int32_t RUNNER_OUTSIDE = 2;  // a nudge or a landing shift may pass an edge by this
// The larger of the two bounce lengths, so that one upper bound on runner.bounceTimer fits a
// bounce either way.
static const int32_t RUNNER_MAX_BOUNCE = BOUNCE_FRAMES_LEFT > BOUNCE_FRAMES_RIGHT ? BOUNCE_FRAMES_LEFT : BOUNCE_FRAMES_RIGHT;
// checkChanges caps the eggs plus grain that one playing pass may take at this count.
static const int32_t MOST_CELLS_TAKEN = 2;  // the runner overlaps at most two cells

// The states each state's handler may leave behind.
static const int32_t NEXT_STATES[STATE_GET_READY + 1][4] = {
    {0, 0, 0, 0},
    {STATE_TITLE, STATE_GET_READY, 0, 0},                            // title
    {STATE_PLAYING, 0, 0, 0},                                        // level start
    {STATE_PLAYING, STATE_LEVEL_DONE, STATE_LIFE_LOST, STATE_GAME_OVER},  // playing
    {STATE_GET_READY, STATE_GAME_OVER, 0, 0},                        // life lost
    {STATE_LEVEL_DONE, STATE_LEVEL_START, 0, 0},                     // level tally
    {STATE_TITLE, 0, 0, 0},                                          // game over
    {STATE_LEVEL_START, 0, 0, 0},                                    // get ready
};

// Fills the GameSave part through saveGame, then adds what the checks need: whether this pass's
// event was SDL_QUIT, the egg count from eggsLeft, the grain counted over the grid, and the first
// cell whose code is out of range. The scan goes column by column, so cell (2, 4) is stored as 2 *
// PLAYFIELD_ROWS + 4, and checkRanges gets 2 and 4 back with / and %.
PassState takePassState() {
    // Value-initialised so that grain starts at zero before the ++ below.
    PassState pass = {};
    saveGame(pass);
    pass.quitEvent = frameEvent.type == SDL_QUIT;
    // -1 means no bad cell. The badCell < 0 test below keeps only the first bad cell found.
    pass.badCell = -1;
    pass.eggs = eggsLeft();
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            int32_t code = tileAt(column, row);
            if (code == TILE_GRAIN) ++pass.grain;
            // Any code below TILE_EMPTY or above TILE_GRAIN counts as no tile code.
            if ((code < TILE_EMPTY || code > TILE_GRAIN) && pass.badCell < 0) {
                pass.badCell = column * PLAYFIELD_ROWS + row;
                pass.badCellCode = code;
            }
        }
    }
    return pass;
}

// printf-style message builder, cut at 255 characters by vsnprintf. Every check returns such a
// message on a fault and "" when all holds, so an empty result is the only success value.
static std::string describe(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// A value with its inclusive bounds, so that checkRanges can walk one table and report the first
// value out of bounds by name.
struct Range {
    const char* name;
    int32_t value;
    int32_t low;
    int32_t high;
};

// Every value on its own: the ranges of the records and counters, the grid's codes.
static std::string checkRanges(const PassState& a) {
    // The state is checked first because checkChanges indexes NEXT_STATES by state.
    if (a.state < STATE_TITLE || a.state > STATE_GET_READY) return describe("state %d is no game state", a.state);
    if (a.badCell >= 0) {
        return describe("cell (%d, %d) holds %d, not a tile code", a.badCell / PLAYFIELD_ROWS,
                        a.badCell % PLAYFIELD_ROWS, a.badCellCode);
    }
    const Runner& r = a.runner;
    const Flyer& f = a.flyer;
    // The table's order decides which fault is reported when several values are out of range.
    const Range ranges[] = {
        {"lives", a.lives, 0, INT32_MAX},
        {"timeLeft", a.timeLeft, 0, FULL_TIME},
        {"bonus", a.bonus, 0, FULL_BONUS},
        {"masterVolume", a.masterVolume, 0, MAX_VOLUME},
        {"loopDone", a.loopDone, 0, 1},
        {"lift.y", a.lift.y, 0, LIFT_START_Y},
        {"runner.x", r.x, -RUNNER_OUTSIDE, RUNNER_MAX_X + RUNNER_OUTSIDE},
        {"runner.vx", r.vx, -1, 1},
        {"runner.arcCounter", r.arcCounter, ARC_JUMP_START, INT32_MAX},
        {"runner.facing", r.facing, 0, 1},
        {"runner.animFrame", r.animFrame, 0, RUNNER_ANIM_FRAMES - 1},
        {"runner.onLadder", r.onLadder, 0, 1},
        {"runner.airborne", r.airborne, 0, 1},
        {"runner.shortHop", r.shortHop, 0, 1},
        {"runner.onLift", r.onLift, 0, 1},
        {"runner.nudge", r.nudge, -FALL_NUDGE, FALL_NUDGE},
        {"runner.ladderJump", r.ladderJump, 0, 1},
        {"runner.bounceTimer", r.bounceTimer, 0, RUNNER_MAX_BOUNCE},
        {"flyer.caged", f.caged, 0, 1},
        {"flyer.facing", f.facing, 0, 1},
        {"flyer.animCounter", f.animCounter, 0, FLYER_ANIM_FRAMES - 1},
        {"flyer.vx", f.vx, -FLYER_MAX_SPEED, FLYER_MAX_SPEED},
        {"flyer.vy", f.vy, -FLYER_MAX_SPEED, FLYER_MAX_SPEED},
    };
    // Bounds are inclusive. Only the first value out of range is returned.
    for (const Range& range : ranges) {
        if (range.value < range.low || range.value > range.high) {
            return describe("%s is %d, outside %d to %d", range.name, range.value, range.low, range.high);
        }
    }
    // Zero lives is within range after a game ends, but not while playing.
    if (a.state == STATE_PLAYING && a.lives < 1) return describe("playing with %d lives", a.lives);
    // A free flyer must stay inside its box. A caged one is pinned to its home position, facing
    // right.
    if (f.caged == 0 && (f.x < 0 || f.x > FLYER_MAX_X || f.y < 0 || f.y > FLYER_MAX_Y)) {
        return describe("the free flyer is at (%d, %d), outside its area", f.x, f.y);
    }
    if (f.caged == 1 && (f.x != FLYER_HOME_X || f.y != FLYER_HOME_Y || f.facing != FLYER_FACING_RIGHT)) {
        return describe("the caged flyer is at (%d, %d) facing %d", f.x, f.y, f.facing);
    }
    // A slot whose x is NO_SWAN is empty, and none of its other fields are checked.
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        const Swan& swan = a.swans[slot];
        if (swan.x == NO_SWAN) continue;
        // Positions must be multiples of SWAN_STEP_UNITS. In C++ a negative multiple such as -8 %
        // 4 also gives 0.
        if (swan.x % SWAN_STEP_UNITS != 0 || swan.y % SWAN_STEP_UNITS != 0) {
            return describe("swan %d is at (%d, %d), off the 4-unit steps", slot, swan.x, swan.y);
        }
        if (swan.eatCounter < 0 || swan.eatCounter > SWAN_EAT_STEPS) {
            return describe("swan %d has eatCounter %d", slot, swan.eatCounter);
        }
        if (swan.direction < DIR_UP || swan.direction > DIR_LEFT) {
            return describe("swan %d has direction %d", slot, swan.direction);
        }
        if (swan.animFrame < 0 || swan.animFrame > 1) return describe("swan %d has animFrame %d", slot, swan.animFrame);
    }
    return "";
}

// Compares the four actor records byte for byte, so any field that changes counts as a move.
static int32_t actorsEqual(const PassState& a, const PassState& b) {
    return std::memcmp(&a.runner, &b.runner, sizeof a.runner) == 0 &&
           std::memcmp(&a.flyer, &b.flyer, sizeof a.flyer) == 0 &&
           std::memcmp(&a.lift, &b.lift, sizeof a.lift) == 0 &&
           std::memcmp(a.swans, b.swans, sizeof a.swans) == 0;
}

// How the pass may have changed things, given the state whose handler ran. A game begins when
// the title starts one (title -> get ready); a level begins with the new game and when the tally
// ends (level done -> level start); a lost life restarts the level without reloading the grid.
static std::string checkChanges(const PassState& b, const PassState& a, int32_t newGameLevel) {
    // The order matters. First the state transition, the quit flag and the volume are checked.
    // Then the two resets (new game, next level) return early, because nothing before them carries
    // over. Only after that come the within-game and within-level rules.
    int32_t ran = b.state;
    if (ran < STATE_TITLE || ran > STATE_GET_READY) return describe("the pass ran in state %d", ran);
    int32_t allowed = 0;
    // Zeros in a row are empty slots and are skipped. Example: a playing pass may end in life
    // lost, but a playing pass that ends on the title is refused.
    for (int32_t next : NEXT_STATES[ran]) allowed = allowed || (next != 0 && next == a.state);
    if (!allowed) return describe("state %d followed state %d", a.state, ran);

    // On the title only a fresh press of quit (0 before the pass, 1 after) ends the loop. Quit
    // held over from play does not.
    int32_t freshQuit = ran == STATE_TITLE && a.controls.quit == 1 && b.controls.quit == 0;
    // Once loopDone is set it stays set, and nothing but a fresh quit on the title or SDL's quit
    // event may set it.
    if (a.loopDone != (b.loopDone || freshQuit || a.quitEvent)) {
        return describe("loopDone went %d -> %d (quit %d, previous quit %d, state %d)", b.loopDone,
                        a.loopDone, a.controls.quit, b.controls.quit, ran);
    }
    // The volume may move at most one step per pass, in either direction.
    if (a.masterVolume - b.masterVolume > 1 || b.masterVolume - a.masterVolume > 1) {
        return describe("masterVolume jumped from %d to %d", b.masterVolume, a.masterVolume);
    }

    int32_t newGame = ran == STATE_TITLE && a.state == STATE_GET_READY;
    int32_t nextLevel = ran == STATE_LEVEL_DONE && a.state == STATE_LEVEL_START;
    // A new game is compared with start constants, not with the game before it, whose score and
    // lives it replaces.
    if (newGame) {
        if (a.lives != NEW_GAME_LIVES || a.score != 0 || a.bonus != FULL_BONUS || a.timeLeft != FULL_TIME ||
            a.level != newGameLevel) {
            return describe("a new game began with lives %d, score %d, bonus %d, time %d, level %d", a.lives,
                            a.score, a.bonus, a.timeLeft, a.level);
        }
        if (a.eggs != EGGS_PER_LAYOUT) return describe("a new game began with %d eggs", a.eggs);
        return "";
    }

    // The new-game case has returned already, so eggs may rise only on the tally-to-start pass
    // that loads the next grid.
    if (!nextLevel && a.eggs > b.eggs) return describe("the eggs rose from %d to %d within a level", b.eggs, a.eggs);

    // Within a game: the score never falls, and each state adds what its rules give.
    int32_t gained = a.score - b.score;
    if (gained < 0) return describe("the score fell from %d to %d within a game", b.score, a.score);
    // Egg points are taken out first, and what is left must be whole grain pickups. Grain may
    // vanish without scoring, but never score without vanishing. Example: one egg gone and a gain
    // of EGG_POINTS + GRAIN_POINTS gives one grain taken, two cells in all, which is allowed.
    if (ran == STATE_PLAYING) {
        int32_t eggsTaken = b.eggs - a.eggs;
        int32_t grainPoints = gained - eggsTaken * EGG_POINTS;
        int32_t grainTaken = grainPoints / GRAIN_POINTS;
        if (grainPoints < 0 || grainPoints % GRAIN_POINTS != 0 || grainTaken > b.grain - a.grain ||
            eggsTaken + grainTaken > MOST_CELLS_TAKEN) {
            return describe("a playing frame scored %d with %d eggs and %d grain gone", gained, eggsTaken,
                            b.grain - a.grain);
        }
    } else if (ran == STATE_LEVEL_DONE) {
        // Each tally pass converts exactly TALLY_POINTS of bonus into score.
        if (gained != TALLY_POINTS) return describe("a tally frame scored %d", gained);
    } else if (gained != 0) {
        return describe("state %d scored %d", ran, gained);
    }
    // Each time the score crosses a multiple of EXTRA_LIFE_POINTS, one extra life is due. If the
    // step were 1000, a score going from 990 to 1010 gives 1 - 0 = 1 extra life.
    int32_t extraLives = a.score / EXTRA_LIFE_POINTS - b.score / EXTRA_LIFE_POINTS;
    // The life-lost state always moves on after one pass (see NEXT_STATES), so each such pass
    // costs exactly one life.
    int32_t lostLives = ran == STATE_LIFE_LOST ? 1 : 0;
    if (a.lives != b.lives + extraLives - lostLives) {
        return describe("lives went %d -> %d with score %d -> %d in state %d", b.lives, a.lives, b.score, a.score,
                        ran);
    }
    // After a lost life, get ready follows exactly when lives remain, and game over otherwise.
    if (ran == STATE_LIFE_LOST && (a.state == STATE_GET_READY) != (a.lives > 0)) {
        return describe("a lost life left %d lives and state %d", a.lives, a.state);
    }

    // A next level adds one to the level, refills bonus and time, and reloads the grid. The actors
    // are not compared here.
    if (nextLevel) {
        if (a.level != b.level + 1 || a.bonus != FULL_BONUS || a.timeLeft != FULL_TIME) {
            return describe("level %d followed level %d with bonus %d, time %d", a.level, b.level, a.bonus,
                            a.timeLeft);
        }
        if (a.eggs != EGGS_PER_LAYOUT) return describe("level %d began with %d eggs", a.level, a.eggs);
        return "";
    }

    // Within a level.
    if (a.level != b.level) return describe("the level changed from %d to %d in state %d", b.level, a.level, ran);
    // In play the timer ticks down by at most one and the bonus by at most one BONUS_STEP per
    // pass.
    if (ran == STATE_PLAYING) {
        if (a.timeLeft != b.timeLeft && a.timeLeft != b.timeLeft - 1) {
            return describe("a playing frame took the time from %d to %d", b.timeLeft, a.timeLeft);
        }
        if (a.bonus != b.bonus && a.bonus != b.bonus - BONUS_STEP) {
            return describe("a playing frame took the bonus from %d to %d", b.bonus, a.bonus);
        }
        // In play, no eggs left must go with level done, and eggs left with any other state. Game
        // over is exempt from this pairing.
        if ((a.eggs == 0) != (a.state == STATE_LEVEL_DONE) && a.state != STATE_GAME_OVER) {
            return describe("a playing frame left %d eggs and state %d", a.eggs, a.state);
        }
        // Nothing moves after the contact tests: play that goes on has no swan or flyer on
        // the runner.
        if (a.state == STATE_PLAYING) {
            for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
                if (swanTouchesRunner(a.swans[slot], a.runner)) return describe("swan %d touches the runner in play", slot);
            }
            if (flyerTouchesRunner(a.flyer, a.runner)) return describe("the flyer touches the runner in play");
        }
        return "";
    }

    // Outside play the grid stays as it is and so do the actors, but for the resets.
    if (a.eggs != b.eggs || a.grain != b.grain) {
        return describe("state %d changed the grid: eggs %d -> %d, grain %d -> %d", ran, b.eggs, a.eggs, b.grain,
                        a.grain);
    }
    // Only level start and life lost may put actors back in place. Every other non-playing state
    // must leave them byte for byte.
    int32_t resets = ran == STATE_LEVEL_START || ran == STATE_LIFE_LOST;
    if (!resets && !actorsEqual(a, b)) return describe("state %d moved an actor", ran);
    if (ran == STATE_LIFE_LOST) {
        // A lost life refills the time but keeps the bonus.
        if (a.timeLeft != FULL_TIME || a.bonus != b.bonus) {
            return describe("a lost life left time %d and bonus %d -> %d", a.timeLeft, b.bonus, a.bonus);
        }
    } else if (ran == STATE_LEVEL_DONE) {
        // The tally takes one BONUS_STEP per pass and leaves the time alone.
        if (a.bonus != b.bonus - BONUS_STEP || a.timeLeft != b.timeLeft) {
            return describe("a tally frame took the bonus %d -> %d and the time %d -> %d", b.bonus, a.bonus,
                            b.timeLeft, a.timeLeft);
        }
    } else if (a.bonus != b.bonus || a.timeLeft != b.timeLeft) {
        return describe("state %d changed the bonus %d -> %d or the time %d -> %d", ran, b.bonus, a.bonus,
                        b.timeLeft, a.timeLeft);
    }
    if (ran == STATE_LEVEL_START || ran == STATE_LIFE_LOST) {
        // After a reset the flyer starts caged exactly on levels up to LAST_CAGED_LEVEL.
        if (a.flyer.caged != (a.level <= LAST_CAGED_LEVEL ? 1 : 0)) {
            return describe("level %d began with the flyer caged %d", a.level, a.flyer.caged);
        }
    }
    return "";
}

// Checks the ranges of the after state first. checkChanges runs only when those all hold, so at
// most one fault is reported per pass.
std::string checkPass(const PassState& before, const PassState& after, int32_t newGameLevel) {
    std::string fault = checkRanges(after);
    if (fault.empty()) fault = checkChanges(before, after, newGameLevel);
    return fault;
}

// One line for reports, built from the same fields the change checks use most.
std::string snapshotSummary(const PassState& s) {
    return describe("state %d, level %d, lives %d, score %d, bonus %d, time %d, eggs %d, grain %d", s.state,
                    s.level, s.lives, s.score, s.bonus, s.timeLeft, s.eggs, s.grain);
}
