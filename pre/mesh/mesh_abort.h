#pragma once
// Abort flag, busy cursor and internal-error reports shared by the mesh operations.

#include <string>

namespace kx::mesh {

// String ids of the mesh texts.
namespace msg {
constexpr int Internal = 406;         // "システム内部にエラーが発生しました。..."
constexpr int Error = 407;            // caption "エラー"
constexpr int Generate = 3500;        // caption "生成"
constexpr int TooAbrupt = 3504;       // 3:1 test failed
constexpr int TwoBodies = 3505;       // renumbering did not reach every node
constexpr int RegionTooFine = 3506;   // codes 1 and 2
constexpr int TotalTooLarge = 3507;   // codes 3 and 4
constexpr int TransitionRatio = 3508; // opposite sides above 3:1 inside the mesher
constexpr int BadContact = 3509;      // contact surfaces cannot be split
constexpr int Interrupted = 3603;     // generation cancelled
} // namespace msg

// The Japanese text of a mesh string id (empty for an unknown id).
std::string meshText(int stringId);

// Set by the Cancel button of the wait dialogs; cleared at the start of every run. The dialog
// may run on another thread than the operation, so the flag is atomic.
void setMeshAbortFlag(bool value);
bool MeshAbortFlag();

// Throws kx::UserException when the abort flag is set.
void ThrowIfUserAbort();

// Called from the inner loops: the abort test, then the host is told the run is still busy (it
// never dispatches messages).
void AnimateBusyCursor();

// Reports an internal consistency error (RaiseError code 1, buttons quit, continue and abandon).
// Every answer that returns ends the operation: a half-built mesh is never kept, so Continue is
// treated like Abandon and kx::UserException is thrown.
[[noreturn]] void raiseMeshError(int stringId);

} // namespace kx::mesh
