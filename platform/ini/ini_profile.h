#pragma once
// Ini-file settings ("vorizu.ini") with the semantics of the profile functions of the platform
// they replace. A bare file name means our settings folder (configHome(), where the old
// system used its Windows folder); the file, section and key names are matched without regard
// to ASCII letter case, so "VORIZU.INI" and "vorizu.ini" are the same file.
//
// The text is UTF-8; a file that is not valid UTF-8 (copied over from the old system) is read
// as CP932 and written back in UTF-8. Writes keep every other line (comments, unknown sections)
// and replace the file atomically under a lock, so two programs writing at once lose nothing. A
// file valid in neither encoding is no ini text: a write sets it aside whole and starts afresh
// (platform/settings/locked_update.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::platform {

// The lines of one ini file, with lookups and edits.
class IniDocument
{
public:
    static IniDocument parse(std::string_view text);
    std::string serialize() const;

    // The value text (blanks around it removed, one pair of enclosing quotes dropped), or
    // false when the section or key is missing.
    bool find(std::string_view section, std::string_view key, std::string &value) const;
    // Sets the key (the section is added at the end when missing).
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Whether a value line can hold `value` so that find gives it back as it is: not when it
    // holds a line break.
    static bool holdsAsIs(std::string_view value);
    // Sets the key so that find gives `value` back as it is: in quotes where blanks at either end
    // or a pair of enclosing quotes would be taken off. False, and nothing set, when no line
    // holds it (holdsAsIs).
    bool setAsIs(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);
    // One profile write: sets the key, removes it when value is null, or removes the whole
    // section when key is null.
    void write(std::string_view section, const char *key, const char *value);
    // Key names of the section in file order.
    std::vector<std::string> keys(std::string_view section) const;

private:
    // [begin, end) line range of the section's body; false when missing.
    bool sectionRange(std::string_view section, std::size_t &header, std::size_t &begin,
                      std::size_t &end) const;
    std::vector<std::string> m_lines;
    bool m_crlf = false;
};

// The integer of a value text as GetPrivateProfileInt reads it (see there); the default for
// an empty text.
int32_t profileIntOf(std::string_view value, int32_t defaultValue);

// The file a name stands for (see the header comment).
std::filesystem::path resolveIniFile(std::string_view fileName);

// The integer at the start of the value: blanks skipped, an optional sign, decimal digits or
// "0x" and hexadecimal digits, up to the first other character; a value with no digits gives
// 0. A missing or empty value gives the default.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             std::string_view fileName);

// The value text, or the default with its trailing blanks removed when the key is missing.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view fileName);

// Sets a value; a null value deletes the key, a null key the whole section. Line breaks in the
// value become blanks. The file and the
// section are made when missing. False when the file could not be written.
bool WritePrivateProfileString(std::string_view section, const char *key, const char *value,
                               std::string_view fileName);

// Reads the file, hands it to `edit` (an empty document and `existed` false when it is missing)
// and writes what it left when it returns true, all under the file's lock: values read and
// written together are never mixed with another program's. False when the file could not be
// written or is left alone (platform/settings/settings_file.h).
bool updatePrivateProfile(std::string_view fileName,
                          const std::function<bool(IniDocument &doc, bool existed)> &edit);

} // namespace kx::platform
