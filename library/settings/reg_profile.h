#pragma once
// A settings location (root key and sub-key path) with typed reads and writes below it. A
// value name may carry a sub-key path of its own ("Print\DefaultLogFont"), so one profile
// serves a whole settings tree. Reads fall back to the caller's default, so a missing or
// damaged value never stops a program; writes return a status (0 = success).
//
// A read checks the type it finds: an integer read of a string value gives the default (the
// four bytes of "100" and its NUL are not an integer), and so does a string read of an
// integer or a font read of anything but a 60-byte binary value.

#include "library/settings/bar_state.h"
#include "library/settings/log_font.h"
#include "library/settings/settings_backend.h"
#include "library/settings/window_placement.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The text of a string value, up to its first NUL (a value stored without one ends with its
// bytes); none for a value of another type.
std::optional<std::string> stringValueText(const RegValue &value);
// The string value WriteString stores: the text and its NUL.
RegValue stringValue(std::string_view text);

class CRegProfile
{
public:
    // The classes root with an empty sub-key.
    CRegProfile();
    CRegProfile(RegRoot root, std::string subKey);
    // The application's profile: current user, "Software\" + registry key + "\" + profile.
    static CRegProfile application(std::string_view registryKey, std::string_view profileName);

    void SetKey(RegRoot root, std::string subKey);
    RegRoot root() const { return m_root; }
    const std::string &subKey() const { return m_subKey; }

    // The key path and the bare value name that a value name stands for.
    std::string keyPathOf(std::string_view valueName, std::string *leafName = nullptr) const;

    long WriteValue(std::string_view valueName, uint32_t type, const void *data,
                    uint32_t byteCount) const;
    // Creates the key when missing, then reads the value. With `buffer` null only the size is
    // asked. `type` regtype::None accepts any type; another type that differs from the stored
    // one gives regstatus::UnsupportedType. byteCount is set to the value's size; a buffer
    // smaller than that gives regstatus::MoreData and is left alone.
    long ReadValue(std::string_view valueName, uint32_t type, void *buffer,
                   uint32_t &byteCount) const;

    long WriteString(std::string_view valueName, std::string_view text) const;
    long WriteInt(std::string_view valueName, int32_t value) const;
    long writeBinary(std::string_view valueName, std::span<const uint8_t> bytes) const;
    std::string ReadString(std::string_view valueName, std::string_view defaultText) const;
    int32_t ReadInt(std::string_view valueName, int32_t defaultValue) const;
    // The bytes of a binary value; empty when it is missing or of another type.
    std::optional<std::vector<uint8_t>> readBinary(std::string_view valueName) const;

    long WriteFont(std::string_view valueName, const LogFont &font) const;
    // Reads a 60-byte binary value into `font`. When that fails and a default is given, the
    // default is copied into `font`; without one, `font` is left as it was. Returns the status.
    long ReadFont(std::string_view valueName, LogFont &font, const LogFont *defaultFont) const;

    // Stores placementToStore(placement, visible).
    long WriteWindowPlacement(std::string_view valueName, const WindowPlacement &placement,
                              bool visible) const;
    // The stored placement; none when the value is missing or not 44 bytes. The caller applies
    // placementToApply() to it (a failed read leaves the window as it is).
    std::optional<WindowPlacement> readWindowPlacement(std::string_view valueName) const;

    // Bar states of the application's profile: section = sub-key, entry = value name.
    long SaveBarState(std::string_view section, std::string_view entry, const BarInfo &bar,
                      unsigned what) const;
    // The stored record when exactly 28 bytes are stored.
    std::optional<BarState> LoadBarState(std::string_view section, std::string_view entry) const;

private:
    RegRoot m_root;
    std::string m_subKey;
};

} // namespace kx
