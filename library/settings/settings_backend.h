#pragma once
// Where settings are kept. Code reads and writes settings through CRegProfile or the typed
// settings, which go to the process-wide back end: the per-user registry store by default,
// an in-memory store in tests (install it with SettingsBackendScope).

#include "platform/settings/registry_store.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kx {

using platform::RegDocument;
using platform::RegRoot;
using platform::RegValue;
namespace regtype = platform::regtype;
namespace regstatus = platform::regstatus;

class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;
    // Creates the key (and those above it) when missing.
    virtual long createKey(RegRoot root, std::string_view keyPath) = 0;
    virtual bool keyExists(RegRoot root, std::string_view keyPath) = 0;
    // Creates the key when needed.
    virtual long setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                          const RegValue &value) = 0;
    // regstatus::FileNotFound when the key or value is missing.
    virtual long queryValue(RegRoot root, std::string_view keyPath, std::string_view name,
                            RegValue &out) = 0;
    // The key's values read, changed by `edit` and written back (when it returns true) in one
    // update that no other writer comes between; the key is made when missing.
    virtual long updateKey(RegRoot root, std::string_view keyPath,
                           const std::function<bool(RegDocument::Key &)> &edit) = 0;
};

// The per-user registry store (platform/settings), located afresh at every call so that a
// test's KX_CONFIG_HOME takes effect.
class RegistrySettings : public SettingsBackend
{
public:
    long createKey(RegRoot root, std::string_view keyPath) override;
    bool keyExists(RegRoot root, std::string_view keyPath) override;
    long setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                  const RegValue &value) override;
    long queryValue(RegRoot root, std::string_view keyPath, std::string_view name,
                    RegValue &out) override;
    long updateKey(RegRoot root, std::string_view keyPath,
                   const std::function<bool(RegDocument::Key &)> &edit) override;
};

// Settings in memory, with the store's rules (names without regard to letter case, key paths
// split at '\' with empty components dropped).
class MemorySettings : public SettingsBackend
{
public:
    long createKey(RegRoot root, std::string_view keyPath) override;
    bool keyExists(RegRoot root, std::string_view keyPath) override;
    long setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                  const RegValue &value) override;
    long queryValue(RegRoot root, std::string_view keyPath, std::string_view name,
                    RegValue &out) override;
    long updateKey(RegRoot root, std::string_view keyPath,
                   const std::function<bool(RegDocument::Key &)> &edit) override;

    // Every value, as "root:key\path|name" in folded form -> value (for test assertions).
    std::map<std::string, RegValue> values;

private:
    static std::string keyId(RegRoot root, std::string_view keyPath);
    std::map<std::string, bool> m_keys;
};

// The process-wide back end; never null (the registry store until one is installed).
SettingsBackend &settingsBackend();
// Installs `b` (not owned) and returns the previous one; nullptr restores the registry store.
SettingsBackend *setSettingsBackend(SettingsBackend *b);

class SettingsBackendScope
{
public:
    explicit SettingsBackendScope(SettingsBackend &b) : m_prev(setSettingsBackend(&b)) {}
    ~SettingsBackendScope() { setSettingsBackend(m_prev); }
    SettingsBackendScope(const SettingsBackendScope &) = delete;
    SettingsBackendScope &operator=(const SettingsBackendScope &) = delete;

private:
    SettingsBackend *m_prev;
};

} // namespace kx
