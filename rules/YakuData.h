#pragma once

#include "rules/YakuTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CMentsuList;
class CTehai;
class CYakuD;
class CYakuK;
class CYakuL;
class CYakuN;

// Slot types: the type byte of a slot record and of a slot in the yaku data file.
enum : int
{
    kYakuSlotEmpty = 0,
    kYakuSlotPattern = 1,
    kYakuSlotNagashi = 2,
    kYakuSlotDora = 3,
    kYakuSlotSituation = 4,
};

// One slot of the yaku table as a fixed record: byte 0 the slot type, byte 1 the enable byte,
// bytes 2-3 zero, bytes 4-67 the common part, from byte 68 the body of the type. The layout of
// the common part and the bodies is that of the current yaku data file. The yaku tools edit
// records and the network transfer sends them.
struct YAKUSLOTREC
{
    static constexpr std::size_t kSize = 152;
    static constexpr std::size_t kCommonOffset = 4;
    static constexpr std::size_t kCommonSize = 64;
    static constexpr std::size_t kBodyOffset = 68;

    uint8_t GetType() const { return bytes[0]; }
    uint8_t GetEnabled() const { return bytes[1]; }
    uint8_t GetId() const { return bytes[kCommonOffset]; }
    // The name field's text as stored (CP932 bytes up to the terminating zero).
    std::string GetRawName() const;
    uint8_t GetBase() const { return bytes[kCommonOffset + 26]; }

    // The bytes a record of the type carries: what the network transfer sends (2 for an empty
    // slot, 152 pattern, 132 nagashi-type, 80 dora-type and situational).
    static std::size_t GetWireSize(int type);

    std::array<uint8_t, kSize> bytes{};
};
using YakuSlotRecord = YAKUSLOTREC;

// The container of the yaku in force: it owns a yaku table, reads and writes the yaku data file
// (the current third version; the first and second versions are read and converted), and turns
// each of the 255 slots into a fixed record and back.
//
// The file is outside input: every count, tile kind, name, base id and exclusive set is checked
// and a file that breaks any of them is refused whole, leaving the table as it was.
class CYakuData
{
public:
    static constexpr const char* kMagicV3 = "TilvarYaku Ver3";
    static constexpr const char* kMagicV2 = "TilvarYaku Ver2";
    static constexpr const char* kMagicV1 = "TilvarYaku Ver1";
    static constexpr std::size_t kMagicSize = 16;
    // The default file in the UserData folder; an existing file is found whatever the case of
    // its name.
    static constexpr const char* kDefaultFileName = "TvYaku.kyd";
    // What a caller shows when a load failed and it falls back on the built-in yaku.
    static constexpr const char* kLoadFailedMessage =
        "役ﾃﾞｰﾀをﾌｧｲﾙから読み込めません。初期設定の役を使用します。";
    static constexpr const char* kCreateFolderQuestion =
        "ﾃﾞｰﾀ用のﾌｫﾙﾀﾞ('\\UserData')が見つかりません。作成しますか？";

    // Version codes (GetVersion): -1 nothing loaded, 0 a third- or second-version file, 2 a
    // first-version file.
    static constexpr int kVersionNone = -1;

    // Asks the user a yes/no question; true for yes.
    using Question = std::function<bool(const std::string& text)>;
    // Runs the property sheet of a slot on a copy of its record; true when the user ended it
    // with OK after changing something (the record then holds the new values).
    using RecordEditor = std::function<bool(YAKUSLOTREC& record)>;

    CYakuData();
    ~CYakuData();
    CYakuData(const CYakuData&) = delete;
    CYakuData& operator=(const CYakuData&) = delete;

    CYakuTable& GetTable() { return *m_pTable; }
    const CYakuTable& GetTable() const { return *m_pTable; }
    int GetVersion() const { return m_nVersion; }

    // The UserData folder that holds the default file; the application passes its data folder.
    void SetUserDataDir(const std::filesystem::path& folder) { m_UserDataDir = folder; }
    const std::filesystem::path& GetUserDataDir() const { return m_UserDataDir; }
    // The default file: an existing file of that name in the UserData folder in any case of
    // letters, else the name as written.
    std::filesystem::path GetDefaultPath() const;
    // Who answers the question whether to create a missing UserData folder on save; without
    // one the answer is no.
    void SetQuestion(Question question) { m_Question = std::move(question); }

    // Reads the file at the path, or the default file when useGivenPath is false. False when
    // the file cannot be read, lacks a known magic or holds anything invalid; the table and the
    // version code then stay as they were. Records that an older version's conversion refused
    // are loaded disabled and counted (GetBadCount).
    bool Load(const std::filesystem::path& path, bool useGivenPath);
    // Writes the table in the current version to the path, or to the default file. The old
    // file is replaced only once the new one is complete.
    bool Save(const std::filesystem::path& path, bool useGivenPath);
    // The file image that Save writes.
    std::vector<uint8_t> SaveToBytes() const;
    bool LoadFromBytes(const std::vector<uint8_t>& bytes);

    // Records of the last load that were loaded disabled, and the message that reports them.
    int GetBadCount() const { return m_nBadCount; }
    static std::string FormatBadYakuMessage(int count);
    // Why the last load or save failed.
    const std::string& GetLastError() const { return m_strError; }
    // The errno of the last failed Save's write (ENOSPC, EACCES, ...); 0 when none.
    int GetLastErrorNumber() const { return m_nErrorNumber; }

    // Rebuilds the table with the built-in yaku.
    void SetDefaults();
    // The other's table becomes a deep copy of this one, and its version code this one's.
    void CopyTo(CYakuData& other) const;

    CYaku* GetYaku(int slot) const;
    bool IsEnabled(int slot) const;
    int GetSlotType(int slot) const;

    static void ClearRecord(YAKUSLOTREC& record);
    // Deletes the slot's yaku and disables it.
    bool ClearSlot(int slot);

    // Fill the record from the slot's yaku (type, common part, body), store the enable byte in
    // byte 1 and answer it.
    int ExportSlotN(YAKUSLOTREC& record, int slot) const;
    int ExportSlotK(YAKUSLOTREC& record, int slot) const;
    int ExportSlotD(YAKUSLOTREC& record, int slot) const;
    int ExportSlotL(YAKUSLOTREC& record, int slot) const;
    // The export of the slot's kind, or a cleared record for an empty slot.
    int ExportSlot(YAKUSLOTREC& record, int slot) const;

    static void MakeRecordN(YAKUSLOTREC& record, const CYakuN& yaku);
    static void MakeRecordK(YAKUSLOTREC& record, const CYakuK& yaku);
    static void MakeRecordD(YAKUSLOTREC& record, const CYakuD& yaku);
    static void MakeRecordL(YAKUSLOTREC& record, const CYakuL& yaku);

    // Create the slot's yaku of the kind (or refill the one there), set it from the record and
    // the slot's enable byte from byte 1. False when the record is invalid; the slot is then
    // left as it was.
    bool ImportSlotN(int slot, const YAKUSLOTREC& record);
    bool ImportSlotK(int slot, const YAKUSLOTREC& record);
    bool ImportSlotD(int slot, const YAKUSLOTREC& record);
    bool ImportSlotL(int slot, const YAKUSLOTREC& record);
    // The import of the record's type; type 0 clears the slot.
    bool ImportSlot(int slot, const YAKUSLOTREC& record);

    // Edit a slot's record in its property sheet. The editor works on a copy: a record of
    // another type starts as a new one (id = slot, han 1, no base yaku); the copy is written
    // back only when the editor reports a confirmed change. The tools import the record
    // afterwards.
    bool EditSlotN(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const;
    bool EditSlotK(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const;
    bool EditSlotD(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const;
    bool EditSlotL(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const;

    // Whether the slot's pattern yaku allows a win of that kind for that seat wind; false for an
    // empty slot or another kind.
    bool IsAllowed(int slot, bool selfDrawn, int seatWind) const;

    // A random finished hand that shows the slot's pattern yaku, in display form: the tiles
    // (14 codes, or the seven pair tiles of a seven-pairs hand, or one tile per block) and one
    // block kind per entry (open x 8 + block kind, 4 the head; 0 in the first entry for a hand
    // without blocks); entries the hand does not fill keep what the caller put there. With
    // quick only the generator is asked. With a list, the hand's yaku (the reading worth most)
    // are put in it, and a hand that does not show the slot's yaku among them is refused with
    // reason 22. The winning tile's kind goes to *winningKind (34 without a sample).
    bool MakeSampleHand(std::span<uint8_t, 14> tiles, std::span<uint8_t, 14> blocks, int slot, int& reason,
                        bool fill, bool quick, int roundWind, int seatWind, std::vector<uint8_t>* yakuIds,
                        bool selfDrawn, uint8_t* winningKind) const;

private:
    bool LoadImpl(const std::vector<uint8_t>& bytes);

    std::unique_ptr<CYakuTable> m_pTable;
    int m_nVersion = kVersionNone;
    int m_nBadCount = 0;
    std::string m_strError;
    int m_nErrorNumber = 0;
    std::filesystem::path m_UserDataDir;
    Question m_Question;
};
