#include "library/layout/layout_commands.h"

#include <algorithm>
#include <initializer_list>

namespace kx::layout {

std::map<int, CommandState> layoutCommandStates(const LayoutCommandInput &in)
{
    const PageObject *o = in.current;
    const bool any = o != nullptr;
    const bool text = dynamic_cast<const TextObject *>(o) != nullptr;
    const auto *picture = dynamic_cast<const PictureObject *>(o);
    std::map<int, CommandState> states;
    const auto set = [&states](std::initializer_list<int> ids, bool on, bool check = false,
                               bool checked = false) {
        for (int id : ids) {
            CommandState s = CommandState::enabledIf(on);
            s.checkable = check;
            s.checked = checked;
            states[id] = s;
        }
    };
    // A legend follows its pictures: it goes with the last of them, never on its own.
    set({lcmd::Copy, lcmd::Cut, lcmd::Delete}, any && !isLegend(o));
    set({lcmd::ToFront, lcmd::ToBack}, any);
    set({lcmd::Frame}, any, true, any && (o->flags & objflag::Frame));
    set({lcmd::Fill}, any && !o->hasPicture(), true, any && (o->flags & objflag::Fill));
    set({lcmd::Export}, any && (o->kind() & kindbit::Picture));
    // Until it is frozen a picture can be aimed at another window or range.
    set({lcmd::PictureSettings},
        picture && o->has(kindbit::Corners | kindbit::Edges) && !picture->legend);
    set({lcmd::EditText, lcmd::ChooseFont, lcmd::TextColour}, text);
    if (in.textCommand != 0)
        set({in.textCommand}, text);
    set({lcmd::PasteText}, text && in.clipboardHasText);
    set({lcmd::Confirm}, in.page && std::any_of(in.page->begin(), in.page->end(),
                                                [](const auto &p) { return p->canFreeze(); }));
    for (int id : in.tools)
        set({id}, true, true, id == in.activeTool);
    return states;
}

} // namespace kx::layout
