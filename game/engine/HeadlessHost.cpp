/*
 * Serves the engine's host calls from memory, without a screen: settings live in a map keyed by
 * section and key, while messages, redraw flags and yakuman records pile up in lists in call
 * order. Questions are answered at once from m_bAnswer.
 */
#include "game/engine/HeadlessHost.h"

#include "characters/CharCatalog.h"
#include "rules/YakuData.h"

CHeadlessHost::CHeadlessHost() : m_pYakuData(std::make_unique<CYakuData>()) { m_pYakuData->SetDefaults(); }

// Defined where CYakuData is complete, which the unique_ptr needs to delete it.
CHeadlessHost::~CHeadlessHost() = default;

void CHeadlessHost::SetProfile(const std::string& section, const std::string& key, const std::string& value)
{
    m_Profile[{section, key}] = value;
}

std::string CHeadlessHost::GetProfileString(const std::string& section, const std::string& key,
                                            const std::string& defaultValue)
{
    const auto it = m_Profile.find({section, key});
    // A stored empty value still wins over the default.
    return it == m_Profile.end() ? defaultValue : it->second;
}

void CHeadlessHost::WriteProfileString(const std::string& section, const std::string& key,
                                       const std::string& value)
{
    SetProfile(section, key, value);
}

// A catalog set on this host takes precedence over the global one.
CCharCatalog& CHeadlessHost::GetCharCatalog() { return m_pCatalog ? *m_pCatalog : ::GetCharCatalog(); }

CYakuData& CHeadlessHost::GetAppYakuData() { return *m_pYakuData; }

void CHeadlessHost::ShowMessage(int id, const std::string& text, EngineMessageIcon)
{
    m_Messages.push_back({id, text, false});
}

bool CHeadlessHost::AskYesNo(int id, const std::string& text)
{
    m_Messages.push_back({id, text, true});
    return m_bAnswer;
}

bool CHeadlessHost::SaveGameFile(const std::string& path)
{
    // With no save callback set, saving reports failure.
    return m_SaveGameFile ? m_SaveGameFile(path) : false;
}

void CHeadlessHost::Redraw(uint32_t layerFlags, EngineRect&) { m_Redraws.push_back(layerFlags); }

bool CHeadlessHost::AddYakumanRecords(const std::vector<YakumanRecordEntry>& entries)
{
    m_Yakuman.insert(m_Yakuman.end(), entries.begin(), entries.end());
    return true;
}
