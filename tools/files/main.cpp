// eggrun-files: prints the files the game loads at run time, one path per line, from the
// game's own tables: the seven sheets, the window's icon and the eight sounds. The packages
// of the game take their file lists from it.
#include <cstdio>
#include <cstring>

#include "shell/assets.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        int help = std::strcmp(argv[1], "--help") == 0;
        std::fprintf(help ? stdout : stderr, "usage: eggrun-files\nPrints the files the game loads, one per line.\n");
        return help ? 0 : 2;
    }
    // Index loops: the handheld's build compiles this program as C++98 too.
    for (int i = 0; i < SHEET_COUNT; ++i) std::printf("%s\n", SHEET_FILES[i].path);
    std::printf("%s\n", ICON_FILE);
    for (int i = 0; i < SOUND_COUNT; ++i) std::printf("%s\n", SOUND_FILES[i].path);
    return 0;
}
