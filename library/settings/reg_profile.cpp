/*
 * Stores typed values in the settings back end as raw bytes with a type tag, and checks that tag
 * when reading them back. Every typed write ends in WriteValue and every typed read in ReadValue;
 * these two split the value name with keyPathOf and ask settingsBackend() afresh, so a profile
 * holds nothing but a root and a sub-key. Reads of unknown length call ReadValue twice, first for
 * the size and then for the bytes. A failed read becomes the caller's default or an empty
 * optional, except in ReadFont, which also reports the status.
 */
#include "library/settings/reg_profile.h"

#include "platform/formats/little_endian.h"

#include <algorithm>
#include <cstring>

namespace kx {

CRegProfile::CRegProfile() : m_root(RegRoot::ClassesRoot) {}

CRegProfile::CRegProfile(RegRoot root, std::string subKey)
    : m_root(root), m_subKey(std::move(subKey))
{}

CRegProfile CRegProfile::application(std::string_view registryKey, std::string_view profileName)
{
    std::string key = "Software\\";
    key += registryKey;
    key += '\\';
    key += profileName;
    return CRegProfile(RegRoot::CurrentUser, key);
}

void CRegProfile::SetKey(RegRoot root, std::string subKey)
{
    m_root = root;
    m_subKey = std::move(subKey);
}

std::string CRegProfile::keyPathOf(std::string_view valueName, std::string *leafName) const
{
    // Split like a file path: the directory part ends with the last backslash.
    std::size_t cut = valueName.rfind('\\');
    // The directory part keeps its trailing backslash: under sub-key "A", the name "Print\Mag"
    // gives the key "A\Print\" and the leaf "Mag". The back ends drop empty path components, so
    // the extra backslash names no further key.
    std::string_view dir =
        cut == std::string_view::npos ? std::string_view{} : valueName.substr(0, cut + 1);
    if (leafName)
        *leafName =
            std::string(cut == std::string_view::npos ? valueName : valueName.substr(cut + 1));
    if (m_subKey.empty())
        return std::string(dir);
    return m_subKey + "\\" + std::string(dir);
}

long CRegProfile::WriteValue(std::string_view valueName, uint32_t type, const void *data,
                             uint32_t byteCount) const
{
    // A null pointer is accepted with a count of zero, because an empty span may have no address;
    // an empty value is then stored.
    if (!data && byteCount != 0)
        return regstatus::InvalidParameter;
    std::string leaf;
    std::string key = keyPathOf(valueName, &leaf);
    RegValue v;
    v.type = type;
    const auto *p = static_cast<const uint8_t *>(data);
    v.data.assign(p, p + byteCount);
    return settingsBackend().setValue(m_root, key, leaf, v);
}

long CRegProfile::ReadValue(std::string_view valueName, uint32_t type, void *buffer,
                            uint32_t &byteCount) const
{
    std::string leaf;
    std::string key = keyPathOf(valueName, &leaf);
    SettingsBackend &b = settingsBackend();
    RegValue v;
    if (long s = b.queryValue(m_root, key, leaf, v); s != regstatus::Success) {
        // A read creates a missing key, as callers expect of the store; a found value
        // proves the key is there.
        if (long c = b.createKey(m_root, key); c != regstatus::Success)
            return c;
        return s;
    }
    // The caller's capacity must be saved before byteCount is overwritten with the stored size.
    // That size is reported even when the type or the capacity is wrong, but a failed query leaves
    // byteCount as it was.
    uint32_t capacity = byteCount;
    byteCount = static_cast<uint32_t>(v.data.size());
    // The type is checked before the null buffer, so asking only for the size of a mistyped value
    // fails as well. ReadString and readBinary give up at that first call.
    if (type != regtype::None && v.type != type)
        return regstatus::UnsupportedType;
    if (!buffer)
        return regstatus::Success;
    if (capacity < v.data.size())
        return regstatus::MoreData;
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!v.data.empty())
        std::memcpy(buffer, v.data.data(), v.data.size());
    return regstatus::Success;
}

long CRegProfile::WriteString(std::string_view valueName, std::string_view text) const
{
    const RegValue value = stringValue(text);
    return WriteValue(valueName, value.type, value.data.data(),
                      static_cast<uint32_t>(value.data.size()));
}

long CRegProfile::WriteInt(std::string_view valueName, int32_t value) const
{
    // The bytes are laid out lowest first whatever the machine's own order: -60 is 0xFFFFFFC4 and
    // is stored as C4 FF FF FF.
    uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return WriteValue(valueName, regtype::Dword, b, 4);
}

long CRegProfile::writeBinary(std::string_view valueName, std::span<const uint8_t> bytes) const
{
    return WriteValue(valueName, regtype::Binary, bytes.data(),
                      static_cast<uint32_t>(bytes.size()));
}

std::string CRegProfile::ReadString(std::string_view valueName, std::string_view defaultText) const
{
    uint32_t size = 0;
    if (ReadValue(valueName, regtype::Sz, nullptr, size) != regstatus::Success)
        return std::string(defaultText);
    RegValue value{regtype::Sz, std::vector<uint8_t>(size)};
    if (ReadValue(valueName, regtype::Sz, value.data.data(), size) != regstatus::Success)
        return std::string(defaultText);
    // The value can change between the two reads. A shorter one is cut to its new size here, while
    // a longer one fails with MoreData and gives the default.
    value.data.resize(size);
    return *stringValueText(value);
}

std::optional<std::string> stringValueText(const RegValue &value)
{
    if (value.type != regtype::Sz)
        return std::nullopt;
    const auto end = std::find(value.data.begin(), value.data.end(), uint8_t{0});
    return std::string(value.data.begin(), end);
}

RegValue stringValue(std::string_view text)
{
    RegValue value{regtype::Sz, std::vector<uint8_t>(text.begin(), text.end())};
    // A NUL inside the text is stored too, but stringValueText stops at the first one, so reading
    // back gives only the part before it.
    value.data.push_back(0);
    return value;
}

int32_t CRegProfile::ReadInt(std::string_view valueName, int32_t defaultValue) const
{
    uint8_t b[4];
    uint32_t size = sizeof b;
    // ReadValue accepts a Dword value shorter than the buffer and then fills only part of b, so
    // the size must be tested before the bytes are used.
    if (ReadValue(valueName, regtype::Dword, b, size) != regstatus::Success || size != 4)
        return defaultValue;
    return static_cast<int32_t>(readLe32(b, 0));
}

std::optional<std::vector<uint8_t>> CRegProfile::readBinary(std::string_view valueName) const
{
    uint32_t size = 0;
    // A binary value of no bytes gives an empty vector, which differs from the empty optional of a
    // missing or mistyped value.
    if (ReadValue(valueName, regtype::Binary, nullptr, size) != regstatus::Success)
        return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (ReadValue(valueName, regtype::Binary, bytes.data(), size) != regstatus::Success)
        return std::nullopt;
    return bytes;
}

long CRegProfile::WriteFont(std::string_view valueName, const LogFont &font) const
{
    auto bytes = font.toBytes();
    return writeBinary(valueName, bytes);
}

long CRegProfile::ReadFont(std::string_view valueName, LogFont &font,
                           const LogFont *defaultFont) const
{
    // The size of a font is fixed, so one read is enough. A longer value fails in ReadValue with
    // MoreData; a shorter one is read successfully and is caught by the size test below.
    std::array<uint8_t, logfont_layout::Size> bytes{};
    uint32_t size = static_cast<uint32_t>(bytes.size());
    long status = ReadValue(valueName, regtype::Binary, bytes.data(), size);
    if (status == regstatus::Success && size != bytes.size())
        status = regstatus::UnsupportedType; // a binary value of another size is no font
    if (status == regstatus::Success)
        LogFont::fromBytes(bytes, font);
    else if (defaultFont)
        font = *defaultFont;
    return status;
}

long CRegProfile::WriteWindowPlacement(std::string_view valueName, const WindowPlacement &placement,
                                       bool visible) const
{
    auto bytes = placementToStore(placement, visible).toBytes();
    return writeBinary(valueName, bytes);
}

std::optional<WindowPlacement> CRegProfile::readWindowPlacement(std::string_view valueName) const
{
    auto bytes = readBinary(valueName);
    WindowPlacement p;
    if (!bytes || !WindowPlacement::fromBytes(*bytes, p))
        return std::nullopt;
    return p;
}

long CRegProfile::SaveBarState(std::string_view section, std::string_view entry, const BarInfo &bar,
                               unsigned what) const
{
    std::string name = std::string(section) + "\\" + std::string(entry);
    std::optional<BarState> stored;
    // The old record is read first because updatedBarState keeps the parts that `what` does not
    // select. A missing record leaves `stored` empty, and the update then starts from a blank
    // BarState.
    if (auto bytes = readBinary(name))
        stored = BarState::fromBytes(*bytes);
    auto bytes = updatedBarState(stored, bar, what).toBytes();
    return writeBinary(name, bytes);
}

std::optional<BarState> CRegProfile::LoadBarState(std::string_view section,
                                                  std::string_view entry) const
{
    // The name is joined just as in SaveBarState, so the section becomes a sub-key below the
    // profile's own key.
    auto bytes = readBinary(std::string(section) + "\\" + std::string(entry));
    if (!bytes)
        return std::nullopt;
    return BarState::fromBytes(*bytes);
}

} // namespace kx
