#pragma once
// Whether a model file as a run is about to store it opens in the result windows: read by their
// own loader, every analysed step, before the file is written, so that no run reports a success
// that the windows then refuse.

#include <string>

namespace kx {
class Storage;
}

namespace kx::post {

// Empty when `model` (in memory, to be stored at `path`) opens and every analysed step reads;
// else the loader's message why not. Shows nothing, so it may run on any thread.
std::string resultModelRefusal(Storage &model, const std::string &path);

} // namespace kx::post
