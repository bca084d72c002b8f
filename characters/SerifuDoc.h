#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One speech-line set: what a character with this voice says in the speech
// bubbles. Its title is the voice name of the characters that use it, and the
// name of its file (<title>.sdf).
struct CSerifuSet
{
    // Events: 0 chi, 1 pon, 2 kan, 3 tsumo, 4 ron, 5 riichi, 6 open riichi,
    // 7 dealing in, 8 another player's riichi, 9 match start, 10-12 match
    // result 1st, 2nd or 3rd, 4th. Ten lines each, three for 3, 4 and 7.
    static constexpr int kEventKinds = 13;
    static constexpr int kMaxEventLines = 10;
    // Situations: 0 small talk, 1 in riichi, 2-4 one to three opponents in
    // riichi, 5 after a tsumo win, 6 after a ron win; 5 rows of 10 lines.
    static constexpr int kSituationTables = 7;
    static constexpr int kSituationRows = 5;
    static constexpr int kSituationColumns = 10;

    // Lines of an event kind (0 outside 0..12).
    static int EventLineCount(int kind);

    std::string Title;
    std::string Name;
    std::string Description;
    int32_t MinAge = 0;
    int32_t MaxAge = 0;
    int32_t Sex = 0; // 0 male, 1 female, 2 not given
    std::array<std::array<std::string, kMaxEventLines>, kEventKinds> EventLines;
    // Line index = row x 10 + column.
    std::array<std::array<std::string, kSituationRows * kSituationColumns>, kSituationTables> SituationLines;

    void Clear();
    bool operator==(const CSerifuSet&) const = default;
};

// The speech-line files and the catalogue of the sets found in the voice
// folders: the local one (UserData/Voice) and the data disc's. The game's
// line picker asks the local catalogue for lines by voice name; the editors
// read and write single files through the current set.
class CSerifuDoc
{
public:
    // A speech file holds 461 short texts; anything far larger is not one.
    static constexpr std::size_t kMaxFileSize = 4u << 20;
    // Only files whose name (extension included) has at most 9 bytes are
    // catalogued: a voice name has at most 5.
    static constexpr std::size_t kMaxFileNameLength = 9;

    // Rebuilds both catalogues; the disc's only when useDisc (the SECheckCD
    // setting) is on. The current set is cleared.
    void LoadCatalog(bool useDisc);
    // Rebuilds one catalogue (0 local, 1 disc) from the *.sdf files of its
    // folder; false when no file matches. Files that cannot be read are
    // reported and left out. The current set holds the last file read.
    bool ScanFolder(int which);
    // Reads every *.sdf file of a folder into a list of sets.
    bool ScanFolderInto(const std::string& folder, std::vector<CSerifuSet>& sets);

    void ClearSet() { m_current.Clear(); }

    // A line of the first local set with exactly that title; false when
    // there is none or the line is outside the kind's lines (out unchanged).
    bool GetEventLine(std::string& out, const std::string& title, int kind, int line) const;
    bool GetSituationLine(std::string& out, const std::string& title, int table, int row, int line) const;

    // Reads a speech file into the current set (its title from the file
    // name); a file that cannot be read is reported and the current set is
    // then empty.
    bool OnOpenDocument(const std::string& path);
    // Writes the current set to a file through a temporary file.
    bool OnSaveDocument(const std::string& path);

    // The file image of the current set. LoadImage fails on a file that
    // breaks off, leaving the current set as it was.
    bool LoadImage(std::span<const uint8_t> bytes, const std::string& path);
    std::vector<uint8_t> StoreImage() const;

    CSerifuSet& GetCurrentSet() { return m_current; }
    const CSerifuSet& GetCurrentSet() const { return m_current; }
    const std::vector<CSerifuSet>& GetLocalCatalog() const { return m_local; }
    const std::vector<CSerifuSet>& GetDiscCatalog() const { return m_disc; }
    bool GetDiscFlag() const { return m_discFlag; }
    const std::string& GetFileTitle() const { return m_fileTitle; }

private:
    const CSerifuSet* FindSet(const std::string& title) const;

    std::vector<CSerifuSet> m_local;
    std::vector<CSerifuSet> m_disc;
    CSerifuSet m_current;
    bool m_discFlag = false;
    std::string m_fileTitle;
};

// The program's speech-line document.
CSerifuDoc& GetSerifuDoc();
