# Sourced by the program tests: a scratch folder in $work, removed at the
# end; fail, which counts a failed check; and finish, the verdict.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

finish() {  # the test's name
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "$1 passed"
}
