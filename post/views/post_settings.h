#pragma once
// Where the post-processor keeps the settings of its result windows.

namespace kx::post {

// The post-processor's key; it is also the application profile, whose section holds the
// window option strings.
inline constexpr const char *PostProcessorKey =
    "Software\\Calbrendo\\Plumera\\Fenlo\\PostProcessor";
// Section of the application profile (spelled so by the stored settings).
inline constexpr const char *PostProfileSection = "PostProcesser";

} // namespace kx::post
