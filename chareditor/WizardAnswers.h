#pragma once

#include <array>

class CPdatDoc;

// What the creation wizard's ten questions make of a new computer character.
namespace charwizard
{
// Pages 0-11 of the wizard; answers[page] is the index of the chosen answer, -1 when not answered.
constexpr int kPageCount = 12;
using Answers = std::array<int, kPageCount>;

// The number of answers of each page (page 11 is the list of user characters).
constexpr std::array<int, kPageCount> kAnswerCounts = {2, 3, 11, 5, 3, 4, 4, 4, 6, 3, 3, 0};

// Writes the answers of pages 1-7 into parameter sets 0, 1 and 4, page 8 into the reading values, page 9
// into condition 1 and set 1, page 10 into condition 4 and set 4. Values no answer names keep what they
// were; an answer outside its page's range writes nothing.
void ApplyAnswers(CPdatDoc& doc, const Answers& answers);
} // namespace charwizard
