#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and
# the end-to-end tests of the real game, first in the Release build (build/),
# then in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), where any finding, leaks included, fails the test. The
# end-to-end tests and the toolkit's microphone tests start their own Xvfb,
# PulseAudio or PipeWire servers and stop them again, so no display or sound
# server is needed here. Screenshots of the end-to-end tests are left in
# build/e2e-screenshots/ and build-asan/e2e-screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Unit tests are deterministic and run once: one failure fails the run. So
# do the end-to-end tests that nothing random can reach. The game drops
# objects by chance at any moment, and nothing can switch that off: the
# end-to-end tests labelled "chance" (tests/e2e/CMakeLists.txt: the title
# rows, the start, the mouse drag, the debug key and text, the voice pile,
# the goal, the game's sound, the sound server's loss) measure an area of the
# screen, a count of shelves or a quiet stretch that such an object can
# cross. Each of them gets one more try; a fault that shows every time
# still fails.
ctest_args=(--output-on-failure -j"$(nproc)")
run_tests() {
    local status=0
    ctest --test-dir "$1" "${ctest_args[@]}" -LE chance </dev/null || status=1
    ctest --test-dir "$1" "${ctest_args[@]}" -L chance --repeat until-pass:2 </dev/null || status=1
    return "$status"
}

failed=0
bash scripts/build.sh
run_tests build || failed=1

# One build after the other: both generate data/qstkmedia in the source tree.
# The options are exported before the build, which runs the media generator
# and lists the unit tests with sanitized programs too.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLSTACK_SANITIZERS=ON
cmake --build build-asan -j"$(nproc)"
run_tests build-asan || failed=1

exit "$failed"
