// The planner: from the start of play, route the runner to the nearest egg it can still take
// (a search over the runner's own frames, clear of where the swans will be), play the route in
// the whole game, and on a lost life go back and try another way, a later start or more room.
#include "tools/planner/plan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <queue>

#include "drive/headless.h"
#include "drive/input.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "shell/loop.h"
#include "shell/save.h"
#include "checker/layout_rules.h"
#include "checker/play_proof.h"
#include "checker/reach_edges.h"
#include "world/levels.h"
#include "world/pickups.h"
#include "world/pack.h"

// The keys that hold each control, one bit of HOLD_ each.
struct ControlKey {
    int32_t held;
    SDLKey key;
    const char* name;  // as input movies name it
};

static const ControlKey CONTROL_KEYS[] = {
    {HOLD_LEFT, SDLK_LEFT, "left"},
    {HOLD_RIGHT, SDLK_RIGHT, "right"},
    {HOLD_UP, SDLK_UP, "up"},
    {HOLD_DOWN, SDLK_DOWN, "down"},
    {HOLD_JUMP, SDLK_SPACE, "space"},
};
static const int32_t CONTROL_KEY_COUNT = sizeof CONTROL_KEYS / sizeof CONTROL_KEYS[0];

// How far ahead a route may reach, and how much of the runner's frames one search may visit.
static const int32_t ROUTE_FRAMES_MAX = 1200;
static const size_t ROUTE_STATES_MAX = 6000000;
// How much more the guide's frames to go count than the frames already spent: the search
// dives towards the egg and settles for a route a little longer than the shortest.
static const int32_t GUIDE_WEIGHT = 2;
// Room kept from the swans' touch, in units, from the first try on.
static const int32_t SWAN_ROOMS[] = {0, 4, 10, 18};
// Frames waited at a place before routing again when no route works from there.
static const int32_t WAITS[] = {10, 30, 60, 120, 240};
// Tries back at earlier eggs before giving up.
static const int32_t BACKTRACKS_MAX = 400;

// The key whose change turns one held set into the other; -1 when none or more than one does.
static int32_t changedKey(int32_t from, int32_t to) {
    int32_t found = -1;
    for (int32_t i = 0; i < CONTROL_KEY_COUNT; ++i) {
        if (((from ^ to) & CONTROL_KEYS[i].held) == 0) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

// ---- The whole game, frame by frame ----

// Where the planner stands in the game: the game itself, the controls held, the frames played.
struct Position {
    GameSave game;
    int32_t held;
    int32_t frames;
};

static GameSave playStart;

// One playing frame through the frame loop, the held controls changed by one key at most.
static void playFrame(int32_t held, int32_t& current) {
    int32_t key = changedKey(current, held);
    if (key >= 0) {
        int32_t down = (held & CONTROL_KEYS[key].held) != 0;
        queueScriptedEvent(keyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, CONTROL_KEYS[key].key));
    }
    current = held;
    runFramePass();
}

// ---- Where the swans will be ----

struct SwanPlace {
    int32_t x[SWAN_SLOTS];
    int32_t y[SWAN_SLOTS];
};

// The swans after each of the next frames, as the game would move them with no grain taken in
// between; the game is left as it was.
static void forecastSwans(int32_t frames, std::vector<SwanPlace>& places) {
    GameSave saved;
    saveGame(saved);
    places.assign(frames + 1, SwanPlace{});
    for (int32_t frame = 0; frame <= frames; ++frame) {
        if (frame > 0) updateSwans();
        for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
            places[frame].x[slot] = swans[slot].x;
            places[frame].y[slot] = swans[slot].y;
        }
    }
    restoreGame(saved);
}

// The swans' touch, widened by room on every side.
static int32_t nearSwan(const SwanPlace& place, int32_t x, int32_t y, int32_t room) {
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        int32_t sx = place.x[slot];
        int32_t sy = place.y[slot];
        if (sx == NO_SWAN) continue;
        if (sx >= x - SWAN_TOUCH_LEFT - room && sx <= x + SWAN_TOUCH_RIGHT + room && sy >= y - SWAN_TOUCH_ABOVE - room &&
            sy <= y + SWAN_TOUCH_BELOW + room) {
            return 1;
        }
    }
    return 0;
}

// ---- Routes of the runner alone ----

struct RouteStep {
    uint64_t key;     // the runner packed, with the lift's phase and the held controls
    uint32_t parent;  // the step before, or NO_NODE for the first
    int32_t frame;
};

// The runner packed, with the lift's phase, the held controls and the swans' step: standing
// still is a new state once the lift or the swans have moved, so a route can wait for them.
static uint64_t routeKey(const Runner& state, int32_t liftY, int32_t held, int32_t swanStep) {
    return packRunner(state) ^ (uint64_t(liftY) << 41) ^ (uint64_t(held) << 49) ^
           (uint64_t(swanStep) << 54);
}

// Whether the proof's graph has the runner, at this phase, able to get back to its start alive.
static int32_t canGetBack(const ReachGraph& graph, const Runner& state, int32_t liftY) {
    Runner settled = state;
    settleRunner(settled);
    uint32_t node = findRunnerNode(graph.index, packRunner(settled));
    return node != NO_NODE && hasPhase(graph.safe[node], liftY);
}

static int32_t takesAnEgg(const Runner& state) {
    int32_t cells[PICKUP_CELLS_MAX][2];
    int32_t count = pickupCells(state.x, state.y, cells);
    for (int32_t i = 0; i < count; ++i) {
        if (tileAt(cells[i][0], cells[i][1]) == TILE_EGG) return 1;
    }
    return 0;
}

static const int32_t FAR = 0x3fffffff;

// Frames from every proof node to the nearest state that takes an egg still in the grid and
// can get back to its start alive (any state that takes the last egg), whatever the lift and
// the swans do: the search's guide, found back along the edges into each node (into, the
// proof's edges listed by target).
static void framesToAnEgg(const ReachGraph& graph, const EdgeLists& into, int32_t lastEgg,
                          std::vector<int32_t>& frames) {
    size_t nodes = graph.states.size();
    frames.assign(nodes, FAR);
    std::vector<uint32_t> queue;
    for (uint32_t node = 0; node < nodes; ++node) {
        Runner state;
        unpackRunner(graph.states[node], state);
        int32_t safe = 0;
        for (uint64_t word : graph.safe[node].words) safe |= word != 0;
        if ((safe || lastEgg) && takesAnEgg(state)) {
            frames[node] = 0;
            queue.push_back(node);
        }
    }
    auto reach = [&](uint32_t source, int32_t framesFrom) {
        if (frames[source] != FAR) return;
        frames[source] = framesFrom;
        queue.push_back(source);
    };
    for (size_t at = 0; at < queue.size(); ++at) {
        uint32_t node = queue[at];
        for (uint32_t i = into.first[node].free; i < into.first[node + 1].free; ++i) {
            reach(into.other[i], frames[node] + 1);
        }
        for (uint32_t i = into.first[node].phased; i < into.first[node + 1].phased; ++i) {
            reach(into.phased[i].source, frames[node] + 1);
        }
    }
}

static int32_t guideFrames(const ReachGraph& graph, const std::vector<int32_t>& frames,
                           const Runner& state) {
    Runner settled = state;
    settleRunner(settled);
    uint32_t node = findRunnerNode(graph.index, packRunner(settled));
    return node == NO_NODE ? FAR : frames[node];
}

struct OpenStep {
    int32_t estimate;  // frames so far and frames still to go by the guide
    int32_t frame;
    uint32_t step;
    bool operator<(const OpenStep& other) const {
        // The priority queue serves the largest first: the smallest estimate, then the deepest.
        return estimate != other.estimate ? estimate > other.estimate : frame < other.frame;
    }
};

// A short run of held controls, one key changed a frame at most, that takes an egg and leaves
// the runner where it can get back to its start alive (or takes the last egg), keeping `room`
// from where the swans will be all the way. A best-first search over the runner's own frames, guided by the
// proof's frames to an egg. Empty when none is found. Leaves the game as it was.
static std::vector<int32_t> findRoute(const ReachGraph& graph, const std::vector<int32_t>& guide,
                                      int32_t held, int32_t room, int32_t lastEgg) {
    GameSave saved;
    saveGame(saved);
    std::vector<SwanPlace> swanPlaces;
    forecastSwans(ROUTE_FRAMES_MAX, swanPlaces);
    std::vector<RouteStep> steps;
    std::vector<Runner> runners;
    std::vector<int32_t> lifts;
    std::vector<int32_t> helds;
    StateIndex seen = StateIndex{};
    std::priority_queue<OpenStep> open;
    std::vector<int32_t> route;
    // Without a lift the phase changes nothing, and is left out of what counts as seen.
    int32_t phaseMatters = graph.liftColumn != 0;

    Runner start = runner;
    steps.push_back({0, NO_NODE, 0});
    runners.push_back(start);
    lifts.push_back(lift.y);
    helds.push_back(held);
    open.push({guideFrames(graph, guide, start), 0, 0});
    uint32_t found = NO_NODE;
    while (!open.empty() && found == NO_NODE && steps.size() < ROUTE_STATES_MAX) {
        uint32_t at = open.top().step;
        open.pop();
        int32_t frame = steps[at].frame + 1;
        if (frame > ROUTE_FRAMES_MAX) continue;
        for (int32_t change = -1; change < CONTROL_KEY_COUNT && found == NO_NODE; ++change) {
            int32_t next = change < 0 ? helds[at] : helds[at] ^ CONTROL_KEYS[change].held;
            Runner after;
            int32_t liftAfter = 0;
            if (!stepRunnerFrame(runners[at], lifts[at], next, after, liftAfter)) continue;
            if (nearSwan(swanPlaces[frame], after.x, after.y, room)) continue;
            if (packRunner(after) == 0) continue;
            int32_t toGo = guideFrames(graph, guide, after);
            if (toGo == FAR) continue;
            // With a lift its phase tells waiting from standing still; without, the swans' step.
            int32_t swanStep = (frame + swanFrameCounter % SWAN_STEP_FRAMES) / SWAN_STEP_FRAMES;
            uint64_t key = phaseMatters ? routeKey(after, liftAfter, next, 0)
                                        : routeKey(after, 0, next, swanStep);
            int32_t added = 0;
            addIndexKey(seen, key, uint32_t(steps.size()), added);
            if (!added) continue;
            steps.push_back({key, at, frame});
            runners.push_back(after);
            lifts.push_back(liftAfter);
            helds.push_back(next);
            if (toGo == 0 && (lastEgg || canGetBack(graph, after, liftAfter))) {
                found = uint32_t(steps.size() - 1);
            }
            open.push({frame + GUIDE_WEIGHT * toGo, frame, uint32_t(steps.size() - 1)});
        }
    }
    if (getenv("PLAN_TRACE")) {
        std::fprintf(stderr, "  route search: %zu states, %s\n", steps.size(),
                     found == NO_NODE ? "none" : "found");
    }
    for (uint32_t at = found; at != NO_NODE && steps[at].parent != NO_NODE; at = steps[at].parent) {
        route.push_back(helds[at]);
    }
    std::reverse(route.begin(), route.end());
    restoreGame(saved);
    return route;
}

// ---- The search over the whole game ----

// Plays a route from a position; returns 1 when it took an egg (or ended the level) with no
// life lost. The position is left where the route ended.
static int32_t playRoute(const std::vector<int32_t>& route, Position& position,
                         std::vector<int32_t>& history) {
    int32_t eggs = eggsLeft();
    for (int32_t held : route) {
        playFrame(held, position.held);
        history.push_back(held);
        position.frames += 1;
        if (gameState == STATE_LEVEL_DONE) return 1;
        if (gameState != STATE_PLAYING) return 0;
    }
    return eggsLeft() < eggs;
}

// Lets go of the held keys, one a frame, and waits until `frames` have passed; returns 0 when a
// life is lost meanwhile.
static int32_t waitFrames(int32_t frames, Position& position, std::vector<int32_t>& history) {
    for (int32_t i = 0; i < frames; ++i) {
        int32_t held = position.held;
        for (int32_t key = 0; key < CONTROL_KEY_COUNT; ++key) {
            if (held & CONTROL_KEYS[key].held) {
                held &= ~CONTROL_KEYS[key].held;
                break;
            }
        }
        playFrame(held, position.held);
        history.push_back(held);
        position.frames += 1;
        if (gameState != STATE_PLAYING) return 0;
    }
    return 1;
}

// A place in the search: the position after some eggs, and the frames that led there.
struct Checkpoint {
    Position position;
    std::vector<int32_t> history;
    int32_t tries;  // how many ways on from here were tried already
};

// One way on from a checkpoint: after `wait` frames of waiting, route to the nearest egg with
// `room` kept from the swans.
static int32_t tryWayOn(const ReachGraph& graph, const EdgeLists& into,
                        const Checkpoint& from, int32_t wait, int32_t room, Checkpoint& to) {
    to.position = from.position;
    to.history = from.history;
    to.tries = 0;
    restoreGame(to.position.game);
    if (wait > 0 && !waitFrames(wait, to.position, to.history)) return 0;
    std::vector<int32_t> guide;
    int32_t lastEgg = eggsLeft() == 1;
    framesToAnEgg(graph, into, lastEgg, guide);
    std::vector<int32_t> route = findRoute(graph, guide, to.position.held, room, lastEgg);
    if (route.empty()) return 0;
    if (!playRoute(route, to.position, to.history)) return 0;
    saveGame(to.position.game);
    return 1;
}

int32_t planLevel(int32_t level, const char* assetRoot, int32_t maxFrames, Plan& plan, FILE* log) {
    ReachGraph graph;
    buildReachGraph(layoutInPlay(layoutOfLevel(level)), 1, graph);
    std::fprintf(log, "level %d: %zu runner states in the proof\n", static_cast<int>(level),
                 graph.states.size());
    EdgeLists into;
    listEdges(graph, BY_TARGET, into);
    MovieEvent start = {0, keyEvent(SDL_KEYDOWN, SDLK_TAB)};
    if (startHeadless(assetRoot, level, {start}) != 0) {
        std::fprintf(log, "the pictures did not load\n");
        return 0;
    }
    // The search goes back to saved games, whose swans must draw the same numbers again.
    if (!randomIsSaved()) {
        std::fprintf(log, "this C library's rand() cannot be followed\n");
        return 0;
    }
    while (programPasses() < PASSES_BEFORE_PLAY) runHeadlessPass();
    if (gameState != STATE_PLAYING) {
        std::fprintf(log, "the game did not reach play\n");
        return 0;
    }
    saveGame(playStart);

    std::vector<Checkpoint> path(1);
    path[0].position = {playStart, 0, 0};
    path[0].tries = 0;
    int32_t backtracks = 0;
    const int32_t rooms = sizeof SWAN_ROOMS / sizeof SWAN_ROOMS[0];
    const int32_t waits = sizeof WAITS / sizeof WAITS[0];
    const int32_t ways = rooms * (waits + 1);
    while (!path.empty()) {
        Checkpoint& from = path.back();
        restoreGame(from.position.game);
        if (gameState == STATE_LEVEL_DONE) break;
        if (from.tries >= ways || from.position.frames > maxFrames) {
            // Every way on from here failed: back to the egg before, which tries its next way.
            path.pop_back();
            if (++backtracks > BACKTRACKS_MAX) break;
            continue;
        }
        int32_t way = from.tries++;
        int32_t room = SWAN_ROOMS[way % rooms];
        int32_t wait = way / rooms == 0 ? 0 : WAITS[way / rooms - 1];
        Checkpoint to;
        if (!tryWayOn(graph, into, from, wait, room, to)) continue;
        std::fprintf(log, "frame %d: %d eggs left (room %d, waited %d)\n", to.position.frames,
                     eggsLeft(), room, wait);
        path.push_back(to);
    }
    if (path.empty() || gameState != STATE_LEVEL_DONE) {
        std::fprintf(log, "no way found after %d backtracks\n", backtracks);
        return 0;
    }
    plan.held = path.back().history;
    plan.livesLeft = lives;
    plan.timeLeft = timeLeft;
    return 1;
}

std::string movieText(const Plan& plan) {
    // A plan made on a level pack plays only on that pack.
    const Pack* pack = packInPlay();
    std::string text = pack != nullptr ? moviePackLine(packDigest(*pack), pack->name) + "\n" : "";
    text += "0 keydown tab\n";
    int32_t held = 0;
    for (size_t frame = 0; frame < plan.held.size(); ++frame) {
        int32_t key = changedKey(held, plan.held[frame]);
        if (key < 0) continue;
        int32_t down = (plan.held[frame] & CONTROL_KEYS[key].held) != 0;
        text += std::to_string(PASSES_BEFORE_PLAY + frame) + (down ? " keydown " : " keyup ") +
                CONTROL_KEYS[key].name + "\n";
        held = plan.held[frame];
    }
    return text;
}

int32_t replayPlan(const Plan& plan, FILE* log) {
    restoreGame(playStart);
    int32_t held = 0;
    for (size_t frame = 0; frame < plan.held.size(); ++frame) {
        playFrame(plan.held[frame], held);
        if (gameState == STATE_LEVEL_DONE) {
            std::fprintf(log, "replayed: level done in %zu frames, %d lives\n", frame + 1,
                         static_cast<int>(lives));
            return lives == playStart.lives && frame + 1 == plan.held.size();
        }
        if (gameState != STATE_PLAYING) break;
    }
    std::fprintf(log, "replayed: the level did not end as planned\n");
    return 0;
}
