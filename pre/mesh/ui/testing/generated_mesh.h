#pragma once
// A mesh generated as a user generates it in the frame: the generation command shows it on the
// generation screen, where it is decided; the screen's back button then gives the workspace back.

#include "library/ui/testing/wait_until.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/mesh/ui/generate_wnd.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

namespace kx::pre::ui {

// The generation screen when it is the frame's top screen.
inline CGenerateWnd *generationScreen(CPreMainWnd *frame)
{
    return qobject_cast<CGenerateWnd *>(frame->topScreen());
}

// Runs the generation command and waits for the screen to show the mesh.
inline void showGeneratedMesh(CPreMainWnd *frame)
{
    frame->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(kx::ui::testing::waitUntil(
        [&] { return generationScreen(frame) && generationScreen(frame)->meshShown(); }));
}

// `level`: the entry of the screen's optimisation level box the mesh is decided at (the box
// starts at its first).
inline void generateAndDecide(CPreMainWnd *frame, int level = 0)
{
    ASSERT_NO_FATAL_FAILURE(showGeneratedMesh(frame));
    CGenerateWnd *g = generationScreen(frame);
    if (level != 0)
        g->levelBox()->setCurrentIndex(level);
    g->decideButton()->click();
    ASSERT_TRUE(g->decided());
    g->backButton()->click();
    ASSERT_TRUE(kx::ui::testing::waitUntil([&] { return frame->pushedCount() == 0; }));
}

} // namespace kx::pre::ui
