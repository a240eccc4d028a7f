// Feeds arbitrary bytes to the compound-file reader: open, walk every element, read every
// stream, and write the result back out. Any crash, hang or overrun is a finding.

#include "platform/compound_file/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::shared_ptr<kx::Storage> root;
    const auto *bytes = reinterpret_cast<const std::byte *>(data);
    if (kx::Failed(kx::StgOpenStorageOnMemory({bytes, size}, kx::STGM_READWRITE, root)))
        return 0;
    std::vector<std::shared_ptr<kx::Storage>> work{root};
    std::vector<char> buf(4096);
    while (!work.empty()) {
        auto stg = std::move(work.back());
        work.pop_back();
        std::vector<kx::StatStg> items;
        if (kx::Failed(stg->EnumElements(items)))
            continue;
        for (const auto &it : items) {
            if (it.type == kx::STGTY_STORAGE) {
                std::shared_ptr<kx::Storage> child;
                if (kx::Succeeded(stg->OpenStorageW(it.nameW, kx::STGM_READ, child)))
                    work.push_back(std::move(child));
                continue;
            }
            std::shared_ptr<kx::Stream> stm;
            if (kx::Failed(stg->OpenStreamW(it.nameW, kx::STGM_READ, stm)))
                continue;
            std::uint32_t got = 0;
            do {
                if (kx::Failed(stm->Read(buf.data(), static_cast<std::uint32_t>(buf.size()), &got)))
                    break;
            } while (got > 0);
        }
    }
    // The writer must lay out whatever the reader accepted, and the reader must take it back.
    std::vector<std::byte> out;
    if (kx::Succeeded(root->saveToBytes(out))) {
        std::shared_ptr<kx::Storage> again;
        if (kx::Failed(kx::StgOpenStorageOnMemory(out, kx::STGM_READ, again)))
            __builtin_trap();
    }
    return 0;
}
