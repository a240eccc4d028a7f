#pragma once
// The scale dialog as a user answers it in window tests: its change button, the number typed.

#include "library/host/scripted_host.h"
#include "post/views/ui/scale_dialog.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace kx::post::testing {

// Runs `open`, which shows the scale dialog; its change button is pressed and `value` entered.
inline void answerScaleDialog(ScriptedHost &host, double value, const std::function<void()> &open)
{
    host.numberAnswers.push_back(value);
    QTimer::singleShot(0, [] {
        if (auto *d = dynamic_cast<ui::CScaleDialog *>(QApplication::activeModalWidget()))
            d->change();
    });
    open();
}

} // namespace kx::post::testing
