#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build of the headless targets,
# and a short libFuzzer pass over each reader's seed corpus.
set -euo pipefail
cd "$(dirname "$0")"
source .ci/ensure-packages.sh
kx_ensure_packages
kx_ensure_locale
jobs=$(nproc)

kx_configure_release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" -LE fuzz

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_HEADLESS_ONLY=ON \
    -DKX_WERROR=ON
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE "fuzz|nosan"

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKX_FUZZ=ON -DKX_SANITIZE=ON -DKX_HEADLESS_ONLY=ON
cmake --build build/fuzz -j "$jobs" --target fuzzers
ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -L fuzz --no-tests=ignore
