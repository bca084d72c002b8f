#include "platform/RegKeyPath.h"

namespace platform
{
CRegKeyPath::~CRegKeyPath()
{
    Close();
}

bool CRegKeyPath::Create(CSettingsStore& root, const std::string& path)
{
    Close();
    // The first level is the text before the first "\" (the whole path when
    // there is none); it is only opened.
    const std::size_t split = path.find('\\');
    const std::string first = path.substr(0, split);
    const auto firstLevels = SplitKeyPath(first);
    const auto levels = SplitKeyPath(path);
    if (first.empty() || !firstLevels || !levels || !root.KeyExists(first))
        return false;
    // Every later level is opened or created in turn.
    std::vector<std::string> reached;
    for (const std::string& level : *levels)
    {
        reached.push_back(level);
        if (reached.size() > 1 && !root.CreateKey(JoinKeyPath(reached)))
            return false;
    }
    m_store = &root;
    m_path = JoinKeyPath(reached);
    return true;
}

bool CRegKeyPath::WriteString(const std::string& name, const std::string& text)
{
    return m_store != nullptr && m_store->WriteString(m_path, name, text);
}

void CRegKeyPath::Close()
{
    m_store = nullptr;
    m_path.clear();
}
} // namespace platform
