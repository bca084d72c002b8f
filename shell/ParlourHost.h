#pragma once

#include "characters/PdatDoc.h"
#include "picture/DibPicture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaf;
struct CBafFrame;

namespace platform
{
class CResourceModule;
}

namespace sound
{
class CSoundMgr;
}

// What both parlours show of their host and the expert parlour of its
// opponents: the host's speaking face (surface 0, drawn from the animation
// "SELIF" of the host's archive), the faces of the twelve experts (surfaces
// 1-12) with their character records, and the host's recorded phrases.
class CParlourHost
{
public:
    static constexpr int kFaceWidth = 120;
    static constexpr int kFaceHeight = 128;
    static constexpr int kExperts = 12;

    // Results of Load.
    static constexpr int kReady = 0;
    static constexpr int kNoMemory = 1;
    static constexpr int kMissingCharacter = 2;

    CParlourHost();
    ~CParlourHost();
    CParlourHost(const CParlourHost&) = delete;
    CParlourHost& operator=(const CParlourHost&) = delete;

    // Makes the face surfaces (13 for the expert parlour, else 1) filled with
    // the colour key, opens the experts by name with their faces and loads
    // the host's archive. facesMissing tells whether a face could not be
    // loaded (its surface is then black).
    int Load(bool expert, const platform::CResourceModule* module, uint32_t key, bool& facesMissing);
    void Release();
    bool IsLoaded() const { return !m_Faces.empty(); }
    // Whether the host's speaking animation was loaded.
    bool HasHostAnimation() const { return m_pMaster != nullptr; }

    // Surface 0 the host, 1-12 the experts; null outside.
    const CDibPicture* GetFace(int index) const;
    // The record of expert 0-11 (loaded with the expert parlour); null outside.
    const CPdatDoc* GetExpert(int index) const;
    uint32_t GetKey() const { return m_crKey; }

    // The speaking animation: Start draws its first frame and plays it the
    // given number of extra times; Step draws the current frame and answers
    // whether surface 0 changed; at its end the mouth rests on the first frame.
    void StartSpeech(int repeats);
    bool StepSpeech();
    void StopSpeech();
    bool IsSpeaking() const { return m_bSpeaking; }

    // The host's recorded phrases through the sound manager (none: they end at once).
    void SetSoundMgr(sound::CSoundMgr* soundMgr) { m_pSoundMgr = soundMgr; }
    void PlayVoice(int phrase);
    bool IsVoiceDone() const;
    void StopVoice();
    // The phrase played last (0 none), for tests.
    int GetLastVoice() const { return m_nLastVoice; }

private:
    void DrawHost(const CBafFrame& frame);

    std::vector<std::unique_ptr<CDibPicture>> m_Faces;
    std::array<std::unique_ptr<CPdatDoc>, kExperts> m_Experts;
    std::unique_ptr<CBaf> m_pMaster;
    uint32_t m_crKey = 0;
    bool m_bSpeaking = false;
    int m_nRepeats = 0;
    sound::CSoundMgr* m_pSoundMgr = nullptr;
    int m_nLastVoice = 0;
};
