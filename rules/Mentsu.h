#pragma once

#include "rules/MentsuForm.h"

// A meld of a seat: a block plus how it was called.
class CMentsu : public CMentsuForm
{
public:
    static constexpr std::size_t kFlatSize = 24;

    // Source: the seat the called tile came from, counted forward from the
    // owner (1 next, 2 opposite, 3 previous; 0 nothing called). Called
    // position: the display index of the called tile (chi 0-2, pon 0 from the
    // previous seat, 1 opposite, 2 next; 3 open kan; 0 concealed kan).
    void Set(const CPai& tile, int kind, int source, int open, int position, const CFormFlags& flags = {});
    void Copy(const CMentsu& other) { *this = other; }

    // 1 for a called meld (chi, pon, open kan, kan added to a pon).
    int GetOpen() const { return m_nOpen; }
    bool IsOpen() const { return m_nOpen != 0; }
    int GetSource() const { return m_nSource; }
    int GetPosition() const { return m_bPosition; }
    // An added kan turns the pon into a quad and keeps its called position;
    // the added tile's red flag goes to the fourth flag byte.
    void PromoteToKan(int addedFlag);

    using CMentsuForm::GetFu;
    // The block's fu, halved when the meld is open.
    int GetFu(int windA, int windB) const { return GetFu(windA, windB, m_nOpen != 0); }

    // 24 bytes: the block record, open flag, source (32-bit each), called
    // position, 3 bytes untouched.
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    int32_t m_nOpen = 0;
    int32_t m_nSource = 0;
    uint8_t m_bPosition = 0;
};
