#!/usr/bin/env bash
# Builds the suite and runs the main job on the bundled example model.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
echo "The suite has no runnable deliverable yet."
