#include "net/NetChatLog.h"

#include "net/NetTexts.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

bool CNetChatLog::Open(const std::string& path, bool on)
{
    m_bOn = false;
    m_Lines.clear();
    m_nTotal = 0;
    m_nCause = 0;
    if (!on)
        return true;
    m_Path = path;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
    {
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            m_nCause = nettext::FileErrorCauseOfErrno(errno ? errno : EACCES);
            return false;
        }
        std::string line;
        while (std::getline(in, line))
        {
            m_nTotal += line.size() + 1;
            m_Lines.push_back(std::move(line));
        }
        if (in.bad())
        {
            m_nCause = nettext::kCauseHardIO;
            return false;
        }
    }
    else
    {
        errno = 0;
        std::ofstream create(path, std::ios::binary);
        if (!create)
        {
            m_nCause = nettext::FileErrorCauseOfErrno(errno ? errno : EACCES);
            return false;
        }
    }
    m_bOn = true;
    return true;
}

void CNetChatLog::Close()
{
    m_bOn = false;
    m_Lines.clear();
    m_nTotal = 0;
}

bool CNetChatLog::Rewrite()
{
    const std::string temp = m_Path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : m_Lines)
            out << line << '\n';
        out.flush();
        if (!out)
        {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, m_Path, ec);
    return !ec;
}

bool CNetChatLog::Append(const std::string& name, const std::string& text)
{
    if (!m_bOn)
        return true;
    const std::string line = name + ">>" + text;
    bool ok = true;
    if (line.size() + m_nTotal < kLimit)
    {
        m_Lines.push_back(line);
        m_nTotal += line.size() + 1;
        std::ofstream out(m_Path, std::ios::binary | std::ios::app);
        out << line << '\n';
        out.flush();
        ok = static_cast<bool>(out);
    }
    else
    {
        while (!m_Lines.empty() && line.size() + m_nTotal >= kLimit)
        {
            m_nTotal -= m_Lines.front().size() + 1;
            m_Lines.pop_front();
        }
        m_Lines.push_back(line);
        m_nTotal += line.size() + 1;
        ok = Rewrite();
    }
    if (!ok)
        Close();
    return ok;
}
