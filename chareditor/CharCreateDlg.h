#pragma once

#include "chareditor/WizardAnswers.h"
#include "widgets/PalDialog.h"

#include <array>

class CCharListBox;
class CCharListHeader;
class CPdatDoc;
class CRadioBtn;
class CTransStatic;

// Dialog 147 "キャラクタ作成ダイアログ": makes a new computer character from a user character's play
// statistics or from the answers to ten questions, then runs the profile step, saves the character and
// adds it to the catalogue.
class CCharCreateDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 147;
    static constexpr int kBackId = 1000;
    static constexpr int kNextId = 1001;
    static constexpr int kQuestionId = 1661;
    static constexpr int kFirstAnswerId = 1662;
    static constexpr int kListId = 1062;
    static constexpr int kUserPage = 11;

    explicit CCharCreateDlg(QWidget* parent = nullptr);

    int GetPage() const { return m_nPage; }
    const charwizard::Answers& GetAnswers() const { return m_Answers; }
    CRadioBtn* GetAnswerButton(int index) const { return m_pAnswers[static_cast<std::size_t>(index)]; }
    CCharListBox* GetList() const { return m_pList; }

    // "次へ" and "戻る", as their buttons do.
    void OnNext();
    void OnBack();

    // Runs the wizard modally until it ends. The wizard hides while the profile step runs; the dialog's
    // own loop would end at that hide and leave the window system's modal state behind, so the wizard
    // runs a loop of its own that only its end stops.
    int exec() override;

protected:
    bool OnInitDialog() override;

private:
    void ShowPage(int page);
    // Shows a page again with its stored answer checked.
    void ShowAnswered(int page);
    void FillUserList();
    void OnAnswerClicked();
    // Runs the profile step on a new record; answers the step's result.
    int RunProfile(CPdatDoc& doc);

    int m_nPage = 0;
    charwizard::Answers m_Answers{};
    // The user character chosen on the statistics page, selected again when
    // the page shows again.
    QString m_strUserChoice;
    bool m_bReady = false;
    int m_nDescending = 1;
    int m_nSortKey = 0;
    CTransStatic* m_pQuestion;
    std::array<CRadioBtn*, 11> m_pAnswers{};
    CCharListHeader* m_pHeader;
    CCharListBox* m_pList;
    QPushButton* m_pBack;
    QPushButton* m_pNext;
};
