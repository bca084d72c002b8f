#include "net/NetFaceSends.h"

#include "platform/Clock.h"

#include <algorithm>

void CNetFaceSends::Clear()
{
    m_Jobs.clear();
    m_Asked.clear();
    m_Delivered.clear();
}

bool CNetFaceSends::Add(uint32_t to, unsigned faces)
{
    unsigned& asked = m_Asked[to];
    faces &= kAllSlots & ~asked;
    if (faces == 0)
        return false;
    asked |= faces;
    m_Jobs.push_back({to, faces, platform::TimeGetTime(), -1});
    return true;
}

void CNetFaceSends::Drop(uint32_t to)
{
    // The first job's face is left half sent: the next job starts its own.
    std::erase_if(m_Jobs, [to](const CJob& job) { return job.to == to; });
    // One that comes back starts a table of its own: it is sent every face
    // again.
    m_Asked.erase(to);
    m_Delivered.erase(to);
}

bool CNetFaceSends::Step()
{
    while (!m_Jobs.empty())
    {
        CJob& job = m_Jobs.front();
        if (job.faces == 0)
        {
            m_Jobs.pop_front();
            continue;
        }
        if (job.current < 0)
        {
            const bool late = platform::TimeGetTime() - job.since >= kWaitMs;
            int slot = 0;
            while (slot < kFaceSlots &&
                   ((job.faces & (1u << slot)) == 0 || !(late || m_host.IsFaceSettled(slot))))
                ++slot;
            if (slot == kFaceSlots)
                return false;
            std::vector<uint8_t> picture;
            if (!m_host.GetFace(slot, picture))
            {
                // No face to show: a lone completing chunk says so, and the
                // receiver waits for it no more.
                NetFaceChunk none;
                none.slot = slot;
                if (!m_host.SendFaceData(job.to, PackFaceChunk(none)))
                {
                    if (platform::TimeGetTime() - job.since >= kGiveUpMs)
                        m_Jobs.pop_front();
                    return false;
                }
                job.faces &= ~(1u << slot);
                return true;
            }
            m_Buffer.Prepare(picture);
            job.current = slot;
        }
        bool complete = false;
        const NetFaceChunk chunk = m_Buffer.NextChunk(job.current, complete);
        if (!m_host.SendFaceData(job.to, PackFaceChunk(chunk)))
        {
            // A face with a hole would not decode: the chunk goes again,
            // unless the library has refused the job's sends for so long
            // that its receiver is taken for gone: it holds the others up.
            m_Buffer.Rewind(chunk);
            if (platform::TimeGetTime() - job.since >= kGiveUpMs)
                m_Jobs.pop_front();
            return false;
        }
        if (complete)
        {
            const unsigned bit = 1u << job.current;
            job.faces &= ~bit;
            job.current = -1;
            m_Delivered[job.to] |= bit;
        }
        return true;
    }
    return false;
}

bool CNetFaceSends::IsPending(uint32_t to) const
{
    return std::any_of(m_Jobs.begin(), m_Jobs.end(),
                       [to](const CJob& job) { return job.to == to && job.faces; });
}

bool CNetFaceSends::IsPending(uint32_t to, int slot) const
{
    const unsigned bit = 1u << (slot & 3);
    return std::any_of(m_Jobs.begin(), m_Jobs.end(),
                       [to, bit](const CJob& job) { return job.to == to && (job.faces & bit); });
}

unsigned CNetFaceSends::Delivered(uint32_t to) const
{
    const auto it = m_Delivered.find(to);
    return it == m_Delivered.end() ? 0 : it->second;
}

void CNetFaceSends::FaceChanged(int slot)
{
    for (auto& delivered : m_Delivered)
        delivered.second &= ~(1u << (slot & 3));
}
