#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

// One local rule: a named pair of a rule set and a yaku set, described by a
// small Shift-JIS text file (*.LRF) in the System folder. Its first four
// lines are the name, the rule set's base name (a *.KRF of the System
// folder), the yaku set's base name (a *.KYD of the UserData folder) and a
// comment; missing lines leave their strings empty. The strings are UTF-8.
class CLocalRuleInfo
{
public:
    static constexpr const char* kExt = ".LRF";

    void Clear() { *this = CLocalRuleInfo(); }

    // Reads the descriptor at the path; false when it cannot be read.
    bool ReadHeader(const std::filesystem::path& path);
    // Fills the four strings from a descriptor's bytes.
    void ParseHeader(std::span<const uint8_t> bytes);
    // Whether the rule-set and yaku-set names are plain names that stay in
    // their folders once the extension is added (empty ones are allowed: the
    // game then reports the file it cannot read).
    bool HasPlainNames() const;

    bool operator==(const CLocalRuleInfo&) const = default;

    std::string m_strName;
    std::string m_strRuleName;
    std::string m_strYakuName;
    std::string m_strComment;
};

// The readable descriptors of the folder with plain names, in file-name order.
// False when the folder exists but cannot be searched; a missing folder gives
// an empty list.
bool LoadLocalRules(const std::filesystem::path& systemDir, std::vector<CLocalRuleInfo>& rules);

// The first descriptor of that exact name; -1 none.
int FindLocalRule(const std::vector<CLocalRuleInfo>& rules, const std::string& name);

// The automatic choice of a local rule: the one named current (exact name),
// or with no current name a random one (random() modulo the count). -1 when
// there is none to choose.
int AutoSelectLocalRule(const std::vector<CLocalRuleInfo>& rules, const std::string& current,
                        const std::function<int()>& random);
