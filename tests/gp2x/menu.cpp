// A stand-in for the handheld's menu program, run under qemu where the menu would be: it leaves
// a mark of how it was started (its working folder, then its argv[0], one a line) in the file
// EGGRUN_MENU_MARK names, so that tests/gp2x/run-handheld sees the game's hand-off arrive.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* markPath = getenv("EGGRUN_MENU_MARK");
    if (markPath == NULL) {
        fprintf(stderr, "menu: EGGRUN_MENU_MARK names no file for the mark\n");
        return 2;
    }
    char folder[1024];
    if (getcwd(folder, sizeof folder) == NULL) {
        perror("menu: getcwd");
        return 1;
    }
    // Written beside the mark and renamed onto it: whoever reads the mark sees all of it or none.
    char partPath[1024];
    snprintf(partPath, sizeof partPath, "%s.part", markPath);
    FILE* mark = fopen(partPath, "w");
    if (mark == NULL) {
        perror(partPath);
        return 1;
    }
    fprintf(mark, "%s\n%s\n", folder, argc > 0 ? argv[0] : "");
    int written = fflush(mark) == 0 && fsync(fileno(mark)) == 0;
    if (fclose(mark) != 0 || !written || rename(partPath, markPath) != 0) {
        perror(markPath);
        return 1;
    }
    return 0;
}
