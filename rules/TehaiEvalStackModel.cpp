/*
 * Each analysis replaces the model that the tile accessors then read and edit.
 */
#include "rules/TehaiEvalStackModel.h"

int CTehaiEvalStackModel::Analyse(const CTehai& hand)
{
    m_Model = CTehaiEval();
    m_Model.AddPaiList(hand);
    m_Model.FindBestForm(4, 4);
    return m_Model.GetShantenLarge();
}
