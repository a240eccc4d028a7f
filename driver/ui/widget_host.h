#pragma once
// The host interface on Qt widgets for the driver: boxes over the active window.

#include "library/host/host.h"

namespace kx::ui {

class WidgetHost : public Host
{
public:
    int messageBox(const std::string &text, const std::string &caption, unsigned style) override;
    int errorDialog(const std::string &text, const std::string &caption,
                    unsigned buttonSet) override;
    void beep(unsigned iconType) override;
    void statusText(const std::string &text, int milliseconds) override;
};

} // namespace kx::ui
