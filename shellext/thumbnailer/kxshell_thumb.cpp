// kxshell-thumb [-s SIZE] INPUT OUTPUT: writes the icon that the icon handler chooses for a
// model file as a PNG, for file managers that draw thumbnails. With -s the icon is scaled to
// SIZE pixels (at most kLargestThumbnail), as a file manager asks for the size it shows;
// without it the icon keeps its own size. A file the handler does not recognise gets no
// thumbnail (exit status 1), so the file manager keeps its generic icon.
// The name is used as the file system has it (bytes, any length): it is never converted, so it
// cannot come to name another file. Only the bytes the icon needs are read. The picture is
// written as every tool writes its output: a new file renamed over the name, so a link there is
// replaced rather than written through, and a folder, FIFO or device there is refused; a name
// that is the model file itself (or another name of it) is refused with status 2.

#include "library/errors/file_reason.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "platform/files/atomic_replace.h"
#include "platform/process/tool_arguments.h"
#include "shellext/icon_handler.h"
#include "shellext/thumbnailer/thumbnail_image.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const kx::platform::ToolArguments args(
        argc, argv, "usage: kxshell-thumb [-s SIZE] INPUT OUTPUT\n", {{"-s", true}});
    if (const auto status = args.exitStatus())
        return *status;
    std::optional<int> size;
    for (const auto &[option, value] : args.options()) {
        size = kx::shell::parseThumbnailSize(value);
        if (!size) {
            std::fprintf(stderr,
                         "kxshell-thumb: SIZE must be a whole number of pixels, 1 or more\n");
            return 2;
        }
    }
    if (args.operands().size() != 2)
        return args.refuse();
    const std::string input = args.operands()[0], output = args.operands()[1];
    kx::platform::ReplaceOptions options;
    options.followLinks = false;
    if (kx::platform::replaceWritesOver(output, input, options)) {
        std::fprintf(stderr, "kxshell-thumb: %s\n",
                     kx::outputIsInputMessage(output, input, "model file").c_str());
        return 2;
    }
    const int index = kx::shell::modelFileIconIndex(input);
    const unsigned char *png = nullptr;
    std::size_t bytes = 0;
    if (index < 0 || !KxShellIconPng(index, &png, &bytes)) {
        std::fprintf(stderr, "kxshell-thumb: %s is not a model file\n", input.c_str());
        return 1;
    }
    std::vector<unsigned char> picture(png, png + bytes);
    if (size) {
        auto scaled = kx::shell::thumbnailPng(png, bytes, *size);
        if (!scaled) {
            std::fprintf(stderr, "kxshell-thumb: the icon cannot be drawn\n");
            return 3;
        }
        picture = std::move(*scaled);
    }
    const kx::platform::ReplaceResult written =
        kx::platform::replaceFile(output, std::as_bytes(std::span(picture)), options);
    if (!written.ok()) {
        const std::string why =
            kx::withWriteErrorReason(kx::text(kx::libstr::WriteFault), written.error, output);
        std::fprintf(stderr, "kxshell-thumb: %s\n", why.c_str());
        return 3;
    }
    return 0;
}
