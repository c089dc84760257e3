#!/usr/bin/env bash
# Builds everything and runs every check: the format and lint checks; the unit,
# file-system, interoperability and window tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, with warnings as errors; the core tests with the
# byte-by-byte scan; the Windows build's tests under Wine; the Windows ZIP's
# and installer's checks; the Debian package's checks; real trackers (xplanet,
# gpredict) reading the converted test catalogue, from the packaged build's
# converter; and a short run of each fuzz target. Each stage says how long it
# took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# What the sanitizer build and its suite need; the rest installs beside it.
scripts/deps.sh suite

stage_start=$SECONDS
stage_name=
stage() {
    [[ -n $stage_name ]] && echo "-- $stage_name: $((SECONDS - stage_start)) s"
    stage_name=$1
    stage_start=$SECONDS
    [[ -n $stage_name ]] && echo "== $stage_name"
    return 0
}

stage "format"
scripts/format.sh --check

# The sanitizer build runs the whole suite, the core's tests also against the
# core scanning byte by byte; warnings are errors in it.
stage "build and test (asan)"
# The other checks' tools (most of a fresh machine's download: the Windows
# cross compiler, Wine, the packaging and tracker programs) install while the
# sanitizer build compiles; the stage waits for them at its end.
deps_log=$(mktemp)
scripts/deps.sh test >"$deps_log" 2>&1 &
deps=$!
# Never cut short: an install stopped halfway leaves dpkg to be mended by hand.
trap 'wait "$deps" 2>/dev/null; rm -f "$deps_log"' EXIT
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --output-on-failure
deps_status=0
wait "$deps" || deps_status=$?
cat "$deps_log"
rm -f "$deps_log"
((deps_status == 0))

# clang-tidy (on the sanitizer build's compile commands, its Qt code generated
# already) and the fuzz targets (built, then each run for a fixed number of
# inputs) take the processors the stages below leave idle, waiting on Wine, on
# windows and on the trackers: they run beside them at the lowest priority,
# their output kept until they are waited for at the end.
background_logs=$(mktemp -d)
(
    started=$SECONDS
    nice -n 19 scripts/clang-tidy.sh --build build/asan --with-app
    echo "clang-tidy: done $((SECONDS - started)) s after the sanitizer build"
) >"$background_logs/tidy" 2>&1 &
tidy=$!
(
    started=$SECONDS
    if ! nice -n 19 scripts/fuzz.sh build >"$background_logs/fuzz-build" 2>&1; then
        cat "$background_logs/fuzz-build"
        exit 1
    fi
    echo "fuzz: targets built $((SECONDS - started)) s after the sanitizer build"
    nice -n 19 scripts/fuzz.sh ci | grep -v '^ninja: no work to do'
    echo "fuzz: done $((SECONDS - started)) s after the sanitizer build"
) >"$background_logs/fuzz" 2>&1 &
fuzz=$!
# When a stage fails, the script ends and takes them with it.
end_tree() {
    local child
    for child in $(pgrep -P "$1"); do
        end_tree "$child"
    done
    kill "$1" 2>/dev/null || true
}
trap 'end_tree "$tidy"; end_tree "$fuzz"; rm -rf "$background_logs"' EXIT

stage "Windows build, tested under Wine"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs" --output-on-failure

stage "Windows ZIP and installer"
scripts/check_windows_installer.sh

stage "Debian package"
scripts/check_package.sh

stage "trackers"
scripts/check_trackers.sh build/package/cli/varnholt-convert

stage "clang-tidy and the fuzz targets, waited for"
background_status=0
wait "$tidy" || background_status=$?
cat "$background_logs/tidy"
wait "$fuzz" || background_status=$?
cat "$background_logs/fuzz"
((background_status == 0))

stage ""
echo "All tests passed."
