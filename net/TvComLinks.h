#pragma once

#include "net/NetEngineRole.h"
#include "net/NetHostService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CTvCom;

// Adds a match's results to the vs-human records; false when not saved.
using NetResultRecorder = std::function<bool(const NetPersonalResult&)>;

// The session as the engine's network role sees it: the group's seats and
// characters, and packets through the session's library.
class CTvComRoleSession : public INetRoleSession
{
public:
    // recorder adds results to the vs-human records the lobby host keeps.
    CTvComRoleSession(CTvCom& com, NetResultRecorder recorder) : m_Com(com), m_Recorder(std::move(recorder))
    {
    }

    uint32_t GetOwnId() override;
    uint32_t GetMasterId() override;
    uint32_t GetGroupId() override;
    uint32_t GetHostId() override;
    bool IsHostSession() override;
    bool HostRuleUse() override;
    bool GetSeat(int j, uint32_t& id, bool& human) override;
    bool GetPlayerChara(uint32_t id, CPdatDoc& chara) override;
    bool IsProxyPlayer(uint32_t id) override;
    std::vector<uint32_t> GetWatchers() override;
    std::optional<uint32_t> GetWatchedPlayer() override;
    uint32_t GetNoCommunicationMs() override;
    bool SendPacket(uint32_t to, std::span<const uint8_t> packet) override;
    bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) override;
    bool AddVsHumanRecord(const NetPersonalResult& result) override
    {
        return m_Recorder && m_Recorder(result);
    }
    void Log(int level, const std::string& line) override;

    // The window's faces: the one it shows for a slot, and showing a slot's
    // face as the player's machine sent it. Without them no face travels.
    using FaceSource = std::function<bool(int slot, std::vector<uint8_t>& picture)>;
    using FaceSink = std::function<void(int slot, std::span<const uint8_t> picture)>;
    void SetFaces(FaceSource source, FaceSink sink)
    {
        m_FaceSource = std::move(source);
        m_FaceSink = std::move(sink);
    }
    bool GetFacePicture(int slot, std::vector<uint8_t>& picture) override
    {
        return m_FaceSource && m_FaceSource(slot, picture);
    }
    void ShowFacePicture(int slot, std::span<const uint8_t> picture) override
    {
        if (m_FaceSink)
            m_FaceSink(slot, picture);
    }

private:
    CTvCom& m_Com;
    NetResultRecorder m_Recorder;
    FaceSource m_FaceSource;
    FaceSink m_FaceSink;
};

// The session as the lobby host's data service sees it.
class CTvComHostServiceLink : public INetHostServiceLink
{
public:
    CTvComHostServiceLink(CTvCom& com, NetResultRecorder recorder)
        : m_Com(com), m_Recorder(std::move(recorder))
    {
    }

    bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) override;
    bool SendHostPacket(uint32_t to, int code, std::span<const uint8_t> payload) override;
    uint32_t GroupOfPlayer(uint32_t player) override;
    // The group's first member: the player who formed it.
    uint32_t MasterOfGroup(uint32_t group) override;
    std::vector<std::string> GroupNames(uint32_t group) override;
    bool AddVsHumanRecord(const NetPersonalResult& result) override;
    void Log(int level, const std::string& line) override;

private:
    std::vector<uint32_t> Members(uint32_t group);

    CTvCom& m_Com;
    NetResultRecorder m_Recorder;
};
