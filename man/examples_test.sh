#!/usr/bin/env bash
# Runs the example commands of the README and of the installed manual pages
# as a user would type them, on a copy of the tree (the build commands build
# it afresh): every command of the README's indented blocks (a trailing
# "# or: COMMAND" gives a second one) and every command of the pages'
# .nf/.fi blocks and of their bold lines that pipe or redirect one of the
# programs. Source lines (MENU1 ..., PATH1 ...) are converted; synopses
# and comments are passed over; a command that needs sudo or a terminal is
# passed over with its reason, and so is one whose tool is not installed.
# A command the test does not know fails it: each has its place below.
# Run from the project root: bash man/examples_test.sh CONVERT SETUP
set -euo pipefail
root=$(pwd)
convert=$(realpath "$1")
source "$root/testing/program_harness.sh"

tree="$work/tree"     # the copy of the tree: demo.sh, the build, the install
bbs="$work/bbs"       # a BBS kept in git: the README's roads
plain="$work/plain"   # the programs under the plain names of the README's roads
shown="$work/shown"   # an empty folder: the manual pages' examples
export HOME="$work/home"
# The programs' messages as their own bytes (runProgramIn reads them as CP932).
export LC_ALL=C
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$tree" "$bbs" "$plain" "$shown" "$HOME"
tar -C "$root" --exclude='./build*' --exclude=./scratch --exclude=./.git -cf - . | tar -C "$tree" -xf -
ran=0
skipped=0

skip() {  # where command reason
    echo "skipped $1: $2 ($3)"
    skipped=$((skipped + 1))
}

# Runs the command in the folder through bash, as typed; a pipe fails when
# any part does.
runIn() {  # folder where command
    local status=0
    (cd "$1" && bash -c "set -o pipefail; $3") > "$work/log" 2>&1 < /dev/null || status=$?
    ran=$((ran + 1))
    echo "ran $2: $3"
    if [ "$status" -ne 0 ]; then
        fail "$2: $3 ended with $status"
        tail -n 20 "$work/log"
    fi
    return "$status"
}

# The sample BBS, converted and committed, for the roads of the README.
prepareBbs() {
    [ -d "$bbs/.git" ] && return
    for program in convert setup decompile check; do
        [ -x "$tree/build/$program" ] || fail "build/$program is not there for the README's roads"
        ln -sf "$tree/build/$program" "$plain/$program"
    done
    cp "$tree/examples/"*.TXT "$bbs/"
    (cd "$bbs" && "$plain/convert" > /dev/null && git init -q && git add . &&
        git -c user.name=test -c user.email=test@example.com commit -qm sample) || fail "the sample BBS for the roads"
    cp "$bbs/ORBIT.CNF" "$work/sample.cnf"
}

runExample() {  # where command
    local where=$1 command=$2
    case "$command" in
        ./test.sh) skip "$where" "$command" "it runs this test" ;;
        sudo\ *) skip "$where" "$command" "it needs sudo" ;;
        setup) skip "$where" "$command" "it needs a terminal to edit on" ;;
        *"| dot "*) command -v dot > /dev/null || { skip "$where" "$command" "Graphviz's dot is not installed"; return; } ;;&
        ./demo.sh)
            runIn "$tree" "$where" "$command" || return 0
            for program in convert setup decompile check; do
                [ -x "$tree/build/$program" ] || fail "$where: ./demo.sh did not build build/$program"
            done
            [ -f "$tree/scratch/ORBIT.CNF" ] || fail "$where: ./demo.sh left no scratch/ORBIT.CNF"
            ;;
        "cmake -S . -B build"* | "cmake --build build"*) runIn "$tree" "$where" "$command" ;;
        "cmake --install build --prefix ~/.local")
            runIn "$tree" "$where" "$command" || return 0
            grep -q "$HOME/.local/share/doc/orbit/" "$HOME/.local/share/man/man1/orbit-convert.1" ||
                fail "$where: the installed orbit-convert(1) does not name $HOME/.local/share/doc/orbit/"
            ;;
        decompile* | "git diff" | convert* | check*)
            prepareBbs
            PATH="$plain:$PATH" runIn "$bbs" "$where" "$command" || return 0
            if [ "$command" = convert ]; then
                cmp -s "$bbs/ORBIT.CNF" "$work/sample.cnf" || fail "$where: convert did not give the same ORBIT.CNF again"
            fi
            ;;
        orbit-* | "LC_ALL=C orbit-"* | "cp $HOME/.local/share/doc/orbit/"*)
            PATH="$HOME/.local/bin:$PATH" runIn "$shown" "$where" "$command"
            ;;
        *) fail "$where: an example command that this test does not know: $command" ;;
    esac
}

# Source lines of one block, converted with the sample's other sources.
convertSourceLines() {  # where file lines
    local folder="$work/source-lines"
    rm -rf "$folder" && mkdir "$folder"
    cp "$root/examples/"*.TXT "$folder/"
    printf '%s\n' "$3" > "$folder/$2"
    runProgramIn "$convert" "$folder"
    echo "converted $1: the lines of $2"
    expectStatus "$folder" 0 "the source lines at $1 ($(cat "$folder/out" | tail -n 2 | tr '\n' ' '))"
}

# Lines of the README's indented blocks, with their line numbers.
readmeLines() {
    grep -n '^    [^ ]' "$root/README.md" | sed 's/^\([0-9]*\):    /\1 /'
}

sources=""
sourceFile=""
sourceAt=""
flushSources() {
    [ -n "$sources" ] && convertSourceLines "$sourceAt" "$sourceFile" "$sources"
    sources=""
}
while read -r number line; do
    where="README.md:$number"
    case "$line" in
        \#*) flushSources; continue ;;
        MENU[0-9]* | PATH[0-9]* | BBS[0-9]* | MODEM[0-9]* | LINE[0-9]* | MAIL\ * | DATA\ * | SIGN\ * | WORK\ *)
            case "$line" in MENU*) file=MENU.TXT ;; PATH* | BBS*) file=BBS.TXT ;; *) file=HOST.TXT ;; esac
            [ -n "$sources" ] && [ "$file" != "$sourceFile" ] && flushSources
            [ -z "$sources" ] && sourceAt=$where
            sourceFile=$file
            sources+="$line"$'\n'
            continue
            ;;
    esac
    flushSources
    alternative=""
    if [[ $line == *"# or: "* ]]; then alternative=${line#*# or: }; fi
    command=$(printf '%s' "${line%%#*}" | sed 's/[[:space:]]*$//')
    case "$command" in
        *"[-"*) continue ;;  # a synopsis
    esac
    runExample "$where" "$command" || true
    if [ -n "$alternative" ]; then runExample "$where" "$alternative" || true; fi
done < <(readmeLines)
flushSources

# The manual pages as installed by the README's command above, run in a
# folder that holds the installed sample, converted.
pages="$HOME/.local/share/man/man1"
[ -f "$pages/orbit-convert.1" ] || fail "the README's installation left no manual pages in $pages"
cp "$HOME/.local/share/doc/orbit/examples/"*.TXT "$shown/" 2> /dev/null || fail "no installed sample"
(cd "$shown" && "$HOME/.local/bin/orbit-convert" > /dev/null) || fail "the installed sample does not convert"
for program in convert setup decompile check; do
    page="$pages/orbit-$program.1"
    [ -f "$page" ] || { fail "no installed manual page orbit-$program.1"; continue; }
    # Example lines: those between .nf and .fi, and bold lines that pipe or
    # redirect one of the programs; groff's escapes undone.
    awk '/^\.nf/ { block = 1; next } /^\.fi/ { block = 0; next }
         block { print NR " " $0; next }
         /^\.B .*orbit-.*[|>]/ { sub(/^\.B /, ""); print NR " " $0 }' "$page" |
        sed 's/\\-/-/g' > "$work/page-lines"
    while read -r number command; do
        runExample "$(basename "$page"):$number" "$command" || true
    done < "$work/page-lines"
done

echo "example commands: $ran run, $skipped passed over"
[ "$ran" -gt 0 ] || fail "no example command was run"
finish "examples test"
