#!/bin/sh
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each target for SECONDS (default 60)
# seconds on the seed corpus in fuzz/corpus/. New inputs go to build-fuzz/corpus/<target>/,
# crashing inputs to build-fuzz/findings/<target>/.
#   tools/fuzz.sh [SECONDS] [TARGET ...]     e.g. tools/fuzz.sh 1200 tree jpeg
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELOR_FUZZ_BUILD:-$root/build-fuzz}
jobs=${VELOR_FUZZ_JOBS:-2}
targets=${*:-keyed_file tree assessment jpeg text_module rtf}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELOR_FUZZ=ON -DVELOR_BUILD_TESTS=OFF -DVELOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target velor_fuzzers

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in $targets; do
    corpus=$build/corpus/$t
    findings=$build/findings/$t
    mkdir -p "$corpus" "$findings"
    seeds=$root/fuzz/corpus/$t
    [ "$t" = rtf ] && seeds="$root/fuzz/corpus/rtf $root/tests/data/rtf"
    echo "== $t: $seconds s"
    # shellcheck disable=SC2086
    if ! "$build/fuzz-bin/velor_fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" $seeds \
        2>"$build/fuzz-$t.log"; then
        echo "   finding: see $build/fuzz-$t.log and $findings/"
        status=1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/fuzz-$t.log" | sed 's/^/   /' || true
done
exit $status
