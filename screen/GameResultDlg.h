#pragma once

#include "screen/PageDialog.h"
#include "widgets/HeldKeys.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CCellButton;
class CFaceAnimation;
class CResultTable;

// The match result as the engine copies it (132 bytes): five flags (no
// result, the game ended on a win, yakitori, the yakibuta seat, uma), then
// per seat its rank, points, yakitori points, yakibuta (thousands), total,
// uma and final score.
struct GameResultBlock
{
    static constexpr std::size_t kSize = 132;
    static constexpr int kNoSeat = 4;

    struct Seat
    {
        int rank = 0;
        int points = 0;
        int yakitori = 0;
        int yakibuta = 0;
        int total = 0;
        int uma = 0;
        int final = 0;
    };
    bool noVoice = false;
    bool yakitori = false;
    int yakibutaSeat = kNoSeat;
    bool uma = false;
    std::array<Seat, 4> seat{};

    // Ranks that are not each of 0-3 once are replaced by seat order.
    void Read(std::span<const uint8_t, kSize> bytes);
    // The seat at a rank.
    int SeatOfRank(int rank) const;
};

// The end of a match (dialog 208), modeless over the disabled main window:
// the four players stand on a podium by rank with their score rows; in local
// games each face plays its end-of-game expression, one rank after the
// other, and the user's character speaks by its rank. "続ける" plays on,
// "終了" ends; with a delay the dialog ends by itself.
class CGameResultDlg : public CPageDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplate = 208;
    static constexpr int kWidth = 467;
    static constexpr int kHeight = 377;
    static constexpr int kIdPlayOn = 1249;
    // Outcomes.
    static constexpr int kNotStarted = 0;
    static constexpr int kRunning = 1;
    static constexpr int kEnded = 2;
    static constexpr int kPlayOn = 3;

    explicit CGameResultDlg(const CResultTable& table, QWidget* parent = nullptr);
    ~CGameResultDlg() override;

    // What the creator sets before showing it.
    void SetResult(std::span<const uint8_t, GameResultBlock::kSize> bytes) { m_Result.Read(bytes); }
    int m_nDelay = 0;
    // When the delay runs out: true ends as "終了", false as "続ける".
    bool m_bCloseAsOk = false;
    bool m_bVoiceOff = false;

    int GetOutcome() const { return m_nOutcome; }
    // Ends the dialog with an outcome (kEnded or kPlayOn) and hides it.
    void End(int outcome);
    // One animation step; the window is repainted when a face changed.
    void Tick();
    bool Step(bool start);
    const GameResultBlock& GetResult() const { return m_Result; }
    // The name of the expression chosen for a player slot (empty for none).
    const std::string& GetExpressionName(int slot) const;
    int GetAnimState() const { return m_nState; }
    bool IsKeyHeld() const { return m_KeyHold.Held(); }
    const CDibPicture& GetFaceSurface(int rank) const { return m_Faces[static_cast<std::size_t>(rank & 3)]; }
    // The face expression (faceexpr::kMatchTop...) of a rank and its
    // seat's points.
    static int ExpressionOf(int rank, int points, int startPoints);

public slots:
    void OnOK() override;
    void OnCancel() override {}
    void OnPlayOn();
    void OnTimer();

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool BuildPage();
    void DrawColumn(int rank);
    void Compose();
    int PlayerOfRank(int rank) const;
    void ClearFace(int rank);
    // The rank's face player surface into its face box.
    void CopyFace(int rank);

    const CResultTable& m_Table;
    GameResultBlock m_Result;
    CDibPicture m_Back;
    std::array<CDibPicture, 4> m_Faces{};
    std::array<std::string, 4> m_strExpr{};
    // By rank: the surfaces the face players draw into.
    std::array<CDibPicture, 4> m_Work{};
    // By player slot: the face player lent for this dialog and the
    // expression it plays.
    std::array<CFaceAnimation*, 4> m_pAnim{};
    std::array<int, 4> m_nExpr{};
    int m_nOutcome = kNotStarted;
    int m_nCursor = 0;
    int m_nState = 0;
    CKeyHold m_KeyHold;
    uint32_t m_nOpenTime = 0;
    QTimer m_Timer;
    CCellButton* m_pPlayOn = nullptr;
    CCellButton* m_pEnd = nullptr;
};
