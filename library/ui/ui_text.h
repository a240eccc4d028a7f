#pragma once
// The one way window code takes a table text: by its generated name, as a QString. A headless
// interface it hands a table text to takes the id and looks it up itself (host().messageBox(id,
// caption, ...)); a text composed here goes on as toStdString().
//
//     setWindowTitle(kx::ui::text(prestr::MeshTitle));
//     label->setText(kx::ui::formatText(prestr::NodeLimit, limit));
//     ask(kx::ui::withArgs(kx::ui::text(libstr::ExportFailed), {path}));

#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "library/text/string_helpers.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kx::ui {

template <TextId Id> QString text(Id id)
{
    return QString::fromUtf8(str(id));
}

// The text a number from data names (a command's prompt shares the command's number).
inline QString numberedText(int number, ResourceModule module = ProgramModule)
{
    return QString::fromStdString(kx::numberedText(number, module));
}

// A printf-form text with its arguments, checked when compiling (library/strings/text_format.h).
template <class... Args>
QString formatText(FormatText<std::type_identity_t<Args>...> text, Args... args)
{
    return QString::fromStdString(kx::formatText<Args...>(text, args...));
}

// A "%n" text with its arguments put in by the one fill, kx::withArgs
// (library/text/string_helpers.h); QString::arg is not used on table texts.
inline QString withArgs(const QString &text, std::initializer_list<QString> args)
{
    std::vector<std::string> utf8;
    for (const QString &a : args)
        utf8.push_back(a.toStdString());
    const std::vector<std::string_view> views(utf8.begin(), utf8.end());
    return QString::fromStdString(kx::withArgs(text.toStdString(), views));
}

} // namespace kx::ui
