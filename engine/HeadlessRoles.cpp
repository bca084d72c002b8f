/*
 * Holds the headless method bodies that do more than return a constant. Profile strings written by
 * the engine or preset by a test land in one map, so either side reads what the other wrote.
 * Messages and questions share one list, in call order.
 */
#include "engine/HeadlessRoles.h"

#include "characters/CharCatalog.h"
#include "rules/YakuData.h"

CHeadlessApp::CHeadlessApp() : m_pYakuData(std::make_unique<CYakuData>()) { m_pYakuData->SetDefaults(); }

// Defined here because unique_ptr needs the full CYakuData type to delete it.
CHeadlessApp::~CHeadlessApp() = default;

void CHeadlessApp::SetProfile(const std::string& section, const std::string& key, const std::string& value)
{
    m_Profile[{section, key}] = value;
}

std::string CHeadlessApp::GetProfileString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue)
{
    // Uses find rather than the index operator, so asking for an absent key adds no empty entry.
    const auto it = m_Profile.find({section, key});
    return it == m_Profile.end() ? defaultValue : it->second;
}

void CHeadlessApp::WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& value)
{
    SetProfile(section, key, value);
}

// The leading :: picks the global function; without it the method would call itself forever.
CCharCatalog& CHeadlessApp::GetCharCatalog() { return m_pCatalog ? *m_pCatalog : ::GetCharCatalog(); }

CYakuData& CHeadlessApp::GetAppYakuData() { return *m_pYakuData; }

void CHeadlessApp::ShowMessage(int id, const std::string& text, EngineMessageIcon)
{
    m_Messages.push_back({id, text, false});
}

bool CHeadlessApp::AskYesNo(int id, const std::string& text)
{
    m_Messages.push_back({id, text, true});
    return m_bAnswer;
}

bool CHeadlessApp::SaveGameFile(const std::string& path)
{
    // Calling an empty std::function throws, so an unset one reports a failed save instead.
    return m_SaveGameFile ? m_SaveGameFile(path) : false;
}

void CHeadlessScreen::Redraw(uint32_t layerFlags, EngineRect&) { m_Redraws.push_back(layerFlags); }

bool CHeadlessDialogs::AddYakumanRecords(const std::vector<YakumanRecordEntry>& entries)
{
    m_Yakuman.insert(m_Yakuman.end(), entries.begin(), entries.end());
    return true;
}
