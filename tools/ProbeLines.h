#pragma once

#include <string>
#include <string_view>

// Appends the output line for one input line to `out` (without its newline), or returns false
// with `out` as it was and the error message in `error`, naming the field where there is one.
// It must depend on the line alone when it runs on several threads.
using ProbeLineHandler = bool (*)(std::string_view line, std::string& out, std::string& error);

// A message for standard error: the bytes of the input that it quotes may be anything, so all
// but printable ASCII is written as \xNN.
std::string PrintableBytes(std::string_view text);

// The processors this process may run on.
int ProbeCpuCount();

// Answers every line of standard input with `handler` and writes one output line per input
// line to standard output, in input order: the answer, or "error" and a message naming the line
// on standard error. Blocks of lines are answered on up to `threads` threads; what is written,
// and when, is the same for any number of threads. Lines end at a newline (a final line without
// one counts; a carriage return before the newline is dropped); a line longer than any hand is
// an error of its own. Returns the exit status: 0 every line valid, 1 some line invalid, 2 a
// read or write error.
int RunProbeLines(ProbeLineHandler handler, int threads);
