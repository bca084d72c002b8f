#pragma once

#include "characters/PdatDoc.h"
#include "game/TakuGame.h"
#include "records/RuleRecord.h"
#include "tools/SimMatch.h"

#include <array>
#include <memory>

// Four default characters, loaded once.
inline std::array<const CPdatDoc*, kSimPlayers> DefaultCharacters()
{
    static const std::unique_ptr<CPdatDoc> doc = []
    {
        auto d = std::make_unique<CPdatDoc>();
        d->LoadDefaultChara();
        return d;
    }();
    return {doc.get(), doc.get(), doc.get(), doc.get()};
}

// A seeded match of four default characters played to its turn decision number `turns`, the
// earlier decisions taken by the computer players; null when it does not start or ends first.
inline std::unique_ptr<CSimMatch> MatchAtTurn(int turns)
{
    static const RuleRecord rule;
    auto match = std::make_unique<CSimMatch>(0, 1, rule, DefaultCharacters());
    if (!match->Start())
        return nullptr;
    int seen = 0;
    while (!match->IsOver())
    {
        const int ev = match->Step(false);
        if (ev == kEvTurnDecision && ++seen >= turns)
            return match;
        if (ev == kEvTurnDecision)
            match->GetTable().SetTurnAction(kTurnComputer, 0);
    }
    return nullptr;
}
