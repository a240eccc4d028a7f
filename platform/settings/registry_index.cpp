#include "platform/settings/registry_index.h"

#include "platform/settings/settings_file.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <mutex>

namespace kx::platform {

namespace {

// The folded path of a key: its components (never empty) joined by '\', as ensureKey keeps it.
std::string foldedPath(std::string_view path)
{
    std::string folded;
    for (const std::string &part : RegistryStore::splitKeyPath(path)) {
        if (!folded.empty())
            folded += '\\';
        folded += RegistryStore::fold(part);
    }
    return folded;
}

// The files read, by path.
struct Kept
{
    FileIdentity identity;
    std::int64_t readAtNs = 0; // the clock when the file was opened
    std::string text;
    std::shared_ptr<const IndexedDocument> document;
};

// A file's times only say "unchanged since" when they lie further back than the clock's step
// at the moment of reading: a write in the same step as the one read (the same size, a reused
// inode) leaves every part of the identity as it was.
constexpr std::int64_t RacyMarginNs = 1'000'000'000;

std::int64_t nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool settledWhenRead(const Kept &kept)
{
    return std::max(kept.identity.modifiedNs, kept.identity.changedNs) + RacyMarginNs <
           kept.readAtNs;
}
std::mutex g_keptMutex;
std::unordered_map<std::string, Kept> g_kept; // by the path's bytes

} // namespace

std::size_t IndexedDocument::ensureKey(std::string_view path)
{
    const std::vector<std::string> parts = RegistryStore::splitKeyPath(path);
    if (parts.size() > MaxKeyDepth)
        return NoKey;
    // The keys above it first, from the program key down: each prefix is looked up once.
    std::string written, folded;
    std::size_t index = NoKey;
    for (std::size_t n = 0; n <= parts.size(); ++n) {
        if (n > 0) {
            if (n > 1) {
                written += '\\';
                folded += '\\';
            }
            written += parts[n - 1];
            folded += RegistryStore::fold(parts[n - 1]);
        }
        const auto [it, added] = m_keys.try_emplace(folded, m_doc.keys.size());
        if (added) {
            m_doc.keys.push_back(RegDocument::Key{written, {}});
            m_values.emplace_back();
        }
        index = it->second;
    }
    return index;
}

void IndexedDocument::setValue(std::size_t key, std::string name, RegValue value)
{
    RegDocument::Key &k = m_doc.keys[key];
    const auto [it, added] = m_values[key].try_emplace(RegistryStore::fold(name), k.values.size());
    if (added)
        k.values.emplace_back(std::move(name), std::move(value));
    else
        k.values[it->second].second = std::move(value);
}

const RegDocument::Key *IndexedDocument::findKey(std::string_view path) const
{
    const auto it = m_keys.find(foldedPath(path));
    return it == m_keys.end() ? nullptr : &m_doc.keys[it->second];
}

const RegValue *IndexedDocument::findValue(std::string_view path, std::string_view name) const
{
    const auto key = m_keys.find(foldedPath(path));
    if (key == m_keys.end())
        return nullptr;
    const auto &names = m_values[key->second];
    const auto value = names.find(RegistryStore::fold(name));
    return value == names.end() ? nullptr : &m_doc.keys[key->second].values[value->second].second;
}

std::shared_ptr<const IndexedDocument> storeFileNow(const std::filesystem::path &file)
{
    const FileIdentity now = identityAt(file.string());
    {
        const std::lock_guard<std::mutex> lock(g_keptMutex);
        const auto it = g_kept.find(file.native());
        if (it != g_kept.end() && now.exists && it->second.identity == now &&
            settledWhenRead(it->second))
            return it->second.document;
    }
    const std::int64_t readAt = nowNs();
    SettingsFileText read = readSettingsFile(file);
    const std::lock_guard<std::mutex> lock(g_keptMutex);
    if (read.state != SettingsFileState::Read) {
        g_kept.erase(file.native());
        return nullptr;
    }
    Kept &kept = g_kept[file.native()];
    // Read again only because its times were recent: the same bytes need no new parse.
    if (!kept.document || kept.text != read.text)
        kept.document = std::make_shared<const IndexedDocument>(parseIndexed(read.text));
    kept.identity = read.identity;
    kept.readAtNs = readAt;
    kept.text = std::move(read.text);
    return kept.document;
}

void forgetStoreFile(const std::filesystem::path &file)
{
    const std::lock_guard<std::mutex> lock(g_keptMutex);
    g_kept.erase(file.native());
}

} // namespace kx::platform
