// Fuzzes the input movie parser: any text is refused with a reason or read, and what it reads
// written back line by line reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "drive/movie.h"

static int32_t eventCode(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) return event.key.keysym.sym;
    return event.jbutton.button;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Movie movie;
    std::string error;
    if (!parseMovie(text, movie, error)) {
        if (error.compare(0, 5, "line ") != 0) std::abort();  // a refusal names its line
        return 0;
    }
    const std::vector<MovieEvent>& events = movie.events;
    std::string written;
    for (size_t i = 0; i < events.size(); ++i) {
        if (i > 0 && events[i].pass < events[i - 1].pass) std::abort();
        written += movieLine(events[i]);
        written += '\n';
    }
    Movie again;
    if (!parseMovie(written, again, error) || again.events.size() != events.size()) std::abort();
    for (size_t i = 0; i < events.size(); ++i) {
        const MovieEvent& reread = again.events[i];
        if (reread.pass != events[i].pass || reread.event.type != events[i].event.type ||
            eventCode(reread.event) != eventCode(events[i].event)) {
            std::abort();
        }
    }
    return 0;
}
