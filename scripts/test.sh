#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and
# the end-to-end tests of the real game. The end-to-end tests start their own
# Xvfb and PulseAudio servers and stop them again, so no display or sound
# server is needed here. Screenshots of the end-to-end tests are left in
# build/e2e-screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" </dev/null
