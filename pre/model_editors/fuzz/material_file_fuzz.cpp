// Outside bytes as a material file. The first byte picks the physical model's letter row, the
// rest is the file. Read from a real file in a private folder, it must give the records of its
// bytes (or nothing, refused by size); merged with the row's values, the file written must hold
// every letter once, give back the row's values bit for bit and every other letter the value a
// reader took from the old file, and never outgrow what a reader takes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/material_table.h"
#include "platform/files/file_calls.h"
#include "pre/model_editors/material_library.h"

using namespace kx::pre;
using namespace kx::model;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::vector<std::uint8_t> asBytes(const std::vector<std::byte> &b)
{
    std::vector<std::uint8_t> out;
    for (std::byte x : b)
        out.push_back(std::to_integer<std::uint8_t>(x));
    return out;
}

const std::filesystem::path &folder()
{
    static const std::filesystem::path f = [] {
        const std::string made = kx::platform::makePrivateFolder(
            (std::filesystem::temp_directory_path() / "material-fuzz-").string());
        check(!made.empty());
        return std::filesystem::path(made);
    }();
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int row = int(data[0] % 12) - 1; // -1 (no row) .. 10
    const std::vector<std::uint8_t> bytes(data + 1, data + size);

    // Through the file: the same records, or none when the file is beyond the format's size.
    const MaterialLibrary lib(folder());
    const std::filesystem::path file = lib.fileOf("m");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    MaterialFileProblem problem = MaterialFileProblem::Unreadable;
    const MaterialRecords read = MaterialLibrary::read(file, &problem);
    const std::vector<std::pair<char, float>> records = materialRecordsOf(bytes);
    std::map<char, std::uint32_t> seen; // what a reader takes: the last record of each letter
    for (const auto &[letter, value] : records)
        seen[letter] = std::bit_cast<std::uint32_t>(value);
    if (bytes.size() > kMaxMaterialFileBytes) {
        check(problem == MaterialFileProblem::TooLarge && read.empty());
        return 0;
    }
    check(problem == MaterialFileProblem::None && read.size() == seen.size());
    for (const auto &[letter, value] : read)
        check(seen.at(letter) == std::bit_cast<std::uint32_t>(value));

    float values[kx::model::kMaterialValues];
    for (int k = 0; k < kx::model::kMaterialValues; ++k)
        values[k] = std::bit_cast<float>(std::uint32_t(0x3F800000u + std::uint32_t(k) * 77u));
    const std::vector<std::uint8_t> merged = asBytes(mergedMaterialFile(records, row, values));
    check(merged.size() % 5 == 0 && merged.size() <= kMaxMaterialFileBytes);
    const std::vector<std::pair<char, float>> again = materialRecordsOf(merged);
    check(again.size() * 5 == merged.size());
    std::map<char, std::uint32_t> written;
    for (const auto &[letter, value] : again)
        check(written.emplace(letter, std::bit_cast<std::uint32_t>(value)).second);
    for (int k = 0; k < kx::model::kMaterialSlots; ++k) {
        const char letter = kx::model::parameterLetter(row, k);
        if (letter != '.')
            check(written.at(letter) == std::bit_cast<std::uint32_t>(values[k]));
    }
    for (const auto &[letter, bits] : seen) {
        bool inRow = false;
        for (int k = 0; k < kx::model::kMaterialSlots; ++k)
            inRow = inRow || kx::model::parameterLetter(row, k) == letter;
        if (!inRow)
            check(written.at(letter) == bits);
    }
    return 0;
}
