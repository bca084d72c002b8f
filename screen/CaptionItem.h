#pragma once

#include "engine/EngineHost.h"

#include <cstdint>
#include <string>
#include <vector>

// One piece of text placed on a page or in the assistant panel: the text,
// where it was last drawn (for hit tests) and its value word. Bit 31 of the
// value starts a new line before the piece, bit 30 emphasises it, and the
// style in bits 0-29 is plain text (0-4) or a link to help topic style - 5.
struct CCaptionItem
{
    std::string text;
    EngineRect rect;
    uint32_t value = 0;

    void Clear()
    {
        text.clear();
        rect = {};
        value = 0;
    }
    void Set(std::string t, uint32_t v)
    {
        text = std::move(t);
        value = v;
    }
    void SetRect(const EngineRect& r) { rect = r; }
};

using CaptionList = std::vector<CCaptionItem>;
