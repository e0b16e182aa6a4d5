// vello-batch: the program's analyses and file operations without windows.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    std::fputs("usage: vello-batch COMMAND [ARGS]\n", argc > 1 && std::strcmp(argv[1], "--help") ? stderr : stdout);
    return argc > 1 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
