// Opens arbitrary bytes as a model file; a model that opens is written back, so that nothing a
// damaged file can put into the store upsets the writer.

#include "model/file/model_file.h"
#include "platform/compound_file/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static kx::model::ModelData *store = new kx::model::ModelData();
    kx::Bytes bytes(data, data + size);
    kx::model::file::OpenResult r = kx::model::file::openModelBytes(*store, bytes);
    if (!r.ok)
        return 0;
    try {
        store->Doc.modified = 1;
        store->Doc.hasFile = 0;
        auto root = kx::model::file::loadForUpdate(std::string(), true);
        kx::model::file::WriteOptions o;
        o.view = r.view;
        (void)kx::model::file::WriteModel(*store, *root, o);
        std::vector<std::byte> out;
        (void)root->saveToBytes(out);
    } catch (const std::exception &) {
        // Storage failures of the in-memory file are reported, not crashes.
    }
    return 0;
}
