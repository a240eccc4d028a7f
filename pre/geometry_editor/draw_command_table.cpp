#include "pre/geometry_editor/draw_command_table.h"

#include <array>

namespace kx::pre::draw {

namespace {

using R = UpdateRule;
// The popups by object name: the window's own, and the frame's that its edit, settings and
// window items join.
constexpr const char *kDraw = "drawMenu";
constexpr const char *kEdit = "editMenu";
constexpr const char *kSettings = "settingsMenu";
constexpr const char *kWindow = "windowMenu";

constexpr std::array kCommands = {
    DrawCommand{cmd::EndPoint, kDraw, "点(&P)", nullptr, true, R::CheckCurrent, true},
    DrawCommand{cmd::Segment, kDraw, "線分(&L)", nullptr, true, R::CheckCurrent, true},
    DrawCommand{cmd::Box, kDraw, "ＢＯＸ(&B)", nullptr, true, R::CheckCurrent, true},
    DrawCommand{cmd::Arc, kDraw, "円弧(&A)", nullptr, true, R::CheckCurrent, true},
    DrawCommand{cmd::Circle, kDraw, "円 (&C)", nullptr, true, R::CheckCurrent, true},
    DrawCommand{cmd::Ellipse, kDraw, "楕円(&E)", nullptr, true, R::CheckCurrent, true},
    DrawCommand{cmd::CrossingLine, kDraw, "全交線(&X)", nullptr, true, R::CheckCurrent, true},
    DrawCommand{cmd::CrossingLineInRange, kDraw, "選択交線(&x)", nullptr, true, R::InRange, true},
    DrawCommand{cmd::CrossingBox, kDraw, "交ＢＯＸ(&b)", nullptr, true, R::InRange, true},
    DrawCommand{cmd::CrossingArc, kDraw, "交円弧(&a)", nullptr, true, R::InRange, true},
    DrawCommand{cmd::CrossingCircle, kDraw, "交円(&c)", nullptr, true, R::InRange, true},
    DrawCommand{cmd::DivideOrWire, kDraw, "等分/ワイヤー設置(&Y)", nullptr, true, R::InRange, true},
    DrawCommand{cmd::ModifyEndPoint, kDraw, "点の修正(&G)", nullptr, true, R::KeyPointsExist, true},
    DrawCommand{cmd::Extend, kDraw, "線の伸縮(&g)", nullptr, true, R::Extend, true},
    DrawCommand{cmd::MoveOntoGuideLine, kDraw, "線上に移動(&M)", nullptr, true, R::OntoGuideLine,
                true},
    DrawCommand{cmd::RangeSelect, kDraw, "範囲選択(&R)", nullptr, true, R::KeyPointsExist, true},
    DrawCommand{cmd::ShowValues, kDraw, "値表示(&V)", nullptr, true, R::SegmentsExist, true},
    DrawCommand{cmd::MoveRange, kEdit, "移動(&M)", nullptr, true, R::RangeOps, true},
    DrawCommand{cmd::CopyRange, kEdit, "コピー(&Y)", nullptr, true, R::RangeOps, true},
    DrawCommand{cmd::MirrorCopy, kEdit, "軸対称コピー(&J)", nullptr, true, R::RangeOps, true},
    DrawCommand{cmd::RotateRange, kEdit, "回転(&R)", nullptr, true, R::RangeOps, true},
    DrawCommand{cmd::CollapseRange, kEdit, "一点にまとめ(&Y)", nullptr, true, R::Collapse, true},
    DrawCommand{cmd::DeleteRange, kEdit, "削除(&D)", nullptr, true, R::RangeOps, true},
    DrawCommand{cmd::CopyToClipboard, kEdit, "選択部分を複写(&S)", nullptr, true, R::RangeOps,
                true},
    DrawCommand{cmd::Cut, kEdit, "切り取り(&T)", nullptr, true, R::RangeOps, true},
    DrawCommand{cmd::Paste, kEdit, "貼り付け(&P)", nullptr, true, R::Paste, true},
    DrawCommand{cmd::ReleaseRange, kEdit, "解除(&N)", nullptr, false, R::RangeOps, true},
    DrawCommand{cmd::DeleteAll, kEdit, "全削除(&A)", nullptr, false, R::KeyPointsOnly, true},
    DrawCommand{cmd::AutoIntersections, kEdit, "交点自動生成(&K)", nullptr, false, R::RangeSet,
                true},
    DrawCommand{cmd::DeleteKey, nullptr, nullptr, "Del", false, R::None, true},
    DrawCommand{cmd::CancelLastAction, nullptr, nullptr, "Esc", false, R::None, true},
    DrawCommand{cmd::NumericInput, nullptr, nullptr, nullptr, false, R::None, true},
    DrawCommand{cmd::GridSettings, kSettings, "方眼紙設定(&G)...", nullptr, false, R::None, true},
    DrawCommand{cmd::DrawingModes, kSettings, "作図モード設定(&Q)...", nullptr, true, R::None,
                true},
    DrawCommand{cmd::TogglePalette, kWindow, "ツールパレット(&P)", nullptr, false, R::PaletteShown,
                true},
    DrawCommand{cmd::ToggleGrid, nullptr, nullptr, nullptr, false, R::GridShown, true},
    DrawCommand{cmd::DxfImport, kDraw, "DXFファイル読み込み(&D)...", nullptr, false, R::None, true},
};

constexpr std::array kPalette = {
    cmd::EndPoint,
    cmd::Segment,
    cmd::Box,
    cmd::Arc,
    cmd::Circle,
    cmd::Ellipse,
    cmd::CrossingLine,
    cmd::CrossingLineInRange,
    cmd::CrossingBox,
    cmd::CrossingArc,
    cmd::CrossingCircle,
    cmd::DivideOrWire,
    cmd::ModifyEndPoint,
    cmd::MoveOntoGuideLine,
    cmd::Extend,
    cmd::RangeSelect,
    cmd::MoveRange,
    cmd::CopyRange,
    cmd::MirrorCopy,
    cmd::CollapseRange,
    cmd::RotateRange,
    cmd::Cut,
    cmd::CopyToClipboard,
    cmd::Paste,
    cmd::DeleteRange,
    cmd::ShowValues,
    cmd::DrawingModes,
};

} // namespace

std::span<const DrawCommand> drawCommands()
{
    return kCommands;
}

const DrawCommand *findDrawCommand(int id)
{
    for (const DrawCommand &c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::span<const int> paletteButtons()
{
    return kPalette;
}

CommandState evaluateCommand(const DrawCommand &c, const CommandFacts &f)
{
    CommandState s;
    const bool current = f.current == c.id;
    const bool rangeOps = f.rangeSet && f.current != cmd::Extend;
    switch (c.rule) {
    case R::None:
        break;
    case R::CheckCurrent:
        s.checkable = true;
        break;
    case R::InRange:
        s.enabled = f.rangeSet && f.selectedSegments != 0;
        s.checkable = true;
        break;
    case R::KeyPointsExist:
        s.enabled = f.keyPoints > 0;
        s.checkable = true;
        break;
    case R::Extend:
        s.enabled = f.segments > 0 && f.rangeSet && f.selectedSegments == 1;
        s.checkable = true;
        break;
    case R::OntoGuideLine:
        s.enabled = f.rangeSet && (f.selectedSegments != 0 || f.selectedFreeKeyPoints != 0);
        s.checkable = true;
        break;
    case R::SegmentsExist:
        s.enabled = f.segments > 0;
        s.checkable = true;
        break;
    case R::RangeOps:
        s.enabled = rangeOps;
        break;
    case R::Collapse:
        s.enabled = rangeOps && f.selectedFreeKeyPoints == 0;
        break;
    case R::Paste:
        s.enabled = f.clipboardHasDrawing;
        s.checkable = true;
        break;
    case R::KeyPointsOnly:
        s.enabled = f.keyPoints > 0;
        break;
    case R::RangeSet:
        s.enabled = f.rangeSet;
        break;
    case R::PaletteShown:
        s.checkable = true;
        s.checked = f.paletteVisible;
        break;
    case R::GridShown:
        s.checkable = true;
        s.checked = f.gridOn;
        break;
    }
    if (s.checkable && c.rule != R::PaletteShown && c.rule != R::GridShown)
        s.checked = current;
    if (!c.available)
        s.enabled = false;
    return s;
}

} // namespace kx::pre::draw
