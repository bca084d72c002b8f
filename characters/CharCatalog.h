#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPdatDoc;

// The summary of one character that the lists, rankings and dialogs show
// without opening its file.
struct CCharCatalogEntry
{
    enum Kind
    {
        kUser = 0,
        kComputer = 1,
        kRemote = 2,
    };

    int32_t CurrentForm = 1; // also: the face lies in the folder of its kind
    int32_t PictureType = 0;
    int32_t ThinkKind = 2;
    int32_t Kind = -1;
    // Texts in UTF-8; their CP932 forms fit 8, 16, 8 and 5 bytes.
    std::string FileTitle;
    std::string CharaName;
    std::string FaceName;
    std::string VoiceName;
    // The display name in CP932, the order of names in the sorted lists.
    std::string NameKey;
    int32_t Sex = 0;
    int32_t Age = 0;
    int32_t Rating = 1000;
    int32_t CallLevel = 0; // of parameter set 0; 100 for user and remote characters
    int32_t CautionLevel = 0;
    int32_t RiichiLevel = 0;
    int32_t Games = 0;
    int32_t ScoreSum = 0;
    int32_t Wins = 0;
    int32_t Hands = 0;
    int32_t DrawTenpai = 0;
    int32_t Draws = 0;
    int32_t DealIns = 0;
    int32_t Rank = 0; // 0: no rank

    // Fills the entry from a record: 0, or -2 (entry unchanged) when a name
    // is too long for the entry.
    int SetFromDoc(const CPdatDoc& doc);
};

// The catalogue of all characters of the character folder: user characters
// (KUC files), computer characters (KCC files) and remote characters that
// arrived over the network. The display name is a character's key. Besides
// the whole list there is a view: the first entries after the last SelectKind
// or Sort, which the selection dialogs and rankings show.
class CCharCatalog
{
public:
    // Older-form files in LoadFolder: offered for conversion, taken as they
    // are, or (any other mode) skipped.
    static constexpr int kModeConvert = 1;
    static constexpr int kModeAcceptOld = 2;
    static constexpr int kAllTypes = -1;

    // Empties the catalogue; freeAll also gives the memory back.
    bool ResetStorage(bool freeAll);

    // A character file that the last LoadFolder could not read, and why (in
    // the words the messages show).
    struct UnreadableFile
    {
        std::string fileName;
        std::string reason;
    };

    // Loads the UserData folder.
    bool Load(int report, int mode, int typeMask);
    // Loads every character file of a folder: the KUC files (all picture
    // types), then the KCC files whose picture type is in typeMask (bit t for
    // type t). Files that are not character files are skipped, reported only
    // with the report flag. Then assigns the ranks.
    bool LoadFolder(const std::string& folder, int report, int mode, int typeMask);
    // The files the last LoadFolder skipped as damaged or unreadable: a
    // character missing from the catalogue may be in one of them.
    const std::vector<UnreadableFile>& GetUnreadableFiles() const { return m_unreadable; }
    // "BEG1.KCC（壊れています）" and so on, one file a line; empty when none.
    std::string DescribeUnreadableFiles() const;
    // Inserts a character unless one of its display name is listed; false
    // when it was listed or could not be inserted.
    bool Add(const CPdatDoc& doc);
    // Replaces the entry of the record's display name; false when none.
    bool Update(const CPdatDoc& doc);
    // 0 inserted (or not of a chosen type), -1 out of memory, -2 a name too
    // long for the entry.
    int Insert(const CPdatDoc& doc, int typeMask);
    // Rating 1000 and the record totals 0 for one entry.
    bool ClearRecord(int index);

    // ---- the whole list
    int GetCount() const { return m_computerCount + m_userCount + m_remoteCount; }
    int GetUserCount() const { return m_userCount; }
    int GetComputerCount() const { return m_computerCount; }
    int GetRemoteCount() const { return m_remoteCount; }
    const std::string& GetFolder() const { return m_folder; }
    // The entry at index, or nullptr.
    const CCharCatalogEntry* GetEntry(int index) const;

    int Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return Find(name) >= 0; }
    int GetKind(int index) const;
    int HasOwnFace(int index) const;
    bool GetName(std::string& out, int index) const;
    bool GetFaceName(std::string& out, int index) const;
    bool GetVoiceName(std::string& out, int index) const;
    // The display name of the n-th user character in list order.
    bool GetUserName(std::string& out, int n) const;
    bool IsUserName(const std::string& name) const;
    // Makes the network player's character of that name a user character
    // again, in its file and here. An earlier version marked the person's own
    // character as a network player's when they hosted with it; the settings
    // still name it as the user's. false when there is no such character or
    // its file could not be rewritten (it then stays as it was).
    bool ReclaimUserChara(const std::string& name);
    // From position on, the first computer character; position is set to it.
    bool FindNextComputer(int& position) const;
    // folder + title + ".KUC" (user and remote) or ".KCC" (computer).
    bool GetFileName(std::string& out, int index) const;
    // title + extension, without folder.
    bool GetFileNameByName(std::string& out, const std::string& name) const;
    bool GetFilePath(std::string& out, const std::string& name) const;
    // folder + CFACE (computer) or UFACE (the others), or Face for an entry of
    // the older file form, + "/" + face name + ".BMP". false for a face name
    // that is not a plain name.
    bool GetFacePath(std::string& out, int index) const;
    bool GetFacePathByName(std::string& out, const std::string& name) const;

    // ---- the view
    // The keys of SelectKind.
    enum KindKey : int
    {
        kKindByName = 0,
        kKindByRating = 1,
        kKindByAverageScore = 2,
        kKindByGames = 3,
        kKindBySex = 4,
        kKindByAge = 5,
        kKindByRiichiLevel = 6,
        kKindByCallLevel = 7,
        kKindByCautionLevel = 8,
    };
    // The keys of Sort.
    enum SortKey : int
    {
        kSortByRank = 0,
        kSortByName = 1,
        kSortByKind = 2,
        kSortByRating = 3,
        kSortByAverageScore = 4,
        kSortByGames = 5,
        kSortByWinRate = 6,
        // The tenpai rate at exhaustive draws.
        kSortByTenpaiRate = 7,
        kSortByDealInRate = 8,
    };
    // Moves the entries of a kind to the front and orders them by a
    // KindKey. The view becomes those entries.
    void SelectKind(int key, int descending, int kind);
    // Orders the whole list by a SortKey; playedFirst puts characters
    // without games last. The view becomes the whole list.
    void Sort(int key, int descending, int playedFirst);
    // Ranks by rating among the characters with games; equal ratings share a
    // rank (1200, 1100, 1100, 1000 rank 1, 2, 2, 4); no games: rank 0.
    void AssignRanks();

    int GetViewCount() const { return m_viewCount; }
    bool GetViewName(std::string& out, int index) const;
    bool ViewContains(const std::string& name) const { return FindInView(name) >= 0; }
    int FindInView(const std::string& name) const;
    int GetViewKind(int index) const;
    int GetViewRank(int index) const;
    int GetRankByName(const std::string& name) const;

    // List column texts of view entries.
    bool GetViewRatingText(std::string& out, int index) const;
    bool GetViewAgeText(std::string& out, int index) const;
    bool GetViewSexText(std::string& out, int index) const;
    bool GetViewGamesText(std::string& out, int index) const;
    bool GetViewAverageText(std::string& out, int index) const;
    bool GetViewWinRateText(std::string& out, int index) const;
    bool GetViewDrawTenpaiRateText(std::string& out, int index) const;
    bool GetViewDealInRateText(std::string& out, int index) const;

private:
    const CCharCatalogEntry* ViewEntry(int index) const;
    int* CountOf(int kind);

    std::string m_folder;
    int m_computerCount = 0;
    int m_userCount = 0;
    int m_remoteCount = 0;
    std::vector<CCharCatalogEntry> m_entries;
    std::vector<UnreadableFile> m_unreadable;
    int m_viewCount = 0;
};

// The program's catalogue of characters.
CCharCatalog& GetCharCatalog();
