#pragma once
// The icon handler: for a file it tells which of its eleven icons the file manager shows.
// Five classes of icon objects, one per file family; the model files' class tells models that
// have been analysed ("TKP") from those that have not ("PKT"). Objects are made through the
// class factories of DllGetClassObject and live until their last Release.

#include "platform/com/com.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx::shell {

using com::CLSID;

// The five classes, in the order DllGetClassObject compares them.
inline constexpr CLSID CLSID_DocInfoIcons = {
    0x09F522C0, 0x59D5, 0x11CF, {0x98, 0xD5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr CLSID CLSID_ModelFileIcons = {
    0x47B68460, 0x7EC3, 0x11CF, {0x98, 0xD5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr CLSID CLSID_HeaderBitIcons = {
    0x84B37DE0, 0xFF61, 0x11CF, {0x91, 0x2D, 0x00, 0x00, 0xE8, 0xCA, 0xF2, 0xBA}};
inline constexpr CLSID CLSID_MerrowIcons = {
    0x6E900300, 0x0BE7, 0x11D2, {0x9D, 0x07, 0x00, 0x00, 0xE8, 0xCB, 0xBE, 0x01}};
inline constexpr CLSID CLSID_SecondHeaderBitIcons = {
    0x9A0FF8D0, 0x03DD, 0x11D1, {0x91, 0x10, 0x00, 0x00, 0xE8, 0xCB, 0xBE, 0x01}};

inline constexpr int kIconCount = 11;
// The index of a file the classifier cannot read or does not recognise.
inline constexpr int kUnknownIcon = 100;
// The longest path an icon object keeps (characters, without the terminator).
inline constexpr std::size_t kMaxPath = 259;

// Classifiers: 0 when the file cannot be read or is not recognised, else the class's result.
int ClassifyDocInfo(const std::string &path);     // 1: b < a (unsigned), 2 otherwise
int ClassifyModelHeader(const std::string &path); // 1 "PKT", 2 "TKP", 3 "VRL"
int ClassifyHeaderBit(const std::string &path);   // 1 bit 0 clear, 2 set
int ClassifyMerrowData(const std::string &path);  // 1 both values 0, 2 otherwise

// The icon index the model files' class gives the file at `path` (a name of bytes, as the file
// system has it, of any length), or -1 when the file is not recognised.
int modelFileIconIndex(const std::string &path);

// Living factory and icon objects of the module.
std::uint32_t ModuleObjectCount();

} // namespace kx::shell

// The module's exports.
extern "C" {
kx::HRESULT DllGetClassObject(const kx::com::CLSID &clsid, const kx::com::IID &iid, void **out);
kx::HRESULT DllCanUnloadNow();
// The PNG image of icon `index` (0 to 10); false for another index.
bool KxShellIconPng(int index, const unsigned char **data, std::size_t *size);
}
