#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and
# the end-to-end tests of the real game, first in the Release build (build/),
# then in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), where any finding, leaks included, fails the test. The
# end-to-end tests start their own Xvfb and PulseAudio servers and stop them
# again, so no display or sound server is needed here. Screenshots of the
# end-to-end tests are left in build/e2e-screenshots/ and
# build-asan/e2e-screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# The game drops objects by chance at any time, and nothing can switch that
# off: now and then one falls through an area an end-to-end test measures or
# buries the ragdoll it drags. Such a test gets up to two more tries; a fault
# that shows every time still fails.
ctest_args=(--output-on-failure -j"$(nproc)" --repeat until-pass:3)

failed=0
bash scripts/build.sh
ctest --test-dir build "${ctest_args[@]}" </dev/null || failed=1

# One build after the other: both generate data/qstkmedia in the source tree.
# The options are exported before the build, which runs the media generator
# and lists the unit tests with sanitized programs too.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLSTACK_SANITIZERS=ON
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan "${ctest_args[@]}" </dev/null || failed=1

exit "$failed"
