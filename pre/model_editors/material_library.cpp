#include "pre/model_editors/material_library.h"

#include "library/settings/pre_processor_settings.h"
#include "model/material_table.h"
#include "platform/files/atomic_replace.h"
#include "platform/settings/config_home.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>

namespace kx::pre {

namespace {

constexpr const char *kExtension = ".quivat";

bool validUtf8(const std::string &s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
        if (n < 0 || i + std::size_t(n) >= s.size())
            return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += std::size_t(n) + 1;
    }
    return true;
}

// The records of a file in their order.
std::vector<std::pair<char, float>> readRecords(const std::filesystem::path &file)
{
    std::vector<std::pair<char, float>> records;
    std::ifstream in(file, std::ios::binary);
    char rec[5];
    while (in.read(rec, 5) && static_cast<unsigned char>(rec[0]) != 0xFF) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(static_cast<unsigned char>(rec[1 + i])) << (8 * i);
        records.push_back({rec[0], std::bit_cast<float>(bits)});
    }
    return records;
}

} // namespace

NameProblem checkMaterialName(const std::string &name, const std::vector<std::string> &others)
{
    if (name.empty())
        return NameProblem::Empty;
    if (name.size() > kMaxMaterialNameBytes)
        return NameProblem::TooLong;
    if (!validUtf8(name))
        return NameProblem::BadEncoding;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\')
            return NameProblem::Separator;
        if (c < 0x20 || c == 0x7F)
            return NameProblem::Control;
    }
    if (name.front() == '.')
        return NameProblem::LeadingDot;
    if (std::find(others.begin(), others.end(), name) != others.end())
        return NameProblem::Duplicate;
    return NameProblem::None;
}

std::string nameProblemText(NameProblem p)
{
    switch (p) {
    case NameProblem::None:
        return {};
    case NameProblem::Empty:
        return "材料名が入力されていません。";
    case NameProblem::TooLong:
        return "材料名が長すぎます。";
    case NameProblem::Separator:
        return "材料名に / や \\ は使えません。";
    case NameProblem::Control:
        return "材料名に制御文字は使えません。";
    case NameProblem::LeadingDot:
        return "材料名を . で始めることはできません。";
    case NameProblem::Duplicate:
        return "同じ名前の材料が既にあります。";
    case NameProblem::BadEncoding:
        return "材料名の文字が正しくありません。";
    }
    return {};
}

MaterialLibrary::MaterialLibrary(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::filesystem::path MaterialLibrary::defaultFolder()
{
    // A folder the settings name must be absolute; anything else is the user's data home.
    const std::filesystem::path chosen = PreProcessorSettings().MaterialDir.value();
    if (chosen.is_absolute())
        return chosen.lexically_normal();
    return platform::dataHome() / platform::ConfigFolderName / "material";
}

std::filesystem::path MaterialLibrary::fileOf(const std::string &name) const
{
    if (checkMaterialName(name, {}) != NameProblem::None)
        return {};
    std::filesystem::path p = m_folder / (name + kExtension);
    // The checked name is one plain component; the file is a direct child of the folder.
    if (p.parent_path() != m_folder || p.filename().string() != name + kExtension)
        return {};
    return p;
}

MaterialRecords MaterialLibrary::read(const std::filesystem::path &file)
{
    MaterialRecords r;
    for (const auto &[letter, value] : readRecords(file))
        r[letter] = value;
    return r;
}

bool MaterialLibrary::write(const std::string &name, int row, const float *values) const
{
    const std::filesystem::path file = fileOf(name);
    if (file.empty() || row < 0)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    // The file keeps the order of its letters; new ones follow.
    std::vector<std::pair<char, float>> records = readRecords(file);
    for (int k = 0; k < kMaterialSlots; ++k) {
        const char letter = parameterLetter(row, k);
        if (letter == '.')
            continue;
        auto at = std::find_if(records.begin(), records.end(),
                               [letter](const auto &r) { return r.first == letter; });
        if (at != records.end())
            at->second = values[k];
        else
            records.push_back({letter, values[k]});
    }
    std::vector<std::byte> bytes;
    for (const auto &[letter, value] : records) {
        bytes.push_back(std::byte(letter));
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::byte((bits >> (8 * i)) & 0xFF));
    }
    return platform::replaceFile(file.string(), std::span<const std::byte>(bytes)).ok();
}

std::vector<std::string> MaterialLibrary::names() const
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string f = e.path().filename().string();
        if (e.is_regular_file(ec) && f.size() > std::strlen(kExtension) && f.ends_with(kExtension))
            out.push_back(f.substr(0, f.size() - std::strlen(kExtension)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace kx::pre
