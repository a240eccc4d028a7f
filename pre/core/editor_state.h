#pragma once
// Editor and view state of the pre-processor's windows: what is selected, how near a click must
// come, what is shown and in which colours. None of it is part of the model file, so it lives
// beside the model store, owned by the windows, and survives opening another model except the
// selection (which names table indices of the model it was made in).

#include <array>
#include <cstdint>
#include <vector>

#include "model/model_data.h"

namespace kx::pre {

constexpr int kColourCount = 29;

// The drawing selection: 0-based segment indices and indices of selected free key points. The
// geometry operations that renumber the tables renumber these too.
struct Selection
{
    std::vector<int16_t> segments;
    std::vector<int16_t> keyPoints;

    bool empty() const { return segments.empty() && keyPoints.empty(); }
    void clear()
    {
        segments.clear();
        keyPoints.clear();
    }
};

// The drawing-state word of the geometry editor while its window stands over an open model: the
// overview draws the geometry only then.
constexpr int32_t kCadViewMarker = 4000;

struct EditorState
{
    EditorState();

    // Forgets what belonged to the previous model (new model, open, undo).
    void clearModelState();

    Selection selection;
    int32_t cadCommand = 0;                       // drawing-state word of the geometry editor
    int16_t pickSize = 3;                         // pixels, 2 to 6
    bool showKeyPoints = true;                    // settings "IsVisibleKeyPoint"
    bool showSupportMarks = true;                 // settings "IsVisibleSAMark"
    std::array<uint32_t, kColourCount> colours{}; // 0x00BBGGRR
    std::array<uint32_t, kx::kMaxMemberSets> memberSetColours{}; // 0x00BBGGRR
    // The confirmation window's display options (mesh 0x1, conditions 0x2, check 0x200, shrink
    // 0x400): the model file carries them ("Confirm Window Flag").
    uint16_t confirmFlags = 0x3;
};

// Colour defaults of a first start, as colour references (red in the low byte): entry 15, the
// key-point mark, is blue and 16, the selected mark, red.
std::array<uint32_t, kColourCount> defaultColours();
std::array<uint32_t, kx::kMaxMemberSets> defaultMemberSetColours();

} // namespace kx::pre
