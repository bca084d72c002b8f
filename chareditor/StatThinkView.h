#pragma once

#include <QStringList>
#include <QWidget>

class CBmpButton;
class CDibPicture;
class CPalSliderCtrl;
class CPdatDoc;
class QComboBox;

// What a statistics-type character derives from its play statistics for one
// situation: favoured yaku, letting wins pass, folding and nine leanings, all
// shown disabled; only the situation list can be used. The thinking dialog
// and the thinking page of the property sheet show it.
class CStatThinkView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSituationId = 1799;
    static constexpr int kYakuId = 1816;
    static constexpr int kMissWinId = 1788;
    static constexpr int kFoldId = 1789;

    explicit CStatThinkView(QWidget* parent = nullptr);

    // The situation names of a hanchan (game) type.
    static QStringList SituationNames(int hanchanType);
    // Sets the sliders up over the background and fills the situation list.
    void Init(const CDibPicture* background, int hanchanType);
    // Shows the values of a situation and selects it in the list.
    void ShowSituation(const CPdatDoc& doc, int situation);

signals:
    void SituationChosen(int situation);

private:
    enum Slider
    {
        kCall,
        kEarly,
        kMiddle,
        kLate,
        kRiichi,
        kCaution,
        kFlush,
        kChanta,
        kTanyao,
        kSliderCount
    };

    QComboBox* m_pSituation;
    QComboBox* m_pYaku;
    CBmpButton* m_pMissWin;
    CBmpButton* m_pFold;
    CPalSliderCtrl* m_pSliders[kSliderCount];
};
