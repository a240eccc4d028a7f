/*
 * Serves ini settings from one of two interchangeable back ends: the platform's profile functions
 * or documents held in a map. iniBackend() picks the installed one, or the file-backed one when
 * none is installed. In memory, file names are folded before each lookup, so all access to the map
 * must go through the same folding.
 */
#include "library/settings/ini_backend.h"

#include "platform/settings/registry_store.h"

namespace kx {

int32_t IniFiles::getInt(std::string_view file, std::string_view section, std::string_view key,
                         int32_t defaultValue)
{
    return platform::GetPrivateProfileInt(section, key, defaultValue, file);
}

std::string IniFiles::getString(std::string_view file, std::string_view section,
                                std::string_view key, std::string_view defaultValue)
{
    return platform::GetPrivateProfileString(section, key, defaultValue, file);
}

bool IniFiles::writeString(std::string_view file, std::string_view section, const char *key,
                           const char *value)
{
    return platform::WritePrivateProfileString(section, key, value, file);
}

bool IniFiles::update(std::string_view file,
                      const std::function<bool(platform::IniDocument &)> &edit)
{
    return platform::updatePrivateProfile(
        file, [&](platform::IniDocument &doc, bool) { return edit(doc); });
}

// A missing file, section or key gives the default. The conversion gets the default as well,
// because an empty value also yields it.
int32_t MemoryIni::getInt(std::string_view file, std::string_view section, std::string_view key,
                          int32_t defaultValue)
{
    auto it = m_files.find(platform::RegistryStore::fold(file));
    std::string value;
    if (it == m_files.end() || !it->second.find(section, key, value))
        return defaultValue;
    return platform::profileIntOf(value, defaultValue);
}

std::string MemoryIni::getString(std::string_view file, std::string_view section,
                                 std::string_view key, std::string_view defaultValue)
{
    auto it = m_files.find(platform::RegistryStore::fold(file));
    std::string value;
    if (it != m_files.end() && it->second.find(section, key, value))
        return value;
    // A default loses its trailing spaces, as with the real files: "dflt " comes back as "dflt". A
    // stored value is returned as found.
    while (!defaultValue.empty() && defaultValue.back() == ' ')
        defaultValue.remove_suffix(1);
    return std::string(defaultValue);
}

bool MemoryIni::writeString(std::string_view file, std::string_view section, const char *key,
                            const char *value)
{
    // Indexing creates an empty document on the first write to a file, whereas the reads use find
    // and add nothing.
    m_files[platform::RegistryStore::fold(file)].write(section, key, value);
    return true;
}

bool MemoryIni::update(std::string_view file,
                       const std::function<bool(platform::IniDocument &)> &edit)
{
    // The edit works on a copy, so changes made before it returns false are dropped. The result is
    // still true, since declining an edit is not a failed write.
    platform::IniDocument doc = m_files[platform::RegistryStore::fold(file)];
    if (edit(doc))
        m_files[platform::RegistryStore::fold(file)] = std::move(doc);
    return true;
}

std::string MemoryIni::text(std::string_view file) const
{
    auto it = m_files.find(platform::RegistryStore::fold(file));
    return it == m_files.end() ? std::string{} : it->second.serialize();
}

namespace {

// Not owned: an installed back end must outlive its time here. Null selects the files.
IniBackend *g_ini = nullptr;

} // namespace

IniBackend &iniBackend()
{
    static IniFiles files;
    return g_ini ? *g_ini : files;
}

// Returning the previous pointer lets scopes nest, provided they end in the reverse order of their
// start.
IniBackend *setIniBackend(IniBackend *b)
{
    IniBackend *prev = g_ini;
    g_ini = b;
    return prev;
}

} // namespace kx
