/*
 * Keeps settings either in the per-user registry store or in two maps in memory, and selects which
 * of them the process uses. RegistrySettings passes each call to whatever store
 * RegistryStore::forUser() gives at that moment. MemorySettings turns the root, key path and value
 * name into one folded text, so writes and lookups agree whatever the spelling. While no back end
 * is installed the global pointer is null, and settingsBackend() returns the registry one.
 */
#include "library/settings/settings_backend.h"

namespace kx {

using platform::RegistryStore;

long RegistrySettings::createKey(RegRoot root, std::string_view keyPath)
{
    return RegistryStore::forUser().createKey(root, keyPath);
}

bool RegistrySettings::keyExists(RegRoot root, std::string_view keyPath)
{
    return RegistryStore::forUser().keyExists(root, keyPath);
}

long RegistrySettings::setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                                const RegValue &value)
{
    return RegistryStore::forUser().setValue(root, keyPath, name, value);
}

long RegistrySettings::queryValue(RegRoot root, std::string_view keyPath, std::string_view name,
                                  RegValue &out)
{
    return RegistryStore::forUser().queryValue(root, keyPath, name, out);
}

long RegistrySettings::updateKey(RegRoot root, std::string_view keyPath,
                                 const std::function<bool(RegDocument::Key &)> &edit)
{
    return RegistryStore::forUser().updateKey(root, keyPath, edit);
}

// Paths that differ only in letter case or in extra backslashes get the same id, so "A\B\" and
// "a\b" name one key.
std::string MemorySettings::keyId(RegRoot root, std::string_view keyPath)
{
    std::string id = std::to_string(static_cast<int>(root)) + ":";
    bool first = true;
    for (const std::string &part : RegistryStore::splitKeyPath(keyPath)) {
        if (!first)
            id += '\\';
        id += RegistryStore::fold(part);
        first = false;
    }
    return id;
}

long MemorySettings::createKey(RegRoot root, std::string_view keyPath)
{
    std::vector<std::string> parts = RegistryStore::splitKeyPath(keyPath);
    std::string path;
    // The root is recorded first and then each level on the way down, so creating "A\B" makes the
    // root, "A" and "A\B" all exist.
    m_keys[keyId(root, "")] = true;
    for (const std::string &part : parts) {
        path += part + "\\";
        m_keys[keyId(root, path)] = true;
    }
    return regstatus::Success;
}

bool MemorySettings::keyExists(RegRoot root, std::string_view keyPath)
{
    return m_keys.count(keyId(root, keyPath)) != 0;
}

long MemorySettings::setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                              const RegValue &value)
{
    createKey(root, keyPath);
    values[keyId(root, keyPath) + "|" + RegistryStore::fold(name)] = value;
    return regstatus::Success;
}

long MemorySettings::queryValue(RegRoot root, std::string_view keyPath, std::string_view name,
                                RegValue &out)
{
    auto it = values.find(keyId(root, keyPath) + "|" + RegistryStore::fold(name));
    if (it == values.end())
        return regstatus::FileNotFound;
    out = it->second;
    return regstatus::Success;
}

long MemorySettings::updateKey(RegRoot root, std::string_view keyPath,
                               const std::function<bool(RegDocument::Key &)> &edit)
{
    createKey(root, keyPath);
    const std::string prefix = keyId(root, keyPath) + "|";
    // The map is sorted, so the key's values lie side by side from here on. The "|" that ends the
    // prefix leaves out sub-keys and longer names: "print|" does not match "print2|".
    const auto first = values.lower_bound(prefix);
    auto last = first;
    RegDocument::Key key;
    for (; last != values.end() && last->first.starts_with(prefix); ++last)
        key.values.emplace_back(last->first.substr(prefix.size()), last->second);
    // The edit works on a copy. When it returns false the values stay as they were; otherwise the
    // old ones are erased first, so that a value the edit removed does not survive.
    if (edit(key)) {
        values.erase(first, last);
        for (const auto &[name, value] : key.values)
            values[prefix + RegistryStore::fold(name)] = value;
    }
    return regstatus::Success;
}

namespace {

SettingsBackend *g_backend = nullptr;

} // namespace

SettingsBackend &settingsBackend()
{
    static RegistrySettings registry;
    return g_backend ? *g_backend : registry;
}

SettingsBackend *setSettingsBackend(SettingsBackend *b)
{
    // Returning the previous pointer lets scopes nest, each putting back what it found when it
    // ends.
    SettingsBackend *prev = g_backend;
    g_backend = b;
    return prev;
}

} // namespace kx
