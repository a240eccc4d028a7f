/*
 * Supplies the default answers of Host and the process-wide host pointer. Until setHost installs
 * another, calls through host() reach a silent host that answers by button set and draws nothing.
 */
#include "library/host/host.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"

#include <cstdio>
#include <cstdlib>

namespace kx {

void Host::exitProcess(int status)
{
    std::exit(status);
}

bool Host::fileConversionDialog(const std::string &text, const std::string &caption,
                                std::string *destination)
{
    // The default only displays the destination and leaves the string as it was.
    const std::string shown =
        destination ? text + kx::text(libstr::ConversionTargetLine) + *destination : text;
    return messageBox(shown, caption, mb::OkCancel | mb::IconAsterisk) == id::Ok;
}

bool Host::openUrl(const std::string &)
{
    return false;
}

bool Host::chooseColour(uint32_t &)
{
    return false;
}

bool Host::chooseFont(std::string &)
{
    return false;
}

bool Host::askNumber(const std::string &, double &)
{
    return false;
}

void Host::stillBusy() {}

int unattendedAnswer(unsigned style)
{
    // The mask drops icon, default-button and modality bits, so only the button set decides.
    switch (style & mb::TypeMask) {
    case mb::Ok:
        return id::Ok;
    case mb::YesNo:
        return id::No;
    case mb::AbortRetryIgnore:
        return id::Abort;
    default:
        return id::Cancel;
    }
}

namespace {

class SilentHost final : public Host
{
public:
    int messageBox(const std::string &text, const std::string &caption, unsigned style) override
    {
        // The box that stops the process says why.
        if ((style & mb::TypeMask) == mb::AbortRetryIgnore)
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return unattendedAnswer(style);
    }
    int errorDialog(const std::string &, const std::string &, unsigned buttonSet) override
    {
        // Order matters when several buttons are offered: 0xE has both Continue and Cancel, and
        // gives Continue.
        if (buttonSet & 0x4)
            return errans::Continue;
        if (buttonSet & 0x8)
            return errans::Cancel;
        return errans::Quit;
    }
    void beep(unsigned) override {}
    void statusText(const std::string &, int) override {}
};

SilentHost g_silent;
Host *g_host = &g_silent;

} // namespace

Host &host()
{
    return *g_host;
}

Host *setHost(Host *h)
{
    Host *old = g_host;
    g_host = h ? h : &g_silent;
    // The silent host is reported as nullptr, which a later setHost turns back into g_silent, so
    // callers can restore whatever they were given. The caller keeps ownership, and an installed
    // host must outlive its installation.
    return old == &g_silent ? nullptr : old;
}

} // namespace kx
