#pragma once
// A host for tests: answers come from queues, everything shown is recorded.

#include "library/host/host.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx {

class ScriptedHost : public Host
{
public:
    struct Shown
    {
        std::string kind; // "box", "error", "beep", "status"
        std::string text;
        std::string caption;
        unsigned style = 0;
    };

    std::deque<int> boxAnswers;   // id:: answers for messageBox, in order
    std::deque<int> errorAnswers; // errans:: answers for errorDialog, in order
    std::vector<Shown> shown;

    // The texts shown, in order; of one kind ("box", "error", ...) when given.
    std::vector<std::string> texts(const std::string &kind = {}) const
    {
        std::vector<std::string> out;
        for (const auto &s : shown)
            if (kind.empty() || s.kind == kind)
                out.push_back(s.text);
        return out;
    }

    int messageBox(const std::string &text, const std::string &caption, unsigned style) override
    {
        shown.push_back({"box", text, caption, style});
        if (boxAnswers.empty())
            throw std::logic_error("ScriptedHost: unexpected message box: " + text);
        int a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    int errorDialog(const std::string &text, const std::string &caption,
                    unsigned buttonSet) override
    {
        shown.push_back({"error", text, caption, buttonSet});
        if (errorAnswers.empty())
            throw std::logic_error("ScriptedHost: unexpected error dialog: " + text);
        int a = errorAnswers.front();
        errorAnswers.pop_front();
        return a;
    }
    void beep(unsigned iconType) override { shown.push_back({"beep", {}, {}, iconType}); }
    void statusText(const std::string &text, int ms) override
    {
        shown.push_back({"status", text, {}, static_cast<unsigned>(ms)});
    }
};

// Installs a host for the lifetime of a scope.
class HostScope
{
public:
    explicit HostScope(Host &h) : m_prev(setHost(&h)) {}
    ~HostScope() { setHost(m_prev); }
    HostScope(const HostScope &) = delete;
    HostScope &operator=(const HostScope &) = delete;

private:
    Host *m_prev;
};

} // namespace kx
