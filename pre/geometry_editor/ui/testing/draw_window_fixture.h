#pragma once
// The real pre-processor frame (offscreen) with its drawing window open: the canvas 400 x 400
// pixels, the world origin at its lower left, one pixel a unit; mouse events go to the canvas.

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/geometry_editor/ui/install.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kx::pre::ui {

// Answers the next modal dialog of type D, while it is open, with `answer`.
template <class D> void answerNextDialog(QTimer &timer, std::function<void(D *)> answer)
{
    timer.disconnect();
    QObject::connect(&timer, &QTimer::timeout, [&timer, answer] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            timer.stop();
            answer(d);
        }
    });
    timer.start(5);
}

class DrawWindowFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        EditorAreas areas;
        installGeometryEditor(areas);
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(900, 700);
        frame()->show();
        settle();
        wnd = dynamic_cast<CDrawWnd *>(frame()->GetStepWnd(0));
        ASSERT_NE(wnd, nullptr);
        wnd->canvas()->setFixedSize(400, 400);
        wnd->resize(wnd->sizeHint());
        settle();
        wnd->ZoomAt(0, 0, 1.0f);
        wnd->SetOrigin(0, 0);
        wnd->canvas()->setFocus();
    }
    void TearDown() override { app.reset(); }

    CPreMainWnd *frame() { return app->frame(); }
    QWidget *canvas() { return wnd->canvas(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(p), QPointF(canvas()->mapToGlobal(p)), button, buttons, mods);
        // Events a second apart, as a hand gives them, unless a test sets its own pace.
        eventTime += eventStep;
        e.setTimestamp(eventTime);
        QApplication::sendEvent(canvas(), &e);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }

    quint64 eventTime = 0;
    quint64 eventStep = 1000; // ms between two events sent
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    CDrawWnd *wnd = nullptr;
};

} // namespace kx::pre::ui
