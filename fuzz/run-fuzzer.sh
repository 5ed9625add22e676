#!/bin/sh
# Runs the fuzzer when it was built (it needs clang with libFuzzer); otherwise the test is
# reported as skipped.
[ -x "$1" ] || { echo "no fuzzer built (clang with libFuzzer missing)"; exit 77; }
exec "$@"
