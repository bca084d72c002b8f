#pragma once

#include "characters/CharaRecords.h"
#include "game/PlayStats.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

class CCharCatalog;

// The names of a folder's files, upper-cased, listed once for MakeFileName
// and kept up to date with the names it gives: a host that makes many new
// characters names each one without listing its whole folder again. A name
// free in the list is checked on disk before it is given, so a file written
// since in the letter case this program writes is seen; one another program
// adds in another case meanwhile is not.
class CFolderNames
{
private:
    friend class CPdatDoc;
    std::string m_folder; // the folder listed (empty: none yet)
    std::unordered_set<std::string> m_taken;
};

// One character: the user, a computer opponent or a remote player. It holds
// the profile shown in the lists, the rating and game-record counters, 24
// play-statistics records, the tutorial topics still to show a user, and for
// computer characters the reading values, four condition records and five
// parameter sets of their thinking.
//
// A record is filled from a character file, from a network record or from the
// built-in default character, and stored back by its owner. Texts are UTF-8
// in memory; the files and network records keep CP932 bytes, and the byte
// limits of the names are CP932 bytes.
class CPdatDoc
{
public:
    static constexpr int kConditionCount = 4;
    static constexpr int kParamSetCount = 5;
    static constexpr int kStatCount = 24;
    static constexpr int kRecentScoreCount = 13;
    static constexpr int kYakuCount = 255;
    static constexpr int kTutorialTopics = 48;
    static constexpr int kPictureTypes = 4; // 0 realistic, 1 anime, 2 photo, 3 other
    // Room for the names in the catalogue entry and the network records.
    static constexpr std::size_t kCharaNameMax = 16;
    static constexpr std::size_t kFaceNameMax = 8;
    static constexpr std::size_t kVoiceNameMax = 5;
    static constexpr std::size_t kFileTitleMax = 8;

    // File magics.
    static constexpr const char* kMagic = "Tv5CharaDataFile0.00";
    static constexpr const char* kOldMagic = "Tv3CharaDataFile0.06";
    static constexpr const char* kUserExt = "KUC";
    static constexpr const char* kComputerExt = "KCC";
    // A character file is a few dozen kilobytes; anything far larger is not one.
    static constexpr std::size_t kMaxFileSize = 1u << 20;

    // Network record sizes.
    static constexpr std::size_t kNetRecordSize = 15972;
    static constexpr std::size_t kNetRecordFullSize = 16792;

    CPdatDoc();

    // Every field to the values of a new character.
    void ResetData();

    // ---- profile
    const std::string& GetFileTitle() const { return m_FileTitle; }
    const std::string& GetCharaName() const { return m_CharaName; }
    void SetCharaName(const std::string& name) { m_CharaName = name; }
    const std::string& GetProfile() const { return m_Profile; }
    void SetProfile(const std::string& profile) { m_Profile = profile; }
    int GetAge() const { return m_Age; }
    void SetAge(int age) { m_Age = age; }
    int GetSex() const { return m_Sex; }
    void SetSex(int sex) { m_Sex = sex; }
    int GetRating() const { return m_Rating; }
    void SetRating(int rating) { m_Rating = rating; }
    const std::string& GetPassword() const { return m_Password; }
    bool SetPassword(const std::string& password)
    {
        m_Password = password;
        return true;
    }
    const std::string& GetFaceName() const { return m_FaceName; }
    void SetFaceName(const std::string& name) { m_FaceName = name; }
    const std::string& GetVoiceName() const { return m_VoiceName; }
    void SetVoiceName(const std::string& name) { m_VoiceName = name; }
    int IsNoSort() const { return m_NoSort; }
    void SetNoSort(int noSort) { m_NoSort = noSort; }
    int IsUserChara() const { return m_UserChara; }
    void SetUserChara(int user) { m_UserChara = user; }
    int IsRemote() const { return m_Remote; }
    void SetRemote(int remote) { m_Remote = remote; }
    int IsCurrentVersion() const { return m_CurrentVersion; }
    int IsValid() const { return m_Valid; }
    void SetValid(int valid) { m_Valid = valid; }
    void SetReportBadFormat(int report) { m_ReportBadFormat = report; }

    // ---- parameters
    void GetReading(ReadingRecord& out) const { out = m_Reading; }
    // 0 for a user character, 1 for set 0, else the Enabled flag of
    // condition set.
    int IsConditionEnabled(int set) const;
    // Computer characters, sets 1-4 only.
    void SetConditionEnabled(int set, int value);
    // Copy condition set (1-4) or parameter set (0-4) when IsConditionEnabled
    // says so; otherwise false and out stays as it was.
    bool GetCondition(CondRecord& out, int set) const;
    bool GetParamSet(PolicyRecord& out, int set) const;
    // CallLevel, CautionLevel and RiichiLevel of set 0.
    int GetBasicParamA() const { return m_Policies[0].CallLevel; }
    int GetBasicParamB() const { return m_Policies[0].CautionLevel; }
    int GetBasicParamC() const { return m_Policies[0].RiichiLevel; }

    // ---- statistics and record
    // Statistics record i (0..23); nullptr outside.
    CPlayStats* GetStatRecord(int i);
    const CPlayStats* GetStatRecord(int i) const;
    void SetStatRecord(int i, const CPlayStats& stats);
    // Rating 1000; recent scores, counters and yaku wins 0. The statistics
    // and the parameters stay.
    void ClearRecord();

    // ---- tutorial topics (0..47): set = still to be shown
    int GetTutorialFlag(int n) const;
    void SetTutorialFlag(int n, int on);

    // ---- copies
    void CopyProfileTo(CPdatDoc& dest) const;
    void CopyReadingTo(CPdatDoc& dest) const;
    void CopyParamSetTo(CPdatDoc& dest, int set) const;
    void CopyRecordTo(CPdatDoc& dest) const;
    // The whole character except Shadow, PictureType, ThinkKind and the
    // statistics, which this record keeps.
    void CopyFrom(const CPdatDoc& source);
    // The built-in default character "Daiuchi".
    void LoadDefaultChara();

    // ---- parameter-set selection and statistics values
    // The parameter set (0..4) that applies: round index (0 East 1, ...),
    // dealer flag, place 1..4, own points, the points of the player in first
    // place.
    int SelectCondition(int round, int dealer, int place, int points, int topPoints) const;
    // Values derived from the statistics of the categories of set (0..4).
    int GetStatFavouriteYaku(int set) const;
    int GetStatMissWin(int set) const;
    int GetStatFold(int set) const;
    int GetStatCallParam(int set) const;
    int GetStatEarlyParam(int set) const;
    int GetStatMiddleParam(int set) const;
    int GetStatLateParam(int set) const;
    int GetStatRiichiParam(int set) const;
    int GetStatCautionParam(int set) const;
    int GetStatFlushParam(int set) const;
    int GetStatChantaParam(int set) const;
    int GetStatTanyaoParam(int set) const;
    // The statistics categories of a statistics-type set, as a bit mask.
    static uint32_t GetStatCategoryMask(int set);

    // ---- voice files
    // The names (without folder) of the voice set's WAV files that exist in
    // folder (variants 0-2 of kinds 0, 5 and 7, 0-9 of the others, the
    // sample voice), then its speech-line file. false for a voice name that
    // is not a plain name.
    static bool ListVoiceFiles(std::vector<std::string>& out, const std::string& folder,
                               const std::string& voiceName);
    // The record's voice files that exist in folder, ten variants of every
    // kind; false when the voice name is empty or not plain, or none exists.
    bool ListVoiceFilesIn(std::vector<std::string>& out, const std::string& folder) const;

    // ---- character file
    // Opens one character file (extension KUC or KCC, in any case). An
    // older-form file is kept when acceptOld is set; otherwise, with
    // askConvert, the user is asked to convert it, and it is then rewritten
    // in the current form. false when the file cannot be used; the record is
    // then as it was before.
    bool OpenChara(const std::string& path, int acceptOld, int askConvert);
    // Opens the character with that display name through the catalogue
    // (the program's own catalogue when none is given).
    bool OpenByName(const std::string& name, int report, const CCharCatalog* catalog = nullptr);
    // Stores the record in the UserData folder under its file title, or
    // under a new file name made from the display name.
    bool SaveChara();
    // Saves several records as SaveChara does, as one: every file is written
    // first and then all are put in place together, so that a failure or a
    // kill leaves either all the old files or all the new ones. false when
    // one of them was not saved (a read-only file is named and left out).
    static bool SaveCharaSet(std::span<CPdatDoc* const> docs);
    bool SaveAs(const std::string& path);
    // Reads a file into the record; messages by cause. A zero-length file
    // reads nothing and succeeds.
    bool OnOpenDocument(const std::string& path);
    // Writes the record to a file through a temporary file; a read-only
    // target is refused with a message.
    bool OnSaveDocument(const std::string& path);

    // The file image: LoadImage reads either form (false for anything that is
    // not a character file, leaving the record as it was); StoreImage
    // writes the current form. Both take FileTitle from the path.
    bool LoadImage(std::span<const uint8_t> bytes, const std::string& path);
    std::vector<uint8_t> StoreImage() const;
    // Whether bytes are a whole file in the form StoreImage writes: nothing
    // missing, nothing after its end, every value in range.
    static bool IsWholeImage(std::span<const uint8_t> bytes);
    // The same, giving with name the display name the file holds: a save
    // journal's check that a file is a whole copy of the character whose
    // place it takes.
    static bool IsWholeImageOf(std::span<const uint8_t> bytes, std::string* name);

    // A new file path folder + title + ".KUC"/".KCC" whose file does not
    // exist yet, the title made from the display name: at most 5 bytes of it
    // (upper-cased, without blanks and the characters \ / : , ; * ? " < > |)
    // and three base-36 digits. false, with a message, when all 46,656 titles
    // are taken. With known, the folder's names are listed once into it and
    // the later calls for that folder use them (see CFolderNames).
    static bool MakeFileName(std::string& out, int user, const std::string& name, const std::string& folder,
                             CFolderNames* known = nullptr);
    // The 5-byte title prefix (CP932 bytes) of a display name (CP932 bytes).
    static std::string MakeTitlePrefix(const std::string& cp932Name);
    static bool MakeFileNameExt(std::string& out, const std::string& title, int user);
    // The titles of the *.BMP files in a folder, in name order.
    static bool ListFacePictures(std::vector<std::string>& out, const std::string& folder);

    // ---- network records
    std::vector<uint8_t> PackNetRecord() const;
    std::vector<uint8_t> PackNetRecordFull() const;
    // The records come from peers: false, leaving the record as it was, for a
    // record of the wrong size, a face or voice name that is not a plain
    // name, or an index value out of range.
    bool UnpackNetRecord(std::span<const uint8_t> record);
    bool UnpackNetRecordFull(std::span<const uint8_t> record);
    // The built-in default character as a full network record.
    static const std::vector<uint8_t>& GetDefaultCharaImage();

    bool operator==(const CPdatDoc&) const = default;

    // ---- fields
    int32_t m_ReportBadFormat = 0;
    int32_t m_CurrentVersion = 1;
    int32_t m_Valid = 0;
    std::string m_FileTitle;
    uint32_t m_TutorialFlags = 0xFFFFFFFFu; // topics 0-31
    uint16_t m_TutorialFlags2 = 0xFFFC;     // topics 32-47
    int32_t m_Remote = 0;
    int32_t m_UserChara = 0;
    std::string m_CharaName;
    std::string m_Profile;
    std::string m_FaceName;
    std::string m_VoiceName;
    int32_t m_Sex = 2; // 0 male, 1 female, 2 not given
    int32_t m_Age = -1;
    int32_t m_Shadow = 1;
    int32_t m_PictureType = 3;
    int32_t m_Rating = 1000;
    std::string m_Password; // plain text
    int32_t m_NoSort = 0;
    ReadingRecord m_Reading;
    int32_t m_ThinkKind = 0; // 0 condition type, 1 statistics type, 2 user
    std::array<CondRecord, kConditionCount> m_Conditions{};
    std::array<PolicyRecord, kParamSetCount> m_Policies{};
    std::array<CPlayStats, kStatCount> m_Stats{};
    std::array<int32_t, kRecentScoreCount> m_RecentScores{};
    RecordCounters m_Counters{};
    std::array<int32_t, kYakuCount> m_YakuWins{};

private:
    bool ReadBody(platform::CByteReader& in, bool current);
    void WriteBody(platform::CByteWriter& out) const;
    // The file SaveChara writes: the record's own, or a new one named from
    // the display name (empty, with a message, when none could be made).
    std::string SaveTarget();
    bool HasValidIndices() const;
};

// A name that may become part of a path: not empty, no "/" or "\", no "..".
// Face and voice names come from files and peers and are checked with it.
bool IsPlainName(const std::string& name);
// An optional name: empty, or plain.
bool IsEmptyOrPlainName(const std::string& name);

// The text with its ASCII letters upper-cased.
std::string UpperAscii(std::string text);
// The title of a path: its file name cut at the last "."; empty when the
// name has no ".".
std::string FileTitleOf(const std::string& path);
// The upper-cased extension of a path ("" when there is none).
std::string UpperExtensionOf(const std::string& path);
// Whether a plain file name is a character file's ("*.KUC", "*.KCC", in
// any letter case): the files the four seats' records are saved to.
bool IsCharaFileName(const std::string& name);
// Character data comes from systems whose file names ignore letter case: a
// path whose file does not exist stands for the file of its folder whose name
// differs only in ASCII letter case, when there is one.
std::string ResolveFileCase(const std::string& path);
// The files of a folder whose extension is ext (compared without regard to
// case), in name order; regular files only (the other entries of that
// extension go to *others, in name order, when asked for).
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext,
                                                std::vector<std::string>* others = nullptr);
