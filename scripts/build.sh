#!/usr/bin/env bash
# Configures and builds the Release build into build/ (the game is
# build/quillstack; its media are generated into data/qstkmedia).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
