#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CYakuData;

// The assistant's advice texts and the beginner parlour's tutorial texts:
// lists of message parts, each a text and a value word (see CCaptionItem),
// read once from the program's resources (resources/advice.txt), and the
// functions that read and format them; they return 0 past a list's end.
// Texts are UTF-8; their line breaks are made for CP932 byte widths.
namespace advicetext
{
constexpr uint32_t kNewLine = 0x80000000u;
constexpr uint32_t kEmphasis = 0x40000000u;
constexpr uint32_t kStyleMask = 0x3FFFFFFFu;
// Styles: plain, one "%s" for a seat name, a suit name or a list of yaku
// names, and from kLinkBase on a link to help topic style - kLinkBase.
constexpr uint32_t kPlain = 1;
constexpr uint32_t kSeat = 2;
constexpr uint32_t kSuit = 3;
constexpr uint32_t kYakuList = 4;
constexpr uint32_t kLinkBase = 5;
constexpr uint32_t Link(int topic) { return static_cast<uint32_t>(topic) + kLinkBase; }
constexpr uint32_t StyleOf(uint32_t value) { return value & kStyleMask; }
constexpr bool IsLink(uint32_t value) { return StyleOf(value) >= kLinkBase; }
constexpr int LinkTopic(uint32_t value) { return static_cast<int>(StyleOf(value) - kLinkBase); }

// The code that stands for no advice; it ends the advice table.
constexpr int kNoAdviceCode = 186;
constexpr int kAdviceCodes = 197;
constexpr int kAssistantLineRows = 10;
constexpr int kTutorialTopics = 34;

// The assistant line rows by decision.
constexpr int kLineTsumo = 0;
constexpr int kLineDiscard = 1;
constexpr int kLineRiichi = 2;
constexpr int kLineOpenRiichi = 3;
constexpr int kLineKan = 4;
constexpr int kLinePon = 5;
constexpr int kLineChi = 6;
constexpr int kLineRon = 7;
constexpr int kLinePass = 8;
constexpr int kLineAbort = 9;

// Every help topic that a text links to, each once, in ascending order.
std::span<const int> LinkedHelpTopics();

// Reads the texts again, from a table text, or from the program's resources
// for null. A table that is missing, damaged or lacks a line row or a
// tutorial topic has every text (each line row, advice code, tutorial title
// and topic) say so instead; the log says it too.
void ReloadAdviceTexts(const std::string* table);
// Empty when the texts were read whole; else the text shown in place of
// every text, which names the table's fault.
const std::string& AdviceTextFault();
} // namespace advicetext

// The k-th part of an assistant line row 0-9; 0 when there is none (text is
// then left as it was).
uint32_t GetAdviceLine(std::string& text, int row, int k);
// The index of a code's entry in the advice table; -1 for the no-advice code
// and for a code the table lacks.
int FindAdviceCode(int code);
// The k-th part of the entry at a table index, formatted: a seat part names
// the seat value 0-3, a suit part the suit value, a yaku-list part the names
// of the listed yaku slots of the yaku data (none without a list). 0 at the
// end of the list or for a bad index, with text emptied.
uint32_t FormatAdvicePart(std::string& text, int index, int k, int seat, int suit,
                          const std::vector<int>* yaku, const CYakuData* data);
// The whole text of an advice code without a yaku list, the parts joined;
// empty for a code the table lacks.
void FormatAdvice(std::string& text, int code, int seat, int suit);
void GetTutorialTitle(std::string& text, int topic);
// The k-th part of a tutorial topic 0-33; 0 at the end, with text emptied.
uint32_t GetTutorialText(std::string& text, int topic, int k);
