// Hostile old files: the first byte picks the input kind. Old compound layouts (4 to 6, first
// byte 0x80 to 0xBF) are converted in memory and the result is opened again; old plain sets (0xC0
// and above: a little-endian u16 mesh length, the mesh file, then the text data file) are
// converted into a new file. Bytes below 0x80 mark the mesh export's FORMAT texts
// (pre/mesh_export/fuzz/format_text_fuzz.cpp), which this target leaves alone.

#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "model/file/model_file.h"
#include "model/file/old_file_conversion.h"
#include "platform/compound_file/compound_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Confirms every question and cancels every reported file error.
class ConfirmingHost : public kx::Host
{
public:
    int messageBox(const std::string &, const std::string &, unsigned) override
    {
        return kx::id::Ok;
    }
    int errorDialog(const std::string &, const std::string &, unsigned) override
    {
        return kx::errans::Cancel;
    }
    void beep(unsigned) override {}
    void statusText(const std::string &, int) override {}
};

void convertOldSet(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return;
    const std::size_t mshSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("kx_old_set_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string dat = (dir / "OLD.DAT").string();
    std::ofstream(dir / "OLD.MSH", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data + 2), std::streamsize(mshSize));
    std::ofstream(dat, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data + 2 + mshSize),
               std::streamsize(size - 2 - mshSize));
    std::filesystem::remove(dir / "OLD.2DQ");

    static ConfirmingHost host;
    static kx::MemoryIni ini;
    kx::HostScope hostScope(host);
    kx::IniBackendScope iniScope(ini);
    static kx::model::ModelData *store = new kx::model::ModelData();
    try {
        if (auto dest = kx::model::file::ConvertOldModelSet(*store, dat, 2)) {
            store->StoreReset();
            (void)kx::model::file::openModelFile(*store, *dest);
        }
    } catch (...) {
        // Damaged sets are refused, not crashes.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t kind = data[0];
    ++data;
    --size;
    if (kind < 0x80)
        return 0;
    if (kind >= 0xC0) {
        convertOldSet(data, size);
        return 0;
    }
    static kx::model::ModelData *store = new kx::model::ModelData();
    std::shared_ptr<kx::Storage> root;
    if (kx::Failed(kx::StgOpenStorageOnMemory(
            std::span<const std::byte>(reinterpret_cast<const std::byte *>(data), size),
            kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE, root)))
        return 0;
    try {
        store->StoreReset();
        store->Doc.fileVersion = std::uint16_t(4 + kind % 3);
        if (!kx::model::file::convertStorageInPlace(*store, *root))
            return 0;
        std::vector<std::byte> out;
        (void)root->saveToBytes(out);
        kx::Bytes bytes(reinterpret_cast<const std::uint8_t *>(out.data()),
                        reinterpret_cast<const std::uint8_t *>(out.data()) + out.size());
        (void)kx::model::file::openModelBytes(*store, bytes);
    } catch (const std::exception &) {
        // Damaged files are refused, not crashes.
    }
    return 0;
}
