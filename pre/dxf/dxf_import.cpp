#include "pre/dxf/dxf_import.h"

#include <fstream>
#include <iterator>

#include "pre/dxf/dxf_reader.h"

namespace kx::pre::dxf {

namespace {

PreparedImport ended(ImportStatus status, std::string message = {})
{
    PreparedImport p;
    p.result.status = status;
    p.result.message = std::move(message);
    return p;
}

} // namespace

PreparedImport prepareDxfText(std::string_view text, Scales &scales, const ChooseLayers &choose)
{
    ReadResult read = readDxf(text);
    if (!read.ok)
        return ended(ImportStatus::Refused, read.message);
    std::vector<std::string> chosen;
    if (!choose(read.document.layers, chosen, scales))
        return ended(ImportStatus::Cancelled);
    PrimitiveResult collected = collectPrimitives(read.document, chosen);
    if (!collected.ok)
        return ended(ImportStatus::Refused, collected.message);
    if (collected.primitives.empty())
        return ended(ImportStatus::Nothing, "選択した画層に読み込める図形がありません。");
    PreparedImport p;
    p.ready = true;
    p.primitives = std::move(collected.primitives);
    return p;
}

PreparedImport prepareDxfFile(const std::string &path, Scales &scales, const ChooseLayers &choose)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ended(ImportStatus::Refused, "DXFファイルを開けません: " + path);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return ended(ImportStatus::Refused, "DXFファイルを読めません: " + path);
    if (size > kMaxDxfBytes)
        return ended(ImportStatus::Refused, "DXFファイルが大きすぎます（" +
                                                std::to_string(kMaxDxfBytes / 1024 / 1024) +
                                                " MBまで）: " + path);
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size))
        return ended(ImportStatus::Refused, "DXFファイルを読めません: " + path);
    return prepareDxfText(text, scales, choose);
}

ImportResult addPrepared(ModelData &s, const PreparedImport &prepared, const Scales &scales)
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

ImportResult importDxfFile(ModelData &s, const std::string &path, Scales &scales,
                           const ChooseLayers &choose)
{
    return addPrepared(s, prepareDxfFile(path, scales, choose), scales);
}

} // namespace kx::pre::dxf
