/*
 * Turns the current object, the page and the clipboard flags into a map from command id to
 * enabled, checkable and checked state, and lists the ids for an object's context menu. Both
 * functions work from their arguments alone and keep nothing between calls, so an answer holds
 * until one of those inputs changes. The class of an object comes from dynamic_cast, its abilities
 * from kind bits and flags.
 */
#include "library/layout/layout_commands.h"

#include <algorithm>
#include <initializer_list>

namespace kx::layout {

std::map<int, CommandState> layoutCommandStates(const LayoutCommandInput &in)
{
    // May be null. The casts below then give null too, and rules that dereference it test `any` or
    // `picture` first.
    const PageObject *o = in.current;
    const bool any = o != nullptr;
    const bool text = dynamic_cast<const TextObject *>(o) != nullptr;
    const auto *picture = dynamic_cast<const PictureObject *>(o);
    std::map<int, CommandState> states;
    // Replaces the whole state of an id, so for an id set twice the last call wins.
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
    set({lcmd::EditText, lcmd::ChooseFont}, text);
    // 0 means no command here and a separator in the menus, so it must not get a state.
    if (in.textCommand != 0)
        set({in.textCommand}, text);
    set({lcmd::PasteText}, text && in.clipboardHasText);
    set({lcmd::Confirm}, in.page && std::any_of(in.page->begin(), in.page->end(),
                                                [](const auto &p) { return p->canFreeze(); }));
    // Must run before the PasteTool rule: if the paste tool is among the tools, this loop enables
    // it, and the clipboard rule then overrides that.
    for (int id : in.tools)
        set({id}, true, true, id == in.activeTool);
    set({lcmd::PasteTool}, in.clipboardHasText || in.clipboardHasObject, true,
        in.activeTool == lcmd::PasteTool);
    return states;
}

std::vector<int> contextMenuIds(const PageObject &object, int textCommand)
{
    std::vector<int> ids;
    const bool copies = !(object.kind() & kindbit::NoCopy);
    const auto deleting = [&ids, copies] {
        if (copies)
            ids.insert(ids.end(), {lcmd::Copy, lcmd::Cut});
        ids.push_back(lcmd::Delete);
    };
    // Pictures return early because their order differs: the delete group comes before fill and
    // frame, not last.
    if (dynamic_cast<const PictureObject *>(&object)) {
        ids.insert(ids.end(), {lcmd::PictureSettings, 0});
        deleting();
        ids.insert(ids.end(), {lcmd::Fill, lcmd::Frame, 0, lcmd::ToFront, lcmd::ToBack});
        return ids;
    }
    if (dynamic_cast<const TextObject *>(&object)) {
        ids.insert(ids.end(), {lcmd::ChooseFont, lcmd::EditText, lcmd::PasteText});
        if (textCommand != 0)
            ids.push_back(textCommand);
        // Closes the text block; an object that is neither picture nor text starts directly with
        // Fill.
        ids.push_back(0);
    }
    ids.insert(ids.end(), {lcmd::Fill, lcmd::Frame, 0, lcmd::ToFront, lcmd::ToBack, 0});
    deleting();
    return ids;
}

} // namespace kx::layout
