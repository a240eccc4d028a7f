// kxshell-thumb [-s SIZE] INPUT OUTPUT: writes the icon that the icon handler chooses for a
// model file as a PNG, for file managers that draw thumbnails. A file the handler does not
// recognise gets no thumbnail (exit status 1), so the file manager keeps its generic icon.

#include "platform/text/utf8.h"
#include "shellext/icon_handler.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace kx::com;

std::u16string toUtf16(const std::string &s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t n = kx::platform::utf8Sequence(s, i, cp);
        kx::platform::appendUtf16(out, cp);
        i += n ? n : 1;
    }
    return out;
}

// The handler's icon index for `path`, or -1 when it does not recognise the file.
int iconIndex(const std::string &path)
{
    IClassFactory *factory = nullptr;
    if (DllGetClassObject(kx::shell::CLSID_ModelFileIcons, IID_IClassFactory,
                          reinterpret_cast<void **>(&factory)) != kx::S_OK)
        return -1;
    IPersistFile *file = nullptr;
    const kx::HRESULT made =
        factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void **>(&file));
    factory->Release();
    if (made != kx::S_OK)
        return -1;
    int index = -1;
    IExtractIconA *extract = nullptr;
    if (file->Load(toUtf16(path).c_str(), 0) == kx::S_OK &&
        file->QueryInterface(IID_IExtractIconA, reinterpret_cast<void **>(&extract)) == kx::S_OK) {
        char location[4096];
        unsigned flags = 0;
        int found = 0;
        if (extract->GetIconLocation(0, location, sizeof location, &found, &flags) == kx::S_OK)
            index = found;
        extract->Release();
    }
    file->Release();
    return index;
}

} // namespace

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
    const int index = iconIndex(input);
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
