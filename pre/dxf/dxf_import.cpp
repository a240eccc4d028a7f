/*
 * Turns DXF text or a file into primitives and then into model geometry, in two stages joined by
 * PreparedImport. Both entry points parse with readDxf and share prepareRead, which runs the limit
 * check, the layer choice and the collection in that order. Each early end travels as a
 * PreparedImport whose `ready` stays false, and addPrepared hands its result back without touching
 * the model. Scales are shared by reference, so what the chooser sets during preparation is what
 * the conversion must be given.
 */
#include "pre/dxf/dxf_import.h"

#include <algorithm>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "platform/files/file_calls.h"
#include "platform/files/regular_file.h"
#include "platform/text/number_text.h"
#include "pre/dxf/dxf_reader.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::dxf {

namespace {

PreparedImport ended(ImportStatus status, std::string message = {})
{
    PreparedImport p;
    p.result.status = status;
    p.result.message = std::move(message);
    return p;
}

PreparedImport prepareRead(ReadResult read, Scales &scales, const ChooseLayers &choose)
{
    if (!read.ok)
        return ended(ImportStatus::Refused, read.message);
    // The limits hold for the whole drawing before a dialog offers any of it, whichever layers
    // are chosen: a window and the command-line program refuse the same drawings alike.
    if (std::string why = primitiveLimitProblem(read.document, read.document.layers); !why.empty())
        return ended(ImportStatus::Refused, std::move(why));
    std::vector<std::string> chosen;
    if (!choose(read.document.layers, chosen, scales))
        return ended(ImportStatus::Cancelled);
    // The check above only counts, so a negative radius, an oversized bulge or a non-finite
    // coordinate is refused here, after the choice. An empty choice takes no entity and ends as
    // Nothing.
    PrimitiveResult collected = collectPrimitives(read.document, chosen);
    if (!collected.ok)
        return ended(ImportStatus::Refused, collected.message);
    if (collected.primitives.empty())
        return ended(ImportStatus::Nothing, kx::text(prestr::DxfNothingOnLayers));
    PreparedImport p;
    p.ready = true;
    p.primitives = std::move(collected.primitives);
    return p;
}

} // namespace

PreparedImport prepareDxfText(std::string_view text, Scales &scales, const ChooseLayers &choose)
{
    return prepareRead(readDxf(text), scales, choose);
}

PreparedImport prepareDxfFile(const std::string &path, Scales &scales, const ChooseLayers &choose)
{
    // A regular file only, opened without blocking: a FIFO or a device never hangs the import.
    struct stat st
    {
    };
    const int fd = platform::openRegularFile(path, O_RDONLY, st);
    if (fd < 0)
        return ended(ImportStatus::Refused, kx::formatText(prestr::DxfCannotOpen, path.c_str()));
    // A file of exactly 268435456 bytes still passes; the message gives the limit as 256.
    if (st.st_size > kMaxDxfBytes) {
        platform::closeDescriptor(fd);
        return ended(
            ImportStatus::Refused,
            kx::formatText(prestr::DxfFileTooLarge, int(kMaxDxfBytes / 1024 / 1024), path.c_str()));
    }
    // Streamed, and no further than the size at the open: the reader keeps only what it counts.
    auto left = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t at = 0;
    bool failed = false;
    ReadResult read = readDxf([&](char *buffer, std::size_t size) -> std::size_t {
        // With 100 bytes left and a buffer of 4096, this call delivers 100 and the next returns 0,
        // the end of the data.
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
        if (n == 0)
            return 0;
        if (!platform::readFileAt(fd, buffer, n, at)) {
            // The 0 returned here looks like a normal end to the reader, so the flag keeps the two
            // apart.
            failed = true;
            return 0;
        }
        at += n;
        left -= n;
        return n;
    });
    platform::closeDescriptor(fd);
    // Tested before the reader's own result, which describes only the part that arrived.
    if (failed)
        return ended(ImportStatus::Refused, kx::formatText(prestr::DxfCannotRead, path.c_str()));
    return prepareRead(std::move(read), scales, choose);
}

ImportResult addPrepared(model::ModelData &s, const PreparedImport &prepared, const Scales &scales)
{
    if (!prepared.ready)
        return prepared.result;
    const ConversionResult converted = convertPrimitives(s, prepared.primitives, scales);
    ImportResult r;
    r.status = converted.ok ? ImportStatus::Imported : ImportStatus::Refused;
    r.counts = converted.counts;
    r.message = converted.message;
    return r;
}

ImportResult importDxfFile(model::ModelData &s, const std::string &path, Scales &scales,
                           const ChooseLayers &choose)
{
    // prepareDxfFile finishes before addPrepared's body runs, and `scales` is bound by reference,
    // so the conversion sees the chooser's changes.
    return addPrepared(s, prepareDxfFile(path, scales, choose), scales);
}

} // namespace kx::pre::dxf
