// Writes the built-in local rules: for each source in data/localrules, a rule
// file (System/NAME.KRF) from the rule record's own fields, a yaku file
// (UserData/NAME.KYD) from the built-in yaku with the source's changes, and
// the descriptor (System/NAME.LRF) that names both, in Shift-JIS.
//
//   tvlocalrules DATA_FOLDER SOURCE...
//
// A source is UTF-8 "Key = value" lines ("#" starts a comment line):
// Name and Comment for the descriptor, any of the rule record's field names
// (the defaults stand for the fields a source leaves out), YakuOff (built-in
// yaku by name, separated by commas), UraDora and KanUraDora (0 or 1) and
// AkaPai (the red fives in the compact notation, "5m5p5s"). An unknown key,
// a bad number or an unknown yaku stops the build with the line named.

#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "records/RuleRecord.h"
#include "rules/PaiNotation.h"
#include "rules/WinScore.h"
#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuData.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> SplitList(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size())
    {
        const std::size_t comma = s.find(',', start);
        const std::string item = Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!item.empty())
            out.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

int ToInt(const std::string& text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("not a number: " + text);
    return value;
}

// The slot of a built-in yaku of that name.
uint8_t FindYaku(const CYakuData& yaku, const std::string& name)
{
    for (int slot = 0; slot < kBuiltinYakuCount; ++slot)
        if (const CYaku* y = yaku.GetYaku(slot); y != nullptr && y->m_strName == name)
            return static_cast<uint8_t>(slot);
    throw std::runtime_error("no built-in yaku named " + name);
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::string error;
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (!platform::ReplaceFileContents(path, data, &error))
        throw std::runtime_error(path.string() + ": " + error);
}

void WriteLocalRule(const fs::path& dataDir, const fs::path& source)
{
    const std::string base = source.stem().string();
    std::map<std::string, std::string> values;
    std::ifstream in(source);
    if (!in)
        throw std::runtime_error("cannot read the source");
    int lineNo = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            throw std::runtime_error("line " + std::to_string(lineNo) + ": no \"=\"");
        values[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }

    RuleRecord rule;
    InitRuleDefaults(rule);
    CYakuData yaku;
    yaku.SetDefaults();
    auto* dora = dynamic_cast<CYakuD*>(yaku.GetYaku(kYakuDora));
    if (dora == nullptr)
        throw std::runtime_error("the built-in yaku have no dora");
    std::string name;
    std::string comment;
    for (const auto& [key, value] : values)
    {
        if (key == "Name")
            name = value;
        else if (key == "Comment")
            comment = value;
        else if (key == "YakuOff")
        {
            for (const std::string& off : SplitList(value))
                yaku.GetTable().EnableYaku(FindYaku(yaku, off), false);
        }
        else if (key == "UraDora")
            dora->m_bUraDora = ToInt(value) != 0;
        else if (key == "KanUraDora")
            dora->m_bKanUraDora = ToInt(value) != 0;
        else if (key == "AkaPai")
        {
            const std::optional<CTehai> tiles = ParseTehai(value);
            if (!tiles || tiles->GetCount() > CYakuD::kMaxAkaPai)
                throw std::runtime_error("bad red fives: " + value);
            dora->m_bAkaPai = tiles->GetCount() > 0;
            dora->m_wAkaCount = static_cast<uint16_t>(tiles->GetCount());
            for (int i = 0; i < tiles->GetCount(); ++i)
                dora->m_AkaPai[static_cast<std::size_t>(i)] = CPai(tiles->GetAt(i).GetKind(), false);
        }
        else
        {
            int field = -1;
            for (int i = 0; i < RuleRecord::kFieldCount; ++i)
                if (key == RuleRecord::kFieldNames[static_cast<std::size_t>(i)])
                    field = i;
            if (field < 0)
                throw std::runtime_error("unknown key " + key);
            rule.Field(field) = ToInt(value);
        }
    }
    if (name.empty())
        throw std::runtime_error("no Name");

    const fs::path system = dataDir / "System";
    const fs::path userData = dataDir / "UserData";
    fs::create_directories(system);
    fs::create_directories(userData);
    std::string error;
    if (!WriteRuleFileAt(system / (base + ".KRF"), rule, &error))
        throw std::runtime_error(error);
    // The yaku file goes through the program's own writer and reader, so a
    // set that the reader would refuse stops the build here.
    const fs::path yakuPath = userData / (base + ".KYD");
    CYakuData check;
    if (!yaku.Save(yakuPath, true) || !check.Load(yakuPath, true))
        throw std::runtime_error(yakuPath.string() + ": " + yaku.GetLastError() + check.GetLastError());
    const std::optional<std::string> descriptor =
        platform::Cp932FromUtf8(name + "\r\n" + base + "\r\n" + base + "\r\n" + comment + "\r\n");
    if (!descriptor)
        throw std::runtime_error("the name or comment has a character Shift-JIS lacks");
    WriteBytes(system / (base + ".LRF"), *descriptor);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: tvlocalrules DATA_FOLDER SOURCE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i)
    {
        try
        {
            WriteLocalRule(argv[1], argv[i]);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
            return 1;
        }
    }
    return 0;
}
