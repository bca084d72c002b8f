// Writes the suit table: every count vector of a number suit with at most kSuitTableTiles
// tiles, read in all its ways by the direct analysis, as C++ source. Distinct reading sets are
// stored once. The data are written as string literals, which compile far faster than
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
    std::vector<std::vector<SuitReading>> readings(patterns.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&]
    {
        constexpr std::size_t kChunk = 1024;
        for (std::size_t begin = next.fetch_add(kChunk); begin < patterns.size();
             begin = next.fetch_add(kChunk))
            for (std::size_t i = begin; i < std::min(begin + kChunk, patterns.size()); ++i)
                CTehaiEval::ListSuitReadings(patterns[i], readings[i]);
    };
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    std::map<std::vector<SuitReading>, uint32_t> setIndex;
    std::vector<uint8_t> patternSet;
    std::vector<uint8_t> setStart;
    std::vector<uint8_t> readingBytes;
    uint32_t total = 0;
    patternSet.reserve(2 * patterns.size());
    for (const std::vector<SuitReading>& set : readings)
    {
        const auto [it, added] = setIndex.emplace(set, static_cast<uint32_t>(setIndex.size()));
        if (added)
        {
            AppendLittleEndian(setStart, total, 4);
            for (const SuitReading& r : set)
            {
                // The head count is stored one up, so that -1 (no pair) fits a byte.
                for (const int v : {int{r.mentsu}, int{r.koutsu}, int{r.toitsu}, int{r.free}, r.withHead + 1})
                    readingBytes.push_back(static_cast<uint8_t>(v));
                ++total;
            }
        }
        AppendLittleEndian(patternSet, it->second, 2);
    }
    AppendLittleEndian(setStart, total, 4);
    if (setIndex.size() > 65535)
    {
        std::fprintf(stderr, "tv_make_suit_table: %zu reading sets do not fit 16 bits\n", setIndex.size());
        return 1;
    }

    std::string out;
    out.reserve(16u << 20);
    out.append("// Written by tv_make_suit_table at build time; do not edit.\n"
               "#include \"rules/SuitTable.h\"\n\nnamespace\n{\n");
    out.append("constexpr int kSetCount = ");
    out.append(std::to_string(setIndex.size()));
    out.append(";\n// Per pattern: its set, 16 bits little-endian.\n");
    AppendBytes(out, "kPatternSet", patternSet);
    out.append("// Per set and one more: its first reading, 32 bits little-endian.\n");
    AppendBytes(out, "kSetStart", setStart);
    out.append("// Per reading: mentsu, koutsu, toitsu, free, withHead + 1.\n");
    AppendBytes(out, "kReadingBytes", readingBytes);
    out.append("constexpr int kReadingCount = ");
    out.append(std::to_string(total));
    out.append(";\n\n"
               "uint32_t Read(const char* p, int bytes)\n{\n"
               "    uint32_t v = 0;\n"
               "    for (int i = bytes - 1; i >= 0; --i)\n"
               "        v = (v << 8) | static_cast<uint8_t>(p[i]);\n"
               "    return v;\n}\n\n"
               "struct Readings\n{\n"
               "    SuitReading all[kReadingCount];\n"
               "    Readings()\n    {\n"
               "        for (int i = 0; i < kReadingCount; ++i)\n        {\n"
               "            const char* p = kReadingBytes + 5 * i;\n"
               "            all[i] = {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]), "
               "static_cast<uint8_t>(p[2]),\n"
               "                      static_cast<uint8_t>(p[3]), "
               "static_cast<int8_t>(static_cast<uint8_t>(p[4]) - 1)};\n"
               "        }\n    }\n};\n"
               "} // namespace\n\n"
               "std::span<const SuitReading> LookUpSuitReadings(int patternIndex)\n{\n"
               "    static const Readings readings;\n"
               "    if (patternIndex < 0 || patternIndex >= kSuitPatternCount)\n        return {};\n"
               "    const uint32_t set = Read(kPatternSet + 2 * patternIndex, 2);\n"
               "    if (set >= static_cast<uint32_t>(kSetCount))\n        return {};\n"
               "    const uint32_t first = Read(kSetStart + 4 * set, 4);\n"
               "    const uint32_t end = Read(kSetStart + 4 * (set + 1), 4);\n"
               "    return std::span<const SuitReading>(readings.all + first, readings.all + end);\n"
               "}\n");
    if (!Write(argv[1], out))
    {
        std::fprintf(stderr, "tv_make_suit_table: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("tv_make_suit_table: %d patterns, %zu reading sets, %u readings\n", kSuitPatternCount,
                setIndex.size(), total);
    return 0;
}
