#include "pre/dxf/dxf_import.h"

#include <fstream>
#include <iterator>

#include "pre/dxf/dxf_reader.h"

namespace kx::pre::dxf {

namespace {

ImportResult refused(std::string message)
{
    ImportResult r;
    r.status = ImportStatus::Refused;
    r.message = std::move(message);
    return r;
}

} // namespace

ImportResult importDxfText(ModelData &s, std::string_view text, Scales &scales,
                           const ChooseLayers &choose)
{
    ReadResult read = readDxf(text);
    if (!read.ok)
        return refused(read.message);
    std::vector<std::string> chosen;
    if (!choose(read.document.layers, chosen, scales)) {
        ImportResult r;
        r.status = ImportStatus::Cancelled;
        return r;
    }
    PrimitiveResult collected = collectPrimitives(read.document, chosen);
    if (!collected.ok)
        return refused(collected.message);
    if (collected.primitives.empty()) {
        ImportResult r;
        r.status = ImportStatus::Nothing;
        r.message = "選択した画層に読み込める図形がありません。";
        return r;
    }
    ConversionResult converted = convertPrimitives(s, collected.primitives, scales);
    if (!converted.ok)
        return refused(converted.message);
    ImportResult r;
    r.status = ImportStatus::Imported;
    r.counts = converted.counts;
    r.message = converted.message;
    return r;
}

ImportResult importDxfFile(ModelData &s, const std::string &path, Scales &scales,
                           const ChooseLayers &choose)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return refused("DXFファイルを開けません: " + path);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return refused("DXFファイルを読めません: " + path);
    if (size > kMaxDxfBytes)
        return refused("DXFファイルが大きすぎます（" + std::to_string(kMaxDxfBytes / 1024 / 1024) +
                       " MBまで）: " + path);
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size))
        return refused("DXFファイルを読めません: " + path);
    return importDxfText(s, text, scales, choose);
}

} // namespace kx::pre::dxf
