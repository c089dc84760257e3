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

# Wine maps non-ASCII file names through the locale's character set: without a
# UTF-8 one (a minimal system has no LANG at all) the tests' such names fail.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
fi

# Every process the run starts carries this mark, also those that leave their
# parent (Wine's server and services, the virtual X servers); whatever carries
# it when the script ends, whether it passed or a stage failed, is ended.
export VARNHOLT_TEST_RUN="$$-$SRANDOM"
deps=
background=()
temporary=()
end_wine() {
    local prefix
    command -v wineserver >/dev/null || return 0
    for prefix in build/windows/wineprefix*/; do
        [[ -f $prefix/system.reg ]] || continue
        WINEPREFIX=$PWD/$prefix wineserver -k >/dev/null 2>&1 || true
    done
}
marked_processes() {
    local proc
    for proc in /proc/[0-9]*; do
        [[ ${proc#/proc/} == "$$" ]] && continue
        grep -qsxzF "VARNHOLT_TEST_RUN=$1" "$proc/environ" && echo "${proc#/proc/}"
    done
    return 0
}
end_everything() {
    local mark=$VARNHOLT_TEST_RUN left tries
    export -n VARNHOLT_TEST_RUN
    # Never cut short: an install stopped halfway leaves dpkg to be mended by hand.
    if [[ -n $deps ]]; then
        wait "$deps" 2>/dev/null || true
    fi
    # The background checks' shells first, so that they start nothing more.
    if ((${#background[@]} > 0)); then
        kill "${background[@]}" 2>/dev/null || true
    fi
    end_wine
    for ((tries = 0; tries < 30; tries++)); do
        mapfile -t left < <(marked_processes "$mark")
        ((${#left[@]} == 0)) && break
        # Asked first; what is still there after 2 s is stopped.
        if ((tries < 20)); then
            kill "${left[@]}" 2>/dev/null || true
        else
            kill -9 "${left[@]}" 2>/dev/null || true
        fi
        sleep 0.1
    done
    rm -rf "${temporary[@]}"
    return 0
}
trap end_everything EXIT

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
temporary+=("$deps_log")
# Unmarked: the installation is waited for, never ended.
env -u VARNHOLT_TEST_RUN scripts/deps.sh test >"$deps_log" 2>&1 &
deps=$!
# Without the corpus replay: the fuzz run below replays the same corpora, under
# the same sanitizers, before it mutates them.
cmake --preset asan -DVARNHOLT_FUZZ_REPLAY=OFF
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --output-on-failure
deps_status=0
wait "$deps" || deps_status=$?
deps=
cat "$deps_log"
((deps_status == 0))

# clang-tidy (on the sanitizer build's compile commands: the core, the file
# layer, the shared window rules and the converter; the Qt window code, whose
# Qt headers make it cost as much again, is left to `scripts/clang-tidy.sh
# --with-app` before a change to app/ is committed) and the fuzz targets (built, then each run for a fixed number of
# inputs) take the processors the stages below leave idle, waiting on Wine, on
# windows and on the trackers: they run beside them at the lowest priority,
# their output kept until they are waited for at the end.
background_logs=$(mktemp -d)
temporary+=("$background_logs")
(
    started=$SECONDS
    nice -n 19 scripts/clang-tidy.sh --build build/asan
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
# When a stage fails, the script ends and takes them with it (end_everything).
background=("$tidy" "$fuzz")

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
background=()
cat "$background_logs/fuzz"
((background_status == 0))

stage ""
echo "All tests passed."
