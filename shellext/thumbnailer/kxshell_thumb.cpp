// kxshell-thumb [-s SIZE] INPUT OUTPUT: writes the icon that the icon handler chooses for a
// model file as a PNG, for file managers that draw thumbnails. A file the handler does not
// recognise gets no thumbnail (exit status 1), so the file manager keeps its generic icon.
// The name is used as the file system has it (bytes, any length): it is never converted, so it
// cannot come to name another file. Only the bytes the icon needs are read.

#include "shellext/icon_handler.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "-s") == 0)
        arg += 2; // the icons are drawn at one size; the file manager scales them
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: kxshell-thumb [-s SIZE] INPUT OUTPUT\n");
        return 2;
    }
    const std::string input = argv[arg], output = argv[arg + 1];
    const int index = kx::shell::modelFileIconIndex(input);
    const unsigned char *png = nullptr;
    std::size_t size = 0;
    if (index < 0 || !KxShellIconPng(index, &png, &size)) {
        std::fprintf(stderr, "kxshell-thumb: %s is not a model file\n", input.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(png), std::streamsize(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "kxshell-thumb: cannot write %s\n", output.c_str());
        return 3;
    }
    return 0;
}
