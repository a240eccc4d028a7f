#pragma once
// A scripted host for tests of the error framework: exitProcess throws instead of ending the
// process, and a hook runs before each error dialog answer (to repair the cause of a failure).

#include "library/errors/error.h"
#include "library/host/scripted_host.h"

#include <functional>
#include <string>

namespace kx::testing {

struct ProcessExit
{
    int status;
};

class ErrorTestHost : public ScriptedHost
{
public:
    std::function<void(int call)> beforeAnswer; // call counts error dialogs from 1
    int dialogs = 0;

    int errorDialog(const std::string &text, const std::string &caption,
                    unsigned buttonSet) override
    {
        ++dialogs;
        if (beforeAnswer)
            beforeAnswer(dialogs);
        return ScriptedHost::errorDialog(text, caption, buttonSet);
    }
    [[noreturn]] void exitProcess(int status) override { throw ProcessExit{status}; }

    int errorDialogCount() const
    {
        int n = 0;
        for (const Shown &s : shown)
            n += s.kind == "error";
        return n;
    }
    const Shown *lastError() const
    {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->kind == "error")
                return &*it;
        return nullptr;
    }
};

// Installs the host and the start-up handler registration for a test, restoring both after.
class ErrorScope
{
public:
    explicit ErrorScope(ErrorTestHost &h) : m_host(h) { CErrorHandlerList::installDefaults(); }
    ~ErrorScope() { CErrorHandlerList::installDefaults(); }

private:
    HostScope m_host;
};

} // namespace kx::testing
