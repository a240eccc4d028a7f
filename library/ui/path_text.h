#pragma once
// Paths cross between the programs and Qt here only. The programs keep a path as the bytes the
// file system has (a folder or file named on an older system or a share may hold bytes that are
// not UTF-8); Qt keeps text, which would lose them. These keep every byte both ways.

#include <QString>

#include <string>
#include <string_view>

class QUrl;

namespace kx::ui {

// The bytes as a QString that keeps them (platform::keepFileNameBytes), and back. The QString is
// for carrying a path, not for Qt's file functions, which take only UTF-8 names.
QString pathText(std::string_view bytes);
std::string pathBytes(const QString &text);

// A path for people (platform::readablePath): titles, menus, file dialogs' fields.
QString readablePathText(std::string_view bytes);
// The bytes of a path a person chose or typed in that form (platform::diskPathOf); `proposal`,
// the path proposed, when the text is left as it read.
std::string typedPath(const QString &text, std::string_view proposal = {});

// The deepest folder of `bytes` (itself included) that Qt's own dialogs can list: its path is
// UTF-8.
std::string listableFolder(std::string bytes);

// The bytes of the local file a dropped URL names (its percent-encoded bytes as they are); empty
// when it names no local file.
std::string droppedFilePath(const QUrl &url);

} // namespace kx::ui
