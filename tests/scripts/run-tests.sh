#!/usr/bin/env bash
# scripts/run-tests on a made-up project whose tests print what a test
# program prints: it repeats a test only when its one failure is the known
# leak report with every case passed, fails the run on any other failure
# (even one that would pass when run again), and names what it repeated.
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
leak() {
    local bytes=${1:-152} frame1=${2:-'QThread::QThread(QObject*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x10e4f0)'}
    printf '\n=================================================================\n'
    printf '==4242==ERROR: LeakSanitizer: detected memory leaks\n\n'
    printf 'Direct leak of %s byte(s) in 1 object(s) allocated from:\n' "$bytes"
    printf '    #0 0x7f00 in operator new(unsigned long) asan_new_delete.cpp:95\n'
    printf '    #1 0x7f01 in %s\n' "$frame1"
    printf '    #2 0x7f02 in QThreadPoolPrivate::startThread(QRunnable*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x113a5c)\n'
    printf '    #3 0x7f03 in QThreadPool::start(QRunnable*, int) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x114b27)\n'
    printf '    #4 0x7f04 in QRasterPaintEngine::stroke(QVectorPath const&, QPen const&) (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x3a1b2c)\n\n'
    printf 'SUMMARY: AddressSanitizer: %s byte(s) leaked in 1 allocation(s).\n' "$bytes"
}
first=1
[ "$(wc -l <"$runs")" -gt 1 ] && first=0
case $kind in
pass) passed; exit 0 ;;
known) if [ $first = 1 ]; then passed; leak; exit 23; fi ;;
known-always) passed; leak; exit 23 ;;
known-and-failed) if [ $first = 1 ]; then failed; leak; exit 23; fi ;;
other-once) if [ $first = 1 ]; then failed; exit 1; fi ;;
timeout-once) if [ $first = 1 ]; then exec sleep 10; fi ;;
other-leak-size) if [ $first = 1 ]; then passed; leak 160; exit 23; fi ;;
our-leak) if [ $first = 1 ]; then passed; leak 152 'CPdatDoc::Load() tilvar/characters/PdatDoc.cpp:88'; exit 23; fi ;;
known-and-ubsan) if [ $first = 1 ]; then passed; echo 'rules/Tehai.cpp:12:3: runtime error: signed integer overflow'; leak; exit 23; fi ;;
esac
passed
FAKE
{
    echo 'cmake_minimum_required(VERSION 3.20)'
    echo 'project(fake NONE)'
    echo 'enable_testing()'
    for kind in pass known known-always known-and-failed other-once timeout-once other-leak-size our-leak \
        known-and-ubsan; do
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

# Each row a failure other than the known report alone, all in one run: the
# run fails with each of them named, and none is run again, though each would
# pass; the known report beside them is not repeated either.
others=(other-once timeout-once known-and-failed other-leak-size our-leak known-and-ubsan)
run 1 "^Fake\\.($(
    IFS='|'
    echo "${others[*]}"
)|pass|known)\$"
for kind in "${others[@]}"; do
    [ "$(runs "$kind")" = 1 ] || fail "$kind was run again"
    grep -A8 'not repeated' "$work/log" | grep -q "^  Fake\.$kind\$" || fail "$kind is not named as failed"
done
[ "$(runs known)" = 1 ] || fail "with other tests failing, the known report was still repeated"

run 0 '^Fake\.pass$'
grep -q 'No test was repeated' "$work/log" || fail "a clean run does not say that nothing was repeated"

run 0 '^Fake\.(pass|known)$'
[ "$(runs known)" = 2 ] || fail "the test with the known leak report was not run once more"
[ "$(runs pass)" = 1 ] || fail "a passed test was run again"
grep -A2 "Repeated once" "$work/log" | grep -q 'Fake.known: passed on the repeat' ||
    fail "the repeated test is not named at the end"

run 1 '^Fake\.known-always$'
grep -q 'Fake.known-always: failed again' "$work/log" || fail "a repeat that fails again is not named"
echo "scripts/run-tests repeats only the known leak report, names it, and fails on every other failure"
