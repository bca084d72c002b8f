#!/usr/bin/env bash
# scripts/run-tests on a made-up project whose tests print what a test
# program prints: every failure fails the run, even one that would pass when
# run again, no test is run twice, and the failed tests are named.
set -u
runTests="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/project"
fail()
{
    echo "FAIL: $*"
    exit 1
}

# The fake test: fake.sh KIND NAME prints a test program's output of the
# kind asked for on its first run, and a clean pass on every later run.
cat >"$work/project/fake.sh" <<'FAKE'
#!/usr/bin/env bash
kind=$1 runs="$2.runs"
echo run >>"$runs"
passed() { printf '[==========] Running 1 test from 1 test suite.\n[  PASSED  ] 1 test.\n'; }
failed() { printf '[==========] Running 1 test from 1 test suite.\n[  FAILED  ] Fake.Case\n'; }
# A leak report as the leak check prints it under the test command's
# options (fast unwinding: the stack ends in the library that allocated).
leak() {
    printf '\n=================================================================\n'
    printf '==4242==ERROR: LeakSanitizer: detected memory leaks\n\n'
    printf 'Direct leak of 152 byte(s) in 1 object(s) allocated from:\n'
    printf '    #0 0x7f00 in operator new(unsigned long) asan_new_delete.cpp:95\n'
    printf '    #1 0x7f01 %s\n\n' "$1"
    printf 'SUMMARY: AddressSanitizer: 152 byte(s) leaked in 1 allocation(s).\n'
}
first=1
[ "$(wc -l <"$runs")" -gt 1 ] && first=0
case $kind in
pass) passed; exit 0 ;;
failed-once) if [ $first = 1 ]; then failed; exit 1; fi ;;
timeout-once) if [ $first = 1 ]; then exec sleep 10; fi ;;
qt-leak-once) if [ $first = 1 ]; then passed; leak '(/lib/x86_64-linux-gnu/libQt6Core.so.6+0x10e4f0)'; exit 23; fi ;;
our-leak-once) if [ $first = 1 ]; then passed; leak 'in CPdatDoc::Load() tilvar/characters/PdatDoc.cpp:88'; exit 23; fi ;;
ubsan-once) if [ $first = 1 ]; then passed; echo 'rules/Tehai.cpp:12:3: runtime error: signed integer overflow'; exit 1; fi ;;
esac
passed
FAKE
{
    echo 'cmake_minimum_required(VERSION 3.20)'
    echo 'project(fake NONE)'
    echo 'enable_testing()'
    for kind in pass failed-once timeout-once qt-leak-once our-leak-once ubsan-once; do
        echo "add_test(NAME Fake.$kind COMMAND bash \${CMAKE_SOURCE_DIR}/fake.sh $kind \${CMAKE_BINARY_DIR}/$kind)"
    done
    echo 'set_tests_properties(Fake.timeout-once PROPERTIES TIMEOUT 1)'
} >"$work/project/CMakeLists.txt"
cmake -S "$work/project" -B "$work/build" >"$work/configure.log" 2>&1 || fail "the made-up project did not configure"

# run EXPECTED-STATUS REGEX: scripts/run-tests on the tests matching REGEX,
# each starting afresh; its output stays in $work/log.
run()
{
    rm -f "$work"/build/*.runs
    "$runTests" "$work/build" -R "$2" >"$work/log" 2>&1
    local status=$?
    [ "$status" = "$1" ] || { cat "$work/log"; fail "exit $status for '$2', expected $1"; }
}
runs() { [ -f "$work/build/$1.runs" ] && wc -l <"$work/build/$1.runs" || echo 0; }

# Each row a failure that would pass on a second run, Qt's own leak report
# among them: the run fails with each of them named, and none is run again.
others=(failed-once timeout-once qt-leak-once our-leak-once ubsan-once)
run 1 "^Fake\\.($(
    IFS='|'
    echo "${others[*]}"
)|pass)\$"
for kind in "${others[@]}"; do
    [ "$(runs "$kind")" = 1 ] || fail "$kind was run again"
    grep -A8 'no test is run again' "$work/log" | grep -q "^  Fake\.$kind\$" || fail "$kind is not named as failed"
done
[ "$(runs pass)" = 1 ] || fail "a passed test was run again"
grep -A8 'no test is run again' "$work/log" | grep -q 'Fake\.pass' && fail "a passed test is named as failed"

run 0 '^Fake\.pass$'
grep -q 'Every test passed on its one run' "$work/log" || fail "a clean run does not say that every test passed"
echo "scripts/run-tests runs each test once and fails on every failure, naming each"
