#pragma once

#include "rules/StackHandModel.h"
#include "rules/TehaiEval.h"

// The hand model serving the stacked-deal preparation: a fresh model of the
// sample hand, its best form found over all suits with four triplets as the
// target, and its shanten over the three forms.
class CTehaiEvalStackModel final : public IStackHandModel
{
public:
    int Analyse(const CTehai& hand) override;
    int GetPaiCount() const override { return m_Model.GetPaiCount(); }
    CPai GetPaiAt(int i) const override { return m_Model.GetPaiAt(i); }
    void RemovePai(const CPai& tile) override { m_Model.RemovePai(tile); }
    void AddPai(const CPai& tile) override { m_Model.AddPai(tile); }
    bool IsIsolatedPai(const CPai& tile) const override { return m_Model.IsIsolatedPai(tile); }

    const CTehaiEval& GetModel() const { return m_Model; }

private:
    CTehaiEval m_Model;
};
