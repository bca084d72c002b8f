/*
 * Answers the engine's network calls for a game on one machine with constants. The class holds no
 * state, so an answer never depends on earlier calls and one object can serve game after game.
 * Checks for completion say done and checks for pending replies say none, so a caller polling them
 * has nothing to wait for.
 */
#pragma once

#include "engine/EngineHost.h"

// The network role of a local game: no session exists, every send
// succeeds and no message arrives. The window program swaps in the
// session's role for a network game and back to this one after it.
class CNoSessionNet : public IEngineNet
{
public:
    bool NetSessionExists() override { return false; }
    bool NetSessionClosing() override { return false; }
    void NetInitUnit() override {}
    bool NetCreateUnit() override { return true; }
    bool NetStartUnit() override { return true; }
    void NetEndUnit() override {}
    // Returns -1 and leaves the players and the seating as the caller passed them.
    int NetSetupPlayers(bool, std::array<CPdatDoc, 4>&, NetSeating&) override { return -1; }
    int NetGetOwnSlot() override { return 0; }
    bool NetGetCharaOfMember(int, CPdatDoc&, int&) override { return false; }
    void NetStoreSlotChara(int) override {}
    void NetHoldTableData(uint32_t) override {}
    bool NetSendTableData() override { return true; }
    void NetTakeClaimReplies(NetClaimReplies&) override {}
    void NetSendClaimCancel() override {}
    // Never cancels a claim; CPlayStepMachine::AreClaimsCancelled asks this only when the game
    // type is a network guest.
    bool NetCheckClaimCancel() override { return false; }
    void NetSendReplySekigime(int) override {}
    void NetSendReplyCurAct(int, int) override {}
    void NetSendReplyNakiAct(int, int) override {}
    void NetSendReplyCheckSave(int) override {}
    bool NetIsBusy() override { return false; }
    bool NetRunWatcher() override { return false; }
    bool NetIsSetupByHost() override { return false; }
    void NetSendHostStartRequest() override {}
    bool NetCheckHostDataEnd() override { return true; }
    int NetSendYaku(int) override { return 255; }
    bool NetSend(int, int, int) override { return true; }
    bool NetSendAdvice(int, int) override { return true; }
    bool NetSendFaceChunk(int) override { return true; }
    bool NetFacesReady() override { return true; }
    void NetMarkRepliesPending(int) override {}
    bool NetIsReplyPending(int) override { return false; }
    void NetClearReplyMarks() override {}
    // The two reference results are not written, so they mean nothing after this false.
    bool NetTakeReply(int, int, int&, int&) override { return false; }
    bool NetIsYakuResultDone() override { return true; }
    void NetSendSync() override {}
    bool NetSaveVsHumanRecord(const VsHumanRecord&) override { return true; }
    // Returns the same code on every poll and fills in none of the outputs.
    int NetPollGuest(const NetGuestView&, CTableCopy&, int&, uint32_t&) override { return 55; }
};
