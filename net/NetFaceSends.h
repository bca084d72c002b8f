#pragma once

#include "net/NetFaceBuffer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <vector>

// What the face sends need of the machine's network role.
class INetFaceSendsHost
{
public:
    virtual ~INetFaceSendsHost() = default;
    // Whether the slot's face on this machine is the one to send: its own
    // player's and its computers' are; a person's elsewhere once it came, or
    // its machine said it has none.
    virtual bool IsFaceSettled(int slot) = 0;
    // The face this machine shows for the slot; false when it shows none.
    virtual bool GetFace(int slot, std::vector<uint8_t>& picture) = 0;
    // One NMSG_FACEDATA payload to the id (the group's id for the group);
    // false when the library refused it.
    virtual bool SendFaceData(uint32_t to, std::span<const uint8_t> payload) = 0;
};

// The faces a machine sends beside its game rather than in its steps: at the
// start of a match each player's own (the master's computers' too) to the
// group, so that every table has them before it opens; and every face the
// master shows to a spectator as soon as its watching is granted, before the
// master brings its table up to date. One chunk per step, the jobs in the
// order they came; a face of a person that has not come yet is waited for a
// few seconds, then the job sends what the machine shows.
class CNetFaceSends
{
public:
    static constexpr uint32_t kWaitMs = 3000;
    // A job whose sends the library still refuses after so long is dropped.
    static constexpr uint32_t kGiveUpMs = 10000;
    static constexpr int kFaceSlots = 4;
    static constexpr unsigned kAllSlots = 0xF;

    explicit CNetFaceSends(INetFaceSendsHost& host) : m_host(host) {}

    // Forgets every job and what went to whom (a match starts).
    void Clear();
    // Sends the faces of the slots in faces (bits 0-3) to the id. A face
    // goes to an id once a match: false when every one was sent it already.
    bool Add(uint32_t to, unsigned faces);
    // The id left: what it still waits for is dropped, and what it was sent
    // is forgotten.
    void Drop(uint32_t to);
    // One chunk of the first job (or the word that a face is none); false
    // when nothing went out.
    bool Step();
    // Whether faces (or the slot's face) still wait to go to the id.
    bool IsPending(uint32_t to) const;
    bool IsPending(uint32_t to, int slot) const;
    // The slots whose face went whole to the id.
    unsigned Delivered(uint32_t to) const;
    // The slot's face changed here: none counts as delivered any more.
    void FaceChanged(int slot);

private:
    struct CJob
    {
        uint32_t to = 0;
        unsigned faces = 0;
        uint32_t since = 0;
        int current = -1;
    };

    INetFaceSendsHost& m_host;
    std::deque<CJob> m_Jobs;
    // The face the first job is sending.
    CNetFaceBuffer m_Buffer;
    // Per id this match, the slots whose face it was to be sent, and those
    // that went whole.
    std::map<uint32_t, unsigned> m_Asked;
    std::map<uint32_t, unsigned> m_Delivered;
};
