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
    for (const SheetFile& file : SHEET_FILES) std::printf("%s\n", file.path);
    std::printf("%s\n", ICON_FILE);
    for (const SoundFile& file : SOUND_FILES) std::printf("%s\n", file.path);
    return 0;
}
