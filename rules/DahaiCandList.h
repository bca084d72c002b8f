#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A seat's discard candidates: up to 14 records, each a tile and the waiting
// controller that discarding it leaves. The controller type lives in a layer
// above the rules core; it must be default-constructible and give its fixed
// state size (kStateFlatSize, 11,572 bytes for the waiting controller),
// SaveState (writing exactly that many bytes) and LoadState (false on a
// corrupt state). The controllers are large, so they live on the heap.
template <typename TCtrl> class CDahaiCandList
{
public:
    static constexpr int kCapacity = 14;
    static constexpr std::size_t kSlotSize = 4 + TCtrl::kStateFlatSize;
    static constexpr std::size_t kFlatSize = 4 + kCapacity * kSlotSize;

    int GetCount() const { return static_cast<int>(m_Entry.size()); }
    int GetCapacity() const { return kCapacity; }
    void Clear() { m_Entry.clear(); }

    // Appends a candidate; false (and nothing taken) when the list is full or
    // there is no controller.
    bool Append(const CPai& tile, std::unique_ptr<TCtrl> ctrl)
    {
        if (GetCount() >= kCapacity || !ctrl)
            return false;
        m_Entry.push_back({tile, std::move(ctrl)});
        return true;
    }
    CPai GetPai(int i) const { return InRange(i) ? m_Entry[static_cast<std::size_t>(i)].tile : CPai(); }
    // The controller of candidate i; null outside the list.
    TCtrl* GetCtrl(int i) { return InRange(i) ? m_Entry[static_cast<std::size_t>(i)].ctrl.get() : nullptr; }
    const TCtrl* GetCtrl(int i) const
    {
        return InRange(i) ? m_Entry[static_cast<std::size_t>(i)].ctrl.get() : nullptr;
    }

    // Index of the candidate of the tile's kind (and red flag, when exact);
    // -1 when none.
    int FindPai(const CPai& tile, bool exact) const
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            const CPai& held = m_Entry[static_cast<std::size_t>(i)].tile;
            if (exact ? held.IsExact(tile) : held.IsSame(tile))
                return i;
        }
        return -1;
    }

    // 162,068 bytes for the waiting controller: the count (32 bits), then 14
    // slots, each the tile code, 3 zero bytes and the controller's state;
    // slots at and beyond the count are left untouched.
    void SaveFlat(platform::CByteWriter& w) const
    {
        w.U32(static_cast<uint32_t>(GetCount()));
        for (int i = 0; i < kCapacity; ++i)
        {
            if (i >= GetCount())
            {
                w.Skip(kSlotSize);
                continue;
            }
            const std::size_t start = w.Position();
            const Entry& e = m_Entry[static_cast<std::size_t>(i)];
            w.U8(e.tile.GetCode());
            w.Zeros(3);
            e.ctrl->SaveState(w);
            // A state shorter than its size keeps the slots in place.
            const std::size_t written = w.Position() - start;
            if (written < kSlotSize)
                w.Skip(kSlotSize - written);
        }
    }

    // The record comes from a game file: the count is checked against the
    // capacity, every slot is read through a reader that ends with the slot,
    // a tile code must be a tile and every state must load. The list changes
    // only when the whole record holds.
    bool LoadFlat(platform::CByteReader& r)
    {
        const uint32_t count = r.U32();
        if (!r.Ok() || count > static_cast<uint32_t>(kCapacity))
        {
            r.Fail();
            return false;
        }
        std::vector<Entry> loaded;
        loaded.reserve(count);
        for (int i = 0; i < kCapacity; ++i)
        {
            platform::CByteReader slot = r.Sub(kSlotSize);
            if (!r.Ok())
                return false;
            if (static_cast<uint32_t>(i) >= count)
                continue;
            const uint8_t code = slot.U8();
            slot.Skip(3);
            auto ctrl = std::make_unique<TCtrl>();
            if (!IsValidPaiCode(code) || (code & kPaiKindMask) >= kPaiKinds || !ctrl->LoadState(slot) ||
                !slot.Ok())
            {
                r.Fail();
                return false;
            }
            loaded.push_back({CPai::FromCode(code), std::move(ctrl)});
        }
        m_Entry = std::move(loaded);
        return true;
    }

private:
    struct Entry
    {
        CPai tile;
        std::unique_ptr<TCtrl> ctrl;
    };

    bool InRange(int i) const { return i >= 0 && i < GetCount(); }

    std::vector<Entry> m_Entry;
};
