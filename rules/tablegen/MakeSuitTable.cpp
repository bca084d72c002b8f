// Writes the suit table: every count vector of a number suit with at most kSuitTableTiles
// tiles, read in all its ways by the direct analysis, and every count vector of the honours,
// summarised for the least-shanten search, as C++ source. Distinct summaries are stored once;
// the long lists that name them are written as string literals, which compile far faster than
// initialiser lists of this length. Usage: tv_make_suit_table OUTPUT.cpp

#include "rules/SuitTable.h"
#include "rules/TehaiEval.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool Write(const std::string& path, const std::string& text)
{
    // Written beside the target and renamed over it, so that a broken run leaves no half file.
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok)
        return false;
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// A byte array as a string literal of hex escapes, 32 bytes a line.
void AppendBytes(std::string& out, const char* name, const std::vector<uint8_t>& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    out.append("const char ");
    out.append(name);
    out.append("[] =");
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 32 == 0)
            out.append(i == 0 ? "\n\"" : "\"\n\"");
        out.append("\\x");
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 15]);
    }
    out.append(bytes.empty() ? " \"\";\n" : "\";\n");
}

// The summary number that names none.
constexpr uint16_t kNoSummary = 0xFFFF;

void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tv_make_suit_table OUTPUT.cpp\n");
        return 2;
    }

    // Every vector in lexicographic order, the first count most significant.
    std::vector<std::array<uint8_t, 9>> patterns;
    patterns.reserve(kSuitPatternCount);
    std::array<uint8_t, 9> c{};
    const auto visit = [&](auto&& self, int pos, int left) -> void
    {
        if (pos == 9)
        {
            patterns.push_back(c);
            return;
        }
        for (int v = 0; v <= std::min(4, left); ++v)
        {
            c[static_cast<std::size_t>(pos)] = static_cast<uint8_t>(v);
            self(self, pos + 1, left - v);
        }
        c[static_cast<std::size_t>(pos)] = 0;
    };
    visit(visit, 0, kSuitTableTiles);
    bool indexAgrees = patterns.size() == kSuitPatternCount;
    for (std::size_t i = 0; indexAgrees && i < patterns.size(); ++i)
        indexAgrees = SuitPatternIndex(patterns[i]) == static_cast<int>(i);
    if (!indexAgrees)
    {
        std::fprintf(stderr, "tv_make_suit_table: the pattern enumeration disagrees with the index\n");
        return 1;
    }

    // The analysis of each pattern is independent: the patterns are shared out among threads.
    std::vector<SuitSummary> summaries(patterns.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&]
    {
        constexpr std::size_t kChunk = 1024;
        for (std::size_t begin = next.fetch_add(kChunk); begin < patterns.size();
             begin = next.fetch_add(kChunk))
            for (std::size_t i = begin; i < std::min(begin + kChunk, patterns.size()); ++i)
                summaries[i] = CTehaiEval::SummariseSuit(patterns[i]);
    };
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    // Distinct summaries are stored once; patterns and honour patterns name theirs.
    std::map<std::vector<int>, uint16_t> summaryIndex;
    std::string summaryText;
    bool full = false;
    const auto idOf = [&](const SuitSummary& summary) -> uint16_t
    {
        std::vector<int> key;
        for (int m = 0; m < SuitSummary::kSets; ++m)
            key.push_back(summary.free[m]);
        for (int m = 0; m < SuitSummary::kSets; ++m)
            key.push_back(summary.withHead[m]);
        for (const int v :
             {int{summary.noPair}, int{summary.onePair}, int{summary.pairsAndTriplets}, int{summary.moreSets},
              int{summary.sets}, int{summary.waitState}, int{summary.toSets}, int{summary.toSetsAndPair}})
            key.push_back(v);
        const auto [it, added] = summaryIndex.emplace(key, static_cast<uint16_t>(summaryIndex.size()));
        if (added)
        {
            full = full || summaryIndex.size() >= kNoSummary;
            summaryText.append("    {{");
            for (std::size_t i = 0; i < key.size(); ++i)
            {
                summaryText.append(std::to_string(key[i]));
                summaryText.append(i == 4 ? "}, {" : i == 9 ? "}, " : i + 1 < key.size() ? ", " : "},\n");
            }
        }
        return it->second;
    };
    std::vector<uint8_t> patternSummary;
    patternSummary.reserve(2 * patterns.size());
    for (const SuitSummary& summary : summaries)
        AppendLittleEndian(patternSummary, idOf(summary), 2);

    // The honours' patterns, each count 0-4 in base 5; those of more than kSuitTableTiles
    // tiles name no summary.
    std::vector<uint8_t> honourSummary;
    honourSummary.reserve(2 * kHonourPatternCount);
    for (int key = 0; key < kHonourPatternCount; ++key)
    {
        std::array<uint8_t, 7> counts{};
        int tiles = 0;
        for (int r = 6, k = key; r >= 0; --r, k /= 5)
        {
            counts[static_cast<std::size_t>(r)] = static_cast<uint8_t>(k % 5);
            tiles += k % 5;
        }
        if (HonourPatternIndex(counts) != (tiles > kSuitTableTiles ? -1 : key))
        {
            std::fprintf(stderr, "tv_make_suit_table: the honour index disagrees with the enumeration\n");
            return 1;
        }
        uint16_t id = kNoSummary;
        if (tiles <= kSuitTableTiles)
        {
            id = idOf(CTehaiEval::SummariseHonours(counts));
        }
        AppendLittleEndian(honourSummary, id, 2);
    }
    if (full)
    {
        std::fprintf(stderr, "tv_make_suit_table: %zu summaries do not fit 16 bits\n", summaryIndex.size());
        return 1;
    }

    std::string out;
    out.reserve(8u << 20);
    out.append("// Written by tv_make_suit_table at build time; do not edit.\n"
               "#include \"rules/SuitTable.h\"\n\nnamespace\n{\n");
    out.append("constexpr int kSummaryCount = ");
    out.append(std::to_string(summaryIndex.size()));
    out.append(
        ";\n// free[5], withHead[5], noPair, onePair, pairsAndTriplets, moreSets, sets, waitState, toSets,\n"
        "// toSetsAndPair\n"
        "const SuitSummary kSummaries[kSummaryCount] = {\n");
    out.append(summaryText);
    out.append("};\n// Per pattern: its summary, 16 bits little-endian.\n");
    AppendBytes(out, "kPatternSummary", patternSummary);
    out.append("// Per honour pattern: its summary, 16 bits little-endian; ");
    out.append(std::to_string(kNoSummary));
    out.append(" none.\n");
    AppendBytes(out, "kHonourSummary", honourSummary);
    out.append("} // namespace\n\n"
               "const SuitTableData kSuitTableData = {kSummaries, kSummaryCount, kPatternSummary, "
               "kHonourSummary};\n");
    if (!Write(argv[1], out))
    {
        std::fprintf(stderr, "tv_make_suit_table: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("tv_make_suit_table: %d patterns, %d honour patterns, %zu summaries\n", kSuitPatternCount,
                kHonourPatternCount, summaryIndex.size());
    return 0;
}
