#pragma once
// Answering a program's own modal dialog in a window test as a user would: while the dialog's
// event loop runs, the first shown modal widget of type D is handed to `answer` once. Standard
// questions (message boxes, files, colours, fonts, numbers, links) are answered through the host
// instead (ScriptedHost).

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace kx::ui::testing {

// Keep the returned timer alive until the dialog has been answered; destroying it stops
// watching.
template <class D>
std::unique_ptr<QTimer> answerNextModal(std::function<void(D *)> answer, int everyMs = 5)
{
    auto timer = std::make_unique<QTimer>();
    QTimer *t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, answer = std::move(answer)] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget()); d && d->isVisible()) {
            t->stop();
            answer(d);
        }
    });
    t->start(everyMs);
    return timer;
}

} // namespace kx::ui::testing
