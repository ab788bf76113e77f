# Sourced by the program tests: a scratch folder in $work, removed at the
# end; fail, which counts a failed check; runProgramIn and expectStatus,
# which run a program in a folder and check how it ended; sampleSources and
# waitFor; and finish, the verdict.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sampleFolder=$(cd "$(dirname "${BASH_SOURCE[0]}")/../examples" && pwd)
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs program $1 with the remaining arguments in folder $2; leaves there
# its standard output and error, read from CP932 into UTF-8, in out and err,
# and its exit status in status.
runProgramIn() {
    local program=$1 folder=$2 status=0
    shift 2
    (cd "$folder" && "$program" "$@" > out.cp932 2> err.cp932) || status=$?
    echo "$status" > "$folder/status"
    iconv -f CP932 -t UTF-8 "$folder/out.cp932" > "$folder/out"
    iconv -f CP932 -t UTF-8 "$folder/err.cp932" > "$folder/err"
    rm "$folder/out.cp932" "$folder/err.cp932"
}

expectStatus() {  # folder status what
    [ "$(cat "$1/status")" = "$2" ] || fail "$3: exit status $(cat "$1/status"), want $2 ($(cat "$1/err"))"
}

# Copies the sample BBS's three sources into folder $1, made when missing.
sampleSources() {
    mkdir -p "$1"
    cp "$sampleFolder"/HOST.TXT "$sampleFolder"/MENU.TXT "$sampleFolder"/BBS.TXT "$1/"
}

# Waits up to 5 s for condition $1 (a shell text), looking every 50 ms.
waitFor() {
    for _ in $(seq 100); do
        eval "$1" && return 0
        sleep 0.05
    done
    return 1
}

finish() {  # the test's name
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "$1 passed"
}
