#!/bin/sh
# Runs one browser-build test binary under node and passes only when it exits 0
# AND printed doctest's summary line: a binary whose output went missing (stdout
# lost under node's file system, an early exit) must not count as passed.
#   sh RunWebTest.sh <node> <test.js> [args...]
# Any other exit status (77: skipped) is handed on unchanged.
out=$("$@" 2>&1)
rc=$?
printf '%s\n' "$out"
if [ "$rc" -ne 0 ]; then
    exit "$rc"
fi
if ! printf '%s\n' "$out" | grep -q '\[doctest\].*Status:.*SUCCESS'; then
    echo "RunWebTest: $2 exited 0 but printed no doctest summary line" >&2
    exit 1
fi
exit 0
