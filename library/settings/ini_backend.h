#pragma once
// Where ini-file settings ("vorizu.ini") are read and written: the files themselves by default
// (platform/ini), an in-memory set of files in tests (install it with IniBackendScope), so that
// the version overrides can be set per test without touching the user's files.

#include "platform/ini/ini_profile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kx {

class IniBackend
{
public:
    virtual ~IniBackend() = default;
    virtual int32_t getInt(std::string_view file, std::string_view section, std::string_view key,
                           int32_t defaultValue) = 0;
    virtual std::string getString(std::string_view file, std::string_view section,
                                  std::string_view key, std::string_view defaultValue) = 0;
    // A null value deletes the key, a null key the section.
    virtual bool writeString(std::string_view file, std::string_view section, const char *key,
                             const char *value) = 0;
    // The file read, changed by `edit` and written back (when it returns true) in one update
    // that no other writer comes between. False when it could not be written.
    virtual bool update(std::string_view file,
                        const std::function<bool(platform::IniDocument &)> &edit) = 0;
};

class IniFiles : public IniBackend
{
public:
    int32_t getInt(std::string_view file, std::string_view section, std::string_view key,
                   int32_t defaultValue) override;
    std::string getString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) override;
    bool writeString(std::string_view file, std::string_view section, const char *key,
                     const char *value) override;
    bool update(std::string_view file,
                const std::function<bool(platform::IniDocument &)> &edit) override;
};

// Ini files in memory, with the file functions' rules; file names in any letter case.
class MemoryIni : public IniBackend
{
public:
    int32_t getInt(std::string_view file, std::string_view section, std::string_view key,
                   int32_t defaultValue) override;
    std::string getString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) override;
    bool writeString(std::string_view file, std::string_view section, const char *key,
                     const char *value) override;
    bool update(std::string_view file,
                const std::function<bool(platform::IniDocument &)> &edit) override;

    // The text of a file, as it would be written.
    std::string text(std::string_view file) const;

private:
    std::map<std::string, platform::IniDocument> m_files; // by folded name
};

// The process-wide back end; never null (the files until one is installed).
IniBackend &iniBackend();
// Installs `b` (not owned) and returns the previous one; nullptr restores the files.
IniBackend *setIniBackend(IniBackend *b);

class IniBackendScope
{
public:
    explicit IniBackendScope(IniBackend &b) : m_prev(setIniBackend(&b)) {}
    ~IniBackendScope() { setIniBackend(m_prev); }
    IniBackendScope(const IniBackendScope &) = delete;
    IniBackendScope &operator=(const IniBackendScope &) = delete;

private:
    IniBackend *m_prev;
};

// An integer of an ini file, declared once with its file, section, key and default.
struct IniIntSetting
{
    const char *file;
    const char *section;
    const char *key;
    int32_t defaultValue;

    int32_t value() const { return iniBackend().getInt(file, section, key, defaultValue); }
};

// A text of an ini file, declared once with its file, section, key and default.
struct IniStringSetting
{
    const char *file;
    const char *section;
    const char *key;
    const char *defaultValue;

    std::string value() const { return iniBackend().getString(file, section, key, defaultValue); }
    bool setValue(const std::string &v) const
    {
        return iniBackend().writeString(file, section, key, v.c_str());
    }
};

// The ini file of the suite and the values read from it.
inline constexpr const char *VorizuIni = "vorizu.ini";
// The version written into "FileVersion" and the solver-input layout.
inline constexpr IniIntSetting PreForcedWriteVer{VorizuIni, "PreProcessor", "ForcedWriteVer", 7};
// When set (not -1), every model file counts as this version.
inline constexpr IniIntSetting PreForcedReadVer{VorizuIni, "PreProcessor", "ForcedReadVer", -1};
// The result layout version written into "RSTFileVersion" after a run.
inline constexpr IniIntSetting SolverForcedWriteVer{VorizuIni, "Solver", "ForcedWriteVer", 1};

} // namespace kx
