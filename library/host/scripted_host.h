#pragma once
// A host for tests: answers come from queues, everything shown is recorded.

#include "library/host/host.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx {

class ScriptedHost : public Host
{
public:
    struct Shown
    {
        std::string kind; // "box", "error", "beep", "status", "url", "colour", "font", "number"
        std::string text;
        std::string caption;
        unsigned style = 0;
    };

    std::deque<int> boxAnswers;   // id:: answers for messageBox, in order
    std::deque<int> errorAnswers; // errans:: answers for errorDialog, in order
    // The standard questions' answers, in order; an empty answer is Cancel.
    std::deque<std::optional<uint32_t>> colourAnswers;
    std::deque<std::optional<std::string>> fontAnswers;
    std::deque<std::optional<double>> numberAnswers;
    bool urlOpens = true; // whether a browser takes the addresses
    // Called from a long operation's inner loops (on its thread), e.g. to cancel it midway.
    std::function<void()> whileBusy;
    // Also hands a status text on, e.g. to the program's status bar in a window test.
    std::function<void(const std::string &, int)> onStatus;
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
    bool openUrl(const std::string &url) override
    {
        shown.push_back({"url", url, {}, 0});
        return urlOpens;
    }
    bool chooseColour(uint32_t &rgb) override
    {
        shown.push_back({"colour", {}, {}, rgb});
        return take(colourAnswers, rgb, "colour");
    }
    bool chooseFont(std::string &font) override
    {
        shown.push_back({"font", font, {}, 0});
        return take(fontAnswers, font, "font");
    }
    bool askNumber(const std::string &prompt, double &value) override
    {
        shown.push_back({"number", prompt, {}, 0});
        return take(numberAnswers, value, "number");
    }
    void stillBusy() override
    {
        if (whileBusy)
            whileBusy();
    }
    void statusText(const std::string &text, int ms) override
    {
        shown.push_back({"status", text, {}, static_cast<unsigned>(ms)});
        if (onStatus)
            onStatus(text, ms);
    }

private:
    template <class T>
    static bool take(std::deque<std::optional<T>> &answers, T &out, const char *what)
    {
        if (answers.empty())
            throw std::logic_error(std::string("ScriptedHost: unexpected ") + what + " question");
        const std::optional<T> a = answers.front();
        answers.pop_front();
        if (a)
            out = *a;
        return a.has_value();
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
