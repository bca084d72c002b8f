/*
 * Loads the faces and records a parlour shows and plays the host's speaking animation and recorded
 * phrases. Load must succeed first; it fills the surfaces, the expert records and, where possible,
 * the archive. StartSpeech then draws the first frame on surface 0, and the owner calls StepSpeech
 * repeatedly to advance it until it answers false. Speech and voice are independent: neither
 * starts or stops the other.
 */
#include "shell/ParlourHost.h"

#include "characters/CharCatalog.h"
#include "picture/Baf.h"
#include "picture/BafAnimation.h"
#include "picture/DibBltParam.h"
#include "records/BuiltinCharacters.h"
#include "sound/SoundMgr.h"

namespace
{
constexpr const char* kSpeech = "SELIF";
constexpr uint32_t kOpaque = 10000;
constexpr uint32_t kBlack = 0;
} // namespace

CParlourHost::CParlourHost() = default;

// Defined here, where CBaf is a complete type, since the header merely declares it and unique_ptr
// needs the full type to delete it.
CParlourHost::~CParlourHost() = default;

// Starts from an empty state and on failure releases what it had made, so IsLoaded is false after
// any result but kReady. Missing faces or a missing archive still give kReady.
int CParlourHost::Load(bool expert, const platform::CResourceModule* module, uint32_t key, bool& facesMissing)
{
    Release();
    facesMissing = false;
    m_crKey = key;
    const int count = expert ? kExperts + 1 : 1;
    for (int i = 0; i < count; ++i)
    {
        auto face = std::make_unique<CDibPicture>();
        if (!face->Create(kFaceWidth, kFaceHeight, 16))
        {
            Release();
            return kNoMemory;
        }
        face->FillRect(0, 0, kFaceWidth, kFaceHeight, key, kOpaque);
        m_Faces.push_back(std::move(face));
    }
    CCharCatalog& catalog = GetCharCatalog();
    catalog.Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    if (expert)
    {
        for (int i = 0; i < kExperts; ++i)
        {
            auto doc = std::make_unique<CPdatDoc>();
            if (!doc->OpenByName(GetBuiltinExpertName(i), 0, &catalog))
            {
                Release();
                return kMissingCharacter;
            }
            // Expert 0 draws on surface 1, expert 11 on surface 12, as surface 0 is the host's.
            CDibPicture& surface = *m_Faces[static_cast<std::size_t>(i + 1)];
            std::string path;
            // A record that names no face leaves its surface in the colour key and does not count
            // as missing.
            if (!doc->GetFaceName().empty())
            {
                CDibPicture picture;
                if (catalog.GetFacePathByName(path, doc->GetCharaName()) &&
                    picture.LoadConvert16(path.c_str()) && picture.GetWidth() > 0 && picture.GetHeight() > 0)
                {
                    // A picture of any size is scaled to the full 120 x 128 surface.
                    CDibBltParam scale;
                    scale.dwFlags = DBF_SCALE;
                    scale.nWidth = kFaceWidth;
                    scale.nHeight = kFaceHeight;
                    picture.Blt(surface, 0, 0, 0, 0, picture.GetWidth(), picture.GetHeight(), &scale);
                }
                else
                {
                    surface.FillRect(0, 0, kFaceWidth, kFaceHeight, kBlack, kOpaque);
                    facesMissing = true;
                }
            }
            m_Experts[static_cast<std::size_t>(i)] = std::move(doc);
        }
    }
    // The host's archive is loaded completely now; without it the host has
    // no face but the parlour still works (the document says so).
    if (!facesMissing && module != nullptr)
    {
        m_pMaster = std::make_unique<CBaf>();
        bool loaded =
            m_pMaster->CreateSet(*module, expert ? "EXPERT_MASTER" : "TUTORIAL_MASTER", "BAF", true);
        // CreateSet may leave the archive partly loaded; Create goes on until m_bLoading clears or
        // a step fails.
        while (loaded && m_pMaster->m_bLoading)
            loaded = m_pMaster->Create();
        if (!loaded)
            m_pMaster.reset();
    }
    m_bSpeaking = false;
    m_nRepeats = 0;
    return kReady;
}

void CParlourHost::Release()
{
    StopSpeech();
    m_pMaster.reset();
    m_Faces.clear();
    for (auto& doc : m_Experts)
        doc.reset();
}

// The pointer stays the host's and is valid until the next Load or Release.
const CDibPicture* CParlourHost::GetFace(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Faces.size()))
        return nullptr;
    return m_Faces[static_cast<std::size_t>(index)].get();
}

const CPdatDoc* CParlourHost::GetExpert(int index) const
{
    if (index < 0 || index >= kExperts)
        return nullptr;
    return m_Experts[static_cast<std::size_t>(index)].get();
}

// Needs surface 0, the archive and a current animation; the callers see to that. The key fill
// removes the previous frame's pixels.
void CParlourHost::DrawHost(const CBafFrame& frame)
{
    CDibPicture& surface = *m_Faces.front();
    surface.FillRect(0, 0, kFaceWidth, kFaceHeight, m_crKey, kOpaque);
    m_pMaster->DrawFrame(surface, 0, 0, kFaceWidth, kFaceHeight, *m_pMaster->m_pAnimation, frame, nullptr, 0);
}

void CParlourHost::StartSpeech(int repeats)
{
    if (!m_pMaster || m_Faces.empty())
        return;
    CBafFrame* frame = m_pMaster->StartAnimation(kSpeech, false);
    m_bSpeaking = frame != nullptr && m_pMaster->m_pAnimation != nullptr;
    if (m_bSpeaking)
        DrawHost(*frame);
    // A count of 0 keeps the repeats still pending, which lets StepSpeech restart through here.
    // StartSpeech(2) plays three times: once, then with the counter going from 2 to 1 and from 1
    // to 0.
    if (repeats > 0)
        m_nRepeats = repeats;
}

bool CParlourHost::StepSpeech()
{
    if (!m_bSpeaking || !m_pMaster)
        return false;
    if (m_pMaster->m_nState != kBafStateEnded)
    {
        CBafFrame* frame = m_pMaster->GetCurrentFrame();
        // The state is tested again because it may have changed while the frame was fetched.
        if (frame != nullptr && m_pMaster->m_nState != kBafStateEnded)
        {
            DrawHost(*frame);
            return true;
        }
    }
    if (m_nRepeats > 0)
    {
        --m_nRepeats;
        StartSpeech(0);
        return true;
    }
    // The mouth rests on the first frame.
    StartSpeech(0);
    // Pausing and clearing the flag must follow StartSpeech, which sets the flag again. This step
    // still answers true for the redrawn frame; the next answers false.
    m_pMaster->m_nState = kBafStatePaused;
    m_bSpeaking = false;
    return true;
}

// Leaves the last drawn frame on surface 0.
void CParlourHost::StopSpeech()
{
    if (m_pMaster)
        m_pMaster->StopAnimation();
    m_bSpeaking = false;
    m_nRepeats = 0;
}

void CParlourHost::PlayVoice(int phrase)
{
    // Noted even without a sound manager.
    m_nLastVoice = phrase;
    if (m_pSoundMgr)
        m_pSoundMgr->PlayAnnounce(phrase);
}

bool CParlourHost::IsVoiceDone() const { return m_pSoundMgr == nullptr || m_pSoundMgr->IsAnnounceDone(); }

void CParlourHost::StopVoice()
{
    if (m_pSoundMgr)
        m_pSoundMgr->StopAnnounce();
}
