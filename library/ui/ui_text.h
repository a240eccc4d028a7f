#pragma once
// The one way window code takes a table text: by its generated name, as a QString.
//
//     setWindowTitle(kx::ui::text(prestr::MeshTitle));
//     label->setText(kx::ui::formatText(prestr::NodeLimit, limit));

#include "library/strings/string_table.h"
#include "library/strings/text_format.h"

#include <QString>

#include <type_traits>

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

} // namespace kx::ui
