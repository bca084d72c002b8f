#pragma once

#include "net/NetEngineRole.h"
#include "net/NetHostService.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CTvCom;

// The session as the engine's network role sees it: the group's seats and
// characters, and packets through the session's library.
class CTvComRoleSession : public INetRoleSession
{
public:
    // recordPath: the vs-human record file the lobby host keeps.
    CTvComRoleSession(CTvCom& com, std::string recordPath) : m_Com(com), m_RecordPath(std::move(recordPath)) {}

    uint32_t GetOwnId() override;
    uint32_t GetMasterId() override;
    uint32_t GetGroupId() override;
    uint32_t GetHostId() override;
    bool IsHostSession() override;
    bool HostRuleUse() override;
    bool GetSeat(int j, uint32_t& id, bool& human) override;
    bool GetPlayerChara(uint32_t id, CPdatDoc& chara) override;
    bool SendPacket(uint32_t to, std::span<const uint8_t> packet) override;
    bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) override;
    std::string VsHumanRecordPath() override { return m_RecordPath; }
    void Log(int level, const std::string& line) override;

private:
    CTvCom& m_Com;
    std::string m_RecordPath;
};

// The session as the lobby host's data service sees it.
class CTvComHostServiceLink : public INetHostServiceLink
{
public:
    CTvComHostServiceLink(CTvCom& com, std::string recordPath) : m_Com(com), m_RecordPath(std::move(recordPath)) {}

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
    std::string m_RecordPath;
};
