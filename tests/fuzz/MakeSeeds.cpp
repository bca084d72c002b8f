// Writes a small seed corpus for the fuzz targets: valid archives of both
// forms and every depth, JPEG streams of the usual samplings, packed faces,
// BMP files of each depth, and the game's own files as its writers make
// them: game-file bodies of every section from a game played by four
// computer players, their table snapshots, yaku data of each version,
// character files of both forms, a speech-line file, rule files of both
// versions, a game settings file, the settings values and yakuman histories.

#include "characters/PdatDoc.h"
#include "characters/SerifuDoc.h"
#include "engine/GameSaveBody.h"
#include "game/TakuGame.h"
#include "modules/netlib/NetWire.h"
#include "net/GamePacket.h"
#include "net/GamePayloads.h"
#include "net/NetChatLog.h"
#include "net/NetEngineRecords.h"
#include "net/NetFaceBuffer.h"
#include "net/NetPlayerInfo.h"
#include "net/YakuChunk.h"
#include "picture/Baf.h"
#include "picture/DibSurface.h"
#include "picture/FacePack.h"
#include "platform/ByteIO.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/DataProtector.h"
#include "platform/IniSettingsStore.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SafeFile.h"
#include "records/AppSettings.h"
#include "records/ContentInstaller.h"
#include "records/DataFolders.h"
#include "records/GameFile.h"
#include "records/RuleRecord.h"
#include "records/SysGameRecord.h"
#include "rules/YakuData.h"
#include "rules/YakuN.h"
#include "ruletools/ExpertRanking.h"
#include "ruletools/VsHumanRecord.h"
#include "ruletools/YakumanDoc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <jpeglib.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/generators/WavWriter.h"
#include "tests/fuzz/GameFuzzSupport.h"
#include "tests/picture/BafTestUtil.h"

namespace fs = std::filesystem;
using namespace baftest;

namespace
{
// A seed that cannot be written ends the whole run with status 1. Callers create the folder
// beforehand.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    if (!platform::ReplaceFileContents(path, bytes))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Compresses a generated picture in memory with libjpeg. h and v are the sampling factors of the
// first component against the other two: 2 and 2 give 4:2:0, 2 and 1 give 4:2:2, 1 and 1 keep full
// colour resolution. They count only for three components. restart is the number of MCUs between
// restart markers, with 0 for none.
std::vector<uint8_t> Jpeg(int width, int height, int components, int h, int v, int restart)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The standard error handler prints a message and exits the process on a fatal error, so no
    // failure has to be handled below.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that must be set before; quality, restart interval
    // and sampling must come after, or the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    cinfo.restart_interval = static_cast<unsigned>(restart);
    if (components == 3)
    {
        cinfo.comp_info[0].h_samp_factor = h;
        cinfo.comp_info[0].v_samp_factor = v;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width * components));
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // The cast keeps the low eight bits, which makes the slope wrap around: byte 40 of row 2
        // is 280 + 6 = 286, stored as 30.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>(i * 7 + cinfo.next_scanline * 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Pointer and size are final only after jpeg_finish_compress, since the output may have moved
    // to a larger block. Destroying the compressor does not release that block, so it is copied
    // and then freed here.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Builds an old-form archive by hand: magic, colours, counts, two graphic headers, the optional
// animation and at the end the data of both graphics. The first graphic is of type 0 with one byte
// for each of its 4 x 3 pixels; type applies to the second one only, whose data stay the same
// whatever type is asked for.
std::vector<uint8_t> OldArchive(bool animations, uint8_t type)
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    w.Bytes(animations ? "A001" : "G001", 4);
    // 236 colours of three bytes take 708 bytes. Entry 5 is set apart as 5, 255, 0; elsewhere the
    // doubled value wraps, so that entry 200 gets 400 - 256 = 144.
    for (int i = 0; i < 236; ++i)
    {
        w.U8(static_cast<uint8_t>(i));
        w.U8(static_cast<uint8_t>(i == 5 ? 255 : 2 * i));
        w.U8(static_cast<uint8_t>(i == 5 ? 0 : 255 - i));
    }
    // Must agree with the two graphic headers written below.
    w.U8(2);
    if (animations)
        w.U8(1);
    const std::vector<uint8_t> raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> code = {0x00, 0x00, 9, 8, 7, 0x00, 0x00, 0x03, 4,
                                       0x00, 0x00, 5, 6, 7, 8,    9,    10};
    for (int g = 0; g < 2; ++g)
    {
        w.U32(4);
        w.U32(3);
        w.U8(g == 0 ? 0 : type);
        // Each header carries the length of its own data, 12 bytes for the first graphic and 17
        // for the second.
        w.U32(static_cast<uint32_t>(g == 0 ? raw.size() : code.size()));
        w.U32(0);
    }
    if (animations)
    {
        w.U32(2);
        w.FixedString("tsumo_0", 8);
        w.U8(1);
        for (int f = 0; f < 2; ++f)
        {
            w.U8(static_cast<uint8_t>(f));
            w.U32(120);
            w.I32(-f);
            w.I32(f);
        }
    }
    // The data follow in the order of the headers, after the animation, with nothing between them.
    w.Bytes(raw.data(), raw.size());
    w.Bytes(code.data(), code.size());
    return out;
}
// Bodies of game files saved by a game of four computer players: before the
// seat drawing, after it, after the first dealer's choice and at a few
// points of the match.
std::vector<std::vector<uint8_t>> GameBodies()
{
    // The process number in the name keeps two runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("tv_make_seeds_" + std::to_string(::getpid()));
    CCharCatalog catalog;
    if (!gamefuzz::SetUpFolders(folder, catalog))
    {
        std::fprintf(stderr, "cannot set up %s\n", folder.c_str());
        std::exit(1);
    }
    platform::CManualClock clock(1000);
    CHeadlessHost host;
    host.SetCharCatalog(&catalog);
    auto engine = gamefuzz::NewEngine(host);
    if (!engine)
        std::exit(1);
    // The slots take the names of the characters that SetUpFolders has just written; the load
    // target sets up the same four, so the saved names can be found there.
    for (int slot = 0; slot < 4; ++slot)
        engine->SetPlayerSlot(slot, gamefuzz::kNames[static_cast<std::size_t>(slot)], 0, {});
    engine->SetGameType(kGameFree, {}, {}, {});
    if (!engine->StartNewGame(1))
    {
        std::fprintf(stderr, "the seed game did not start\n");
        std::exit(1);
    }
    std::vector<std::vector<uint8_t>> bodies;
    // Each save goes into a buffer of its own, which is then moved into the list; the engine plays
    // on afterwards.
    const auto save = [&]
    {
        std::vector<uint8_t> bytes;
        platform::CByteWriter out(bytes);
        engine->SaveGame(out);
        bodies.push_back(std::move(bytes));
    };
    // A phase can last for several frames, so the ones already saved are remembered and each gives
    // one body.
    std::vector<int> phasesSaved;
    int tableSaves = 0;
    long mainLoopFrames = 0;
    int ended = 0;
    // Ends with the match, after four saves at the table, or after two million frames if neither
    // comes.
    for (long frame = 0; frame < 2000000 && !ended && tableSaves < 4; ++frame)
    {
        const int phase = engine->GetSeqPhase();
        if ((phase == 7 || phase == 15 || phase == 18) &&
            std::find(phasesSaved.begin(), phasesSaved.end(), phase) == phasesSaved.end())
        {
            phasesSaved.push_back(phase);
            save();
        }
        const CTakuGame* table = engine->GetTable();
        // The counter stands last in the condition, so it advances only on frames where the match
        // is in play and no play step is running. Saves fall on the qualifying frames 0, 3000,
        // 6000 and 9000.
        if (phase == kPhaseMainLoop && table != nullptr && !engine->GetPlaySteps().IsRunning() &&
            table->GetMatchState() == kMatchPlay && mainLoopFrames++ % 3000 == 0)
        {
            save();
            ++tableSaves;
        }
        // The manual clock moves only when RunFrame returns false, by 100 each time, so the game
        // does not wait for real time.
        int redrawn = 0;
        if (!engine->RunFrame(redrawn, ended))
            clock.Advance(100);
    }
    // The engine is destroyed while its host and catalogue still exist, and before the folder with
    // its characters is deleted.
    engine.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
    return bodies;
}

// A yaku data file of the second or first version, in the older layouts:
// a pattern yaku and a situation or nagashi-type yaku after 60 empty slots.
std::vector<uint8_t> OldYakuFile(bool first)
{
    // The header is 16 bytes with the magic at the front and zeros behind it. The whole file comes
    // to 731 bytes in the first version and 792 in the second.
    std::vector<uint8_t> out(16, 0);
    const std::string magic = first ? CYakuData::kMagicV1 : CYakuData::kMagicV2;
    std::copy(magic.begin(), magic.end(), out.begin());
    // The block that both kinds of yaku share, 60 bytes in the first version and 64 in the second.
    // The name starts at byte 1 in CP932 and must end before byte 19, which holds han, so it has
    // 18 bytes at most; "立直" takes four.
    const auto common = [first](int id, const std::string& name, int han)
    {
        std::vector<uint8_t> c(first ? 60 : 64, 0);
        c[0] = static_cast<uint8_t>(id);
        const std::string cp932 = platform::ToCp932(name);
        std::copy(cp932.begin(), cp932.end(), c.begin() + 1);
        c[19] = static_cast<uint8_t>(han);
        c[first ? 24 : 26] = 255;
        return c;
    };
    // A used slot is its type, a 1, the shared block and a body whose length depends on type and
    // version. An empty slot is two zero bytes and nothing more.
    const auto record = [&out](int type, const std::vector<uint8_t>& c, const std::vector<uint8_t>& body)
    {
        out.push_back(static_cast<uint8_t>(type));
        out.push_back(1);
        out.insert(out.end(), c.begin(), c.end());
        out.insert(out.end(), body.begin(), body.end());
    };
    // The slots are written in order without numbers, so the count of empty ones fixes the place
    // of the others: 60 empty, then 60 and 61 in use, then 62 to 254 empty, 255 in all. The ids
    // given to common match those places.
    for (int slot = 0; slot < 60; ++slot)
        out.insert(out.end(), {0, 0});
    // The body is one byte longer in the second version, and the fields set from byte 41 on lie
    // one byte later there: 41, 42 and 74 become 42, 43 and 75.
    std::vector<uint8_t> pattern(first ? 77 : 78, 0);
    pattern[3] = kAgariFormFourMelds;
    pattern[first ? 41 : 42] = 1;
    pattern[first ? 42 : 43] = 33;
    pattern[first ? 74 : 75] = 1;
    record(kYakuSlotPattern, common(60, "白", 1), pattern);
    // The second record differs by version: a situation body of 8 bytes in the first, a nagashi
    // body of 58 bytes in the second.
    if (first)
    {
        std::vector<uint8_t> situation(8, 0);
        situation[1] = 1;
        situation[2] = 5;
        record(kYakuSlotSituation, common(61, "立直", 1), situation);
    }
    else
    {
        std::vector<uint8_t> nagashi(58, 0);
        nagashi[37] = 2;
        nagashi[39] = 8;
        nagashi[54] = 255;
        nagashi[55] = 1;
        record(kYakuSlotNagashi, common(61, "流し", 1), nagashi);
    }
    for (int slot = 62; slot < 255; ++slot)
        out.insert(out.end(), {0, 0});
    if (!first)
        out.insert(out.end(), {0, 1});
    return out;
}

// Writes the seeds that the game's own classes can produce, mostly by filling an object and
// storing its image. It also creates the "body" folder, which SmallReaderSeeds uses later without
// creating it.
void GameSeeds(const fs::path& root)
{
    for (const char* kind :
         {"body", "snapshot", "yaku", "chara", "serifu", "rule", "sysgame", "settings", "yakuman"})
        fs::create_directories(root / kind);

    int n = 0;
    // Each body is read back before it is written. That proves it valid, and it yields the section
    // number for the file name and the table snapshot held inside.
    for (const std::vector<uint8_t>& body : GameBodies())
    {
        CGameSaveBody read;
        std::string error;
        platform::CByteReader in(body);
        if (!read.Read(in, error))
        {
            std::fprintf(stderr, "a saved game body does not read back: %s\n", error.c_str());
            std::exit(1);
        }
        // Several bodies can share a section, so the running number keeps one from replacing
        // another.
        const std::string name =
            "section" + std::to_string(read.section) + "-" + std::to_string(n++) + ".bin";
        Write(root / "body" / name, body);
        // Only a body that carries a table snapshot gives a second seed, under the same name in
        // the other folder.
        if (!read.snapshot.empty())
            Write(root / "snapshot" / name, read.snapshot);
    }

    CYakuData yaku;
    yaku.SetDefaults();
    Write(root / "yaku" / "v3.kyd", yaku.SaveToBytes());
    Write(root / "yaku" / "v2.kyd", OldYakuFile(false));
    Write(root / "yaku" / "v1.kyd", OldYakuFile(true));

    CPdatDoc chara;
    chara.LoadDefaultChara();
    chara.SetCharaName("Fuzz");
    chara.m_Password = "secret";
    chara.GetStatRecord(3)->m_wHands = 12;
    std::vector<uint8_t> image = chara.StoreImage();
    Write(root / "chara" / "current.kcc", image);
    // The older form: its own magic, and nothing after the yaku wins.
    const std::string oldMagic = CPdatDoc::kOldMagic;
    // The magic starts at byte 1 of the image; the byte before it stays as it is.
    std::copy(oldMagic.begin(), oldMagic.end(), image.begin() + 1);
    // Cuts the tail that only the current form has: 12 bytes and one flat record for each entry of
    // m_Stats. If StoreImage writes more or less after the yaku wins, this sum must change with
    // it.
    image.resize(image.size() - 12 - chara.m_Stats.size() * CPlayStats::kFlatSize);
    Write(root / "chara" / "old.kcc", image);

    CSerifuDoc serifu;
    CSerifuSet& set = serifu.GetCurrentSet();
    set.Name = "Fuzz";
    set.Description = "説明";
    set.MinAge = 18;
    set.MaxAge = 25;
    set.Sex = 1;
    for (int kind = 0; kind < CSerifuSet::kEventKinds; ++kind)
        for (int line = 0; line < CSerifuSet::EventLineCount(kind); ++line)
            set.EventLines[static_cast<std::size_t>(kind)][static_cast<std::size_t>(line)] =
                "e" + std::to_string(kind) + "-" + std::to_string(line);
    set.SituationLines[0][0] = "ロン";
    set.SituationLines[6][49] = "s6-49";
    Write(root / "serifu" / "set.sdf", serifu.StoreImage());

    CYakumanDoc yakuman;
    yakuman.Add({"国士無双", "Fuzz", "", "2024/03/05", 1, 0, 0});
    yakuman.Add({"四暗刻", "ふぁず", "Other", "2024/03/06", 0, 1, 1});
    Write(root / "yakuman" / "two.ymd", yakuman.StoreImage());
    // One record with its yaku name in the UTF-16 string form.
    const std::vector<uint8_t> wide{1,   0,   0,   0,   0xFF, 0xFE, 0xFF, 2,   0x27, 0x59, 0x09, 0x4E, 1,
                                    'F', 0,   0,   0,   0,    0,    10,   '2', '0',  '2',  '4',  '/',  '0',
                                    '1', '/', '0', '1', 1,    0,    0,    0,   0,    0,    0,    0};
    Write(root / "yakuman" / "wide.ymd", wide);

    RuleRecord rule;
    Write(root / "rule" / "default.rul", rulefile::Encode(rule));
    // These values set the second seed apart from the default rule, and they are still in place
    // when the first-version file is made below.
    rule.HanchanType = 2;
    rule.Haikyu = 30000;
    rule.Dobon = 1;
    Write(root / "rule" / "changed.rul", rulefile::Encode(rule));
    // The older rule file is put together by hand: a block of kMagicSize bytes, filled with zeros
    // after the magic, then the fields as 32-bit integers.
    std::vector<uint8_t> v1(rulefile::kMagicSize, 0);
    std::copy_n(rulefile::kMagicV1, std::strlen(rulefile::kMagicV1), v1.begin());
    platform::CByteWriter fields(v1);
    // Only the first kV1FieldCount fields belong to this version, taken in the order of the
    // record's field index.
    for (int i = 0; i < static_cast<int>(rulefile::kV1FieldCount); ++i)
        fields.I32(rule.Field(i));
    Write(root / "rule" / "v1.rul", v1);

    SysGameRecord sysGame;
    Write(root / "sysgame" / "default.bin", sysgamefile::Encode(sysGame));
    sysGame.ShowTenbou = 1;
    sysGame.EvtSetting = {0, 1, 0, 1, 0};
    Write(root / "sysgame" / "changed.bin", sysgamefile::Encode(sysGame));

    // Loading from an empty store leaves the settings at their defaults, and saving writes them
    // all out. The screen width is the only input that differs between the three files.
    for (const int width : {640, 1024, 1600})
    {
        platform::CMemorySettingsStore store;
        CAppSettings settings;
        SettingsEnvironment env;
        env.ScreenWidth = width;
        settings.Load(store, env);
        settings.Save(store);
        std::string text;
        // One "key\name=value" a line, the form that the settings target splits again at the first
        // '=' and the last backslash before it.
        for (const auto& [name, value] : store.Snapshot())
            text += name + "=" + value + "\n";
        Write(root / "settings" / ("width" + std::to_string(width) + ".txt"),
              std::vector<uint8_t>(text.begin(), text.end()));
    }
}
} // namespace

// A file a writer made, for a seed; a writer that failed costs its seed only
// (an empty one), not the other targets' corpora.
std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileContents(path, 1u << 24, bytes))
        std::fprintf(stderr, "warning: no seed from %s\n", path.c_str());
    return bytes;
}

// The bytes of the text alone, without a terminating zero.
std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// The small readers' files as their writers make them, and small game-file
// bodies from before the table, which the body targets run through quickly.
void SmallReaderSeeds(const fs::path& root)
{
    for (const char* kind :
         {"header", "marker", "key", "chat", "probe", "wave", "vshuman", "lrf", "expert", "fgf", "ini"})
        fs::create_directories(root / kind);
    // The writers below need real files, so they work in a scratch folder that carries the process
    // number; finished files are read back from it and written again as seeds.
    const fs::path scratch = fs::temp_directory_path() / ("tv_small_seeds_" + std::to_string(::getpid()));
    fs::create_directories(scratch);

    ParlourState parlour;
    parlour.games = 3;
    parlour.money = 12000;
    parlour.opponents = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    parlour.plays = {1, 2, 0, 1};
    Write(root / "header" / "screen.tvg", gamefile::MakeHeader(gamefile::kKindParlourScreen, parlour));
    Write(root / "header" / "parlour-game.tvg", gamefile::MakeHeader(gamefile::kKindParlourGame, parlour));
    // An empty parlour record goes with the plain game, while the two parlour kinds above share
    // the filled one.
    Write(root / "header" / "game.tvg", gamefile::MakeHeader(gamefile::kKindGame, {}));

    // The installer writes the user's marker after copying the data folder's files.
    const fs::path disc = scratch / "disc";
    // Only the source side is laid out here; the work folder is left for Install to fill.
    const fs::path work = scratch / "work";
    fs::create_directories(disc / CDataFolders::kSystem);
    fs::create_directories(disc / CDataFolders::kUserData);
    Write(disc / CDataFolders::kSystem / CContentInstaller::kMarkerName,
          TextBytes(std::string(CContentInstaller::kMarkerTag) + " 3\n"));
    // A few bytes are enough for the files to be copied, as only the marker is taken from the
    // result.
    Write(disc / CDataFolders::kUserData / "BEG1.KCC", {1, 2, 3});
    Write(disc / CDataFolders::kSystem / "Rule.KRF", {4, 5});
    CContentInstaller::Install(disc, work);
    Write(root / "marker" / "installed.ver",
          FileBytes(work / CDataFolders::kSystem / CContentInstaller::kMarkerName));

    platform::CDataProtector protector(scratch / "key");
    const std::vector<uint8_t> secret = {'p', 'a', 's', 's'};
    // Protect gives no value when it fails; then the sealed seed is left out and the run goes on.
    if (const auto sealed = protector.Protect(secret, "fuzz"))
        Write(root / "key" / "sealed.bin", *sealed);
    // Read only after the protector has worked, because nothing else here makes the key file.
    Write(root / "key" / "key.bin", FileBytes(scratch / "key"));

    CNetChatLog chat;
    chat.Open((scratch / "chat.LOG").string(), true);
    chat.Append("Alice", "よろしく");
    chat.Append("Bob", "hi>>there");
    // Closed before the file is read back through its path, so that both lines are in it.
    chat.Close();
    Write(root / "chat" / "two.log", FileBytes(scratch / "chat.LOG"));

    const char* const probeLines[] = {
        "hand=123m456p789s11z234m win=4m by=ron seat=2 round=1",
        "hand=33445566778899m win=5m by=ron seat=1 round=1 riichi ippatsu dora=7s ura=5s",
        "hand=123m456p11z234m win=4m by=tsumo melds=ankan:9999s rinshan dora=1p2p",
        "hand=234m567p55s melds=chi:345s,chi:678m win=2m by=ron seat=2 round=1 chankan",
        "hand=19m19p19s1234567z1m win=1m by=tsumo first",
    };
    int n = 0;
    for (const char* line : probeLines)
        Write(root / "probe" / ("line" + std::to_string(n++) + ".txt"), TextBytes(line));

    // A hundredth of a second of sound keeps the file small. The same canvas is written twice, the
    // second time at a rate of 22050.
    CSoundCanvas beep(0.01);
    beep.AddBeep(0, 880, 0.5, 0.01);
    beep.WriteWav((scratch / "beep.wav").string());
    Write(root / "wave" / "beep.wav", FileBytes(scratch / "beep.wav"));
    beep.WriteWav((scratch / "beep22.wav").string(), 22050);
    Write(root / "wave" / "beep22.wav", FileBytes(scratch / "beep22.wav"));

    CVsHumanRecord record(scratch / CVsHumanRecord::kFileName);
    // One entry with a plain name and a gain, one with a Japanese name and a loss, so that both
    // signs and multi-byte text occur.
    record.AddEntry({"Alba", 120});
    record.AddEntry({"ふぁず", -45});
    record.Save();
    Write(root / "vshuman" / "two.dat", FileBytes(scratch / CVsHumanRecord::kFileName));

    // Local-rule descriptors are four lines of CP932 text.
    std::string lrf;
    for (const char* line : {"大阪ルール", "OSAKAR", "OSAKAY", "関西の一般的な決まりです。"})
        lrf += platform::ToCp932(line) + "\r\n";
    Write(root / "lrf" / "osaka.lrf", TextBytes(lrf));
    Write(root / "fgf" / "U01.fgf", TextBytes("18\r\n40\r\n1\r\n"));

    platform::CMemorySettingsStore store;
    CExpertRanking ranking(store);
    // The time is given outright and not taken from the clock, so that every run writes the same
    // seed.
    ranking.Insert("Fuzz", 95000, RecordTime{2024, 3, 5, 9, 5, 7});
    ranking.Save();
    std::string values;
    // The snapshot's names include the key, which the ranking target adds itself, so only the part
    // after the last backslash is kept. Without a backslash, npos + 1 wraps to 0 and the whole
    // name stays.
    for (const auto& [name, value] : store.Snapshot())
        values += name.substr(name.rfind('\\') + 1) + "=" + value + "\n";
    Write(root / "expert" / "ranking.txt", TextBytes(values));

    // The settings file as the program leaves it.
    {
        platform::CIniSettingsStore ini(scratch / "tilvar.ini", true);
        CAppSettings settings;
        const SettingsEnvironment env;
        settings.Load(ini, env);
        settings.Save(ini);
        // Flushed, and the store closed by the end of the block, before the file is read below.
        ini.Flush();
    }
    Write(root / "ini" / "defaults.ini", FileBytes(scratch / "tilvar.ini"));

    // Bodies saved before the table: kilobytes where a table's body takes 891 KB.
    for (const int section : {CGameSaveBody::kSectionSettings, CGameSaveBody::kSectionSekigime,
                              CGameSaveBody::kSectionFirstDealer})
    {
        // Filled in directly, without playing a game: type, section and the four names are set,
        // and everything else keeps its default.
        CGameSaveBody body;
        body.gameType = kGameFree;
        body.section = section;
        for (int slot = 0; slot < 4; ++slot)
            body.slotName[static_cast<std::size_t>(slot)] = gamefuzz::kNames[static_cast<std::size_t>(slot)];
        std::vector<uint8_t> bytes;
        platform::CByteWriter out(bytes);
        body.Write(out);
        // The folder comes from GameSeeds, which must therefore have run before. The prefix keeps
        // these files apart from the bodies saved there.
        Write(root / "body" / ("small-section" + std::to_string(section) + ".bin"), bytes);
    }
    // Last of all, since the seeds above are read from this folder.
    fs::remove_all(scratch);
}

// A person's player data block as peers receive it.
std::vector<uint8_t> PeerPlayerData(uint32_t id, const std::string& name)
{
    CNetPlayerInfo player;
    player.m_PID = id;
    player.m_bPlayerType = CNetPlayerInfo::kTypeHuman;
    player.m_Name = name;
    player.m_FaceName = "U01";
    const auto data = player.PackForPeers();
    return {data.begin(), data.end()};
}

// Frames of the network library: every message the library writes, as plain
// messages for the sealing form (odd first byte, then a two-byte length
// before each), and a stream with a frame too long for the raw form.
void NetSeeds(const fs::path& root)
{
    fs::create_directories(root / "net");
    const std::vector<uint8_t> playerData = PeerPlayerData(2, "Player");
    using netlib::CWireMsg;
    using netlib::WireType;
    // Eight messages are listed here and seven events are added below, which gives the files wire0
    // to wire14.
    std::vector<CWireMsg> messages = {
        {.type = WireType::Join, .name = "Player", .comment = "hello", .data = playerData},
        {.type = WireType::Welcome, .a = 2, .b = 1, .c = 3},
        {.type = WireType::Refuse, .a = 4},
        {.type = WireType::Command, .a = 2, .b = 1, .c = 8, .d = 0, .data = {41, 0, 0, 0, 1, 2, 3, 4}},
        {.type = WireType::Delivered, .a = 41, .b = 1, .c = 0},
        {.type = WireType::Ping},
        {.type = WireType::Bye, .a = 0},
        {.type = WireType::UserData, .a = 2, .data = std::vector<uint8_t>(300, 7)},
    };
    // Event kinds 3 and 4 carry a group block of kWireGroupData bytes, the other five a player's
    // data.
    for (uint8_t kind = 1; kind <= 7; ++kind)
        messages.push_back(
            {.type = WireType::Event,
             .event = static_cast<netlib::EventKind>(kind),
             .a = 2,
             .b = 3,
             .c = 0,
             .name = "Player",
             .data = kind == 3 || kind == 4 ? std::vector<uint8_t>(netlib::kWireGroupData, 1) : playerData});
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        const std::vector<uint8_t> plain = netlib::EncodeWire(messages[i]);
        // The leading 1 is odd and so chooses the sealing form. The length follows with its low
        // byte first: 300 would be 0x2C, 0x01. Two bytes hold lengths up to 65535.
        std::vector<uint8_t> seed = {1, static_cast<uint8_t>(plain.size()),
                                     static_cast<uint8_t>(plain.size() >> 8)};
        seed.insert(seed.end(), plain.begin(), plain.end());
        Write(root / "net" / ("wire" + std::to_string(i) + ".bin"), seed);
    }
    // Here the first byte is even, which chooses the raw form; the rest is the stream itself.
    Write(root / "net" / "raw.bin", {0, 0xFF, 0xFF, 0, 0, 1, 2, 3});
}

// The session's poll input: records of (code index, from, to, phase,
// result, block length, block) for every notification the library makes;
// the player notes carry a packed player data block.
void PollSeeds(const fs::path& root)
{
    fs::create_directories(root / "poll");
    const std::vector<uint8_t> data = PeerPlayerData(3, "Guest");
    std::vector<uint8_t> all;
    // A record is six 32-bit numbers, low byte first, and then the block, so 24 bytes come before
    // the block. Index 2 is written as 2, 0, 0, 0. Sender 2, receiver 1, phase 8 and result 0 are
    // the same in every record.
    const auto record = [](std::vector<uint8_t>& out, uint32_t index, std::span<const uint8_t> block)
    {
        for (const uint32_t v : {index, 2u, 1u, 8u, 0u, static_cast<uint32_t>(block.size())})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        out.insert(out.end(), block.begin(), block.end());
    };
    // The target's table of codes has 36 entries.
    for (uint32_t index = 0; index < 36; ++index)
    {
        // The player data begin after 96 zero bytes. Every code gets this same block, whether or
        // not its notification carries a player.
        std::vector<uint8_t> block(96, 0);
        block.insert(block.end(), data.begin(), data.end());
        std::vector<uint8_t> one;
        // The record is written twice, once as a seed of its own and once into the series, so that
        // all.bin holds the 36 records in the order of their index.
        record(one, index, block);
        record(all, index, block);
        Write(root / "poll" / ("code" + std::to_string(index) + ".bin"), one);
    }
    Write(root / "poll" / "all.bin", all);
}

// Whole game packets as the master's packers write them, one per payload form.
void NetGameSeeds(const fs::path& root)
{
    const fs::path dir = root / "netgame";
    fs::create_directories(dir);
    // The guest's target reads a series of packets, each after its two-byte
    // length: each packet alone, and all of them in the order made here.
    const fs::path guest = root / "guest";
    fs::create_directories(guest);
    std::vector<uint8_t> all;
    // Makes three things from one payload: the bare packet for the packet target, the packet after
    // its length for the guest's target, and the same again at the end of the series. The order of
    // the calls to put is therefore the order of packets in all.bin.
    auto put = [&](const std::string& name, int code, const std::vector<uint8_t>& payload)
    {
        // The host request and the personal result travel under the host command, all other codes
        // under the game command.
        const std::vector<uint8_t> packet = BuildNetPacket(
            code == NMSG_HOST_REQ || code == NMSG_PERSONAL_RESULT ? kNetCmdHost : kNetCmdGame, code, payload);
        Write(dir / (name + ".bin"), packet);
        // Low byte first, as in the frames of NetSeeds, so a packet may have at most 65535 bytes.
        std::vector<uint8_t> framed = {static_cast<uint8_t>(packet.size()),
                                       static_cast<uint8_t>(packet.size() >> 8)};
        framed.insert(framed.end(), packet.begin(), packet.end());
        Write(guest / (name + ".bin"), framed);
        all.insert(all.end(), framed.begin(), framed.end());
    };
    put("init", NMSG_INIT, {});
    put("hanchanstart", NMSG_HANCHANSTART, {});
    // One message serves for both loops below; only the code changes, and the fields keep their
    // values from packet to packet.
    NetTableMessage table;
    table.seat = 1;
    table.hand.count = 3;
    table.hand.kind = {1, 2, 3};
    table.melds.count = 1;
    table.melds.meld[0] = MeldCopy{.keyKind = 4, .tiles = {4, 5, 6, 34}, .kind = 1, .open = 1, .from = 0};
    table.river.count = 2;
    table.riichi.state = 1;
    table.wall.present = 1;
    table.wall.remaining = 70;
    table.round.wind = {0, 1, 2, 3};
    table.step = 12;
    // Relies on the codes from NMSG_SHOPAI to NMSG_MJDATAFINISH being consecutive numbers, as each
    // one in between gets a packet.
    for (int code = NMSG_SHOPAI; code <= NMSG_MJDATAFINISH; ++code)
    {
        table.code = code;
        put("table" + std::to_string(code), code, PackTableMessage(table));
    }
    // These codes lie outside the range above and also name the seat of the river, here seat 1
    // like the message itself.
    for (int code : {NMSG_HAIPAIPROC, NMSG_AFTERTSUMO, NMSG_AFTERSUTE})
    {
        table.code = code;
        table.riverSeat = table.seat;
        put("snapshot" + std::to_string(code), code, PackTableMessage(table));
    }
    put("hostreq", NMSG_HOST_REQ, PackHostRequest({1, 2}));
    put("rule", NMSG_RULE, PackRule({RuleRecord{}, "Rule"}));
    CYakuData yaku;
    yaku.SetDefaults();
    // Two chunks of the same yaku data, starting at entry 0 and at entry 40, so that one seed
    // begins in the middle of the table.
    for (int first : {0, 40})
    {
        std::vector<uint8_t> chunk;
        BuildYakuChunk(yaku, first, chunk);
        put("yaku" + std::to_string(first), NMSG_YAKU, chunk);
    }
    CNetFaceBuffer face;
    face.Prepare(std::vector<uint8_t>(kFaceBytes, 5));
    bool complete = false;
    put("face", NMSG_FACEDATA, PackFaceChunk(face.NextChunk(1, complete)));
    put("facedone", NMSG_FACEDATA, PackFaceChunk(face.NextChunk(1, complete)));
    const NetSlotValue slots[] = {{1, 2}, {3, 4}};
    put("slots", NMSG_HAIPAIKIME_FINISH, PackSlotValues(slots));
    put("decided", NMSG_CUR_ACT_DECIDED, PackDecidedAction({2, {1, 5, 0}}));
    const int32_t values[] = {3, 1};
    put("call", NMSG_CALLACTION, PackValues(values));
    NetTurnChoices choices;
    // Each of the three lists gets at least one entry, so that none of their forms is missing from
    // the packet.
    choices.actions.listA = {1, 2};
    choices.actions.listB = {{2, {3, 4}}};
    choices.actions.listC = {{true, 7}};
    NetAdviceBlock advice;
    advice.header = {1, 2, 0, 3};
    // Packed once and used twice: copied into the turn choices, and sent alone as the payload of
    // NMSG_UPDATEADVICE.
    const auto adviceBytes = PackAdviceBlock(advice);
    std::copy(adviceBytes.begin(), adviceBytes.end(), choices.advice.begin());
    put("selcur", NMSG_SELCURACT, PackTurnChoices(choices));
    put("adviceblock", NMSG_UPDATEADVICE, {adviceBytes.begin(), adviceBytes.end()});
    const auto claim = PackClaimView(ClaimView{});
    put("claimview", NMSG_SELNAKIACT, {claim.begin(), claim.end()});
    NetReactions reactions;
    reactions.seat = 2;
    // Every record is filled with a packed default advice. The "reactions" seed has the same code
    // but leaves the whole structure at its defaults.
    for (auto& record : reactions.records)
        record = PackPairAdvice(PairAdvice{});
    put("pairadvice", NMSG_AFTERSUTE2, PackReactions(reactions));
    put("reactions", NMSG_AFTERSUTE2, PackReactions({}));
    put("reach", NMSG_AFTERREACHCALL, PackReachCall({}));
    put("resultyaku", NMSG_RESULTYAKU, PackResultYaku({.list = 1, .first = 0, .entries = {1, 2, 3}}));
    put("advice", NMSG_ADVICE_DIRECTION, PackAdviceDirection({.seat = 1, .a = 1, .b = 2, .list = {1, 2}}));
    put("personal", NMSG_PERSONAL_RESULT, PackPersonalResult({{"A", "B", "C", "D"}, {1, 2, 3, 4}}));
    put("reply", NMSG_REPLY,
        PackReply({.slot = 1, .code = NMSG_SELCURACT, .first = 1, .second = 2, .tiles = {5}}));
    // No packer is called for this one; the payload is 380 zero bytes.
    put("agari", NMSG_AGARI, std::vector<uint8_t>(380, 0));
    put("sync", NMSG_SYNC, {});
    Write(guest / "all.bin", all);
}

int main(int argc, char** argv)
{
    // Exactly one argument is taken, the folder that receives one subfolder for each kind of seed.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    NetSeeds(root);
    PollSeeds(root);
    NetGameSeeds(root);
    for (const char* kind : {"baf", "old", "jpeg", "face", "bmp"})
        fs::create_directories(root / kind);
    // The fixed start value makes each run write the same bytes. The draws are used one after
    // another, so adding or moving a block that draws from rng changes the seeds made after it.
    std::mt19937 rng(1);

    // Archives written by the program itself, of every surface depth.
    CTestBaf saved;
    // The colours for the saved archive, used again for the BMP files at the end.
    std::vector<RgbQuad> table(256);
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] =
            RgbQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
    // A row of nine pixels takes 9, 18 or 36 bytes, and the inner loop fills it byte by byte. The
    // bytes take only the values 0, 40, 80, 120 and 160, so equal neighbours are frequent.
    for (int bits : {8, 16, 32})
    {
        CBafGraphic& g = saved.AddGraphic(9, 7, bits, table);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9 * bits / 8; ++x)
                g.GetPixelAddress(0, y)[x] = static_cast<uint8_t>(rng() % 5 * 40);
    }
    saved.SetTransparent(DibRgb(0, 255, 0));
    CBafAnimation& a = saved.AddAnimationSet("talk", kBafAlignCenterX);
    // The size 18 x 14 in this frame is twice that of the 9 x 7 graphics.
    CTestBaf::AddFrame(a, {0, 100, kBafFrameSize | kBafBackdropFull, 0, 18, 14, -3, 2});
    CTestBaf::AddFrame(a, {1, 50, kBafFrameTransparency | (40u << 16), 30, 9, 7, 0, 0});
    CTestBaf::AddFrame(a, {2, 70, 0, 0, 9, 7, 4, 4});
    a.AddLoop(1, 2, 2, false);
    saved.SaveFile((root / "baf" / "saved.baf").string());

    // Archives of the older versions, low depths, local palettes and JPEG payloads.
    for (const char* version : {"1.01", "1.02"})
    {
        // Three graphics of 4, 1 and 24 bits. The number of random pixels must match width times
        // height: 15, 12 and 9. Only the first one brings colours of its own, 16 for its 4 bits.
        CArchiveBuilder b('A', version);
        b.Flags(kBafFlagTransparent | 0xFF00)
            .LzwGraphic(5, 3, 4, RandomPixels(rng, 15, 4), std::vector<Rgb>(16));
        b.LzwGraphic(6, 2, 1, RandomPixels(rng, 12, 1));
        b.LzwGraphic(3, 3, 24, RandomPixels(rng, 9, 24));
        b.Animation({"blink", 0, {{0, 40}, {1, 40, kBafFrameSize, 0, 12, 4}}, {{0, 1, 0, 1}}});
        Write(root / "baf" / (std::string("v") + version + ".baf"), b.Build());
    }
    CArchiveBuilder jpegArchive('G');
    // The size given to the archive is the size of the JPEG stream inside it.
    jpegArchive.JpegGraphic(16, 16, Jpeg(16, 16, 3, 2, 2, 0));
    Write(root / "baf" / "jpeg.baf", jpegArchive.Build());

    Write(root / "old" / "anim.bin",
          []
          {
              std::vector<uint8_t> v = OldArchive(true, 5);
              v.erase(v.begin(), v.begin() + 3); // the fuzz target puts back the magic from the first byte
              v[0] = 1;
              return v;
          }());
    for (uint8_t type = 1; type <= 6; ++type)
    {
        std::vector<uint8_t> v = OldArchive(false, type);
        // Three of the four magic bytes go, and the one left becomes the choosing byte. Set to 0
        // it is even, so the target puts "G001" in front again.
        v.erase(v.begin(), v.begin() + 3);
        v[0] = 0;
        Write(root / "old" / ("type" + std::to_string(type) + ".bin"), v);
    }

    Write(root / "jpeg" / "grey.jpg", Jpeg(21, 13, 1, 1, 1, 0));
    Write(root / "jpeg" / "444.jpg", Jpeg(16, 8, 3, 1, 1, 0));
    // With 2 x 2 sampling an MCU covers 16 x 16 pixels, so 17 x 9 needs two across and one down,
    // and both are only partly filled by the picture.
    Write(root / "jpeg" / "420.jpg", Jpeg(17, 9, 3, 2, 2, 0));
    // Here an MCU covers 16 x 8 pixels: three across and two down, with a restart interval of one
    // MCU.
    Write(root / "jpeg" / "422-restart.jpg", Jpeg(33, 16, 3, 2, 1, 1));

    std::vector<uint8_t> face(kFaceBytes);
    // Bands of 20 rows with 120 bytes a row, each band 3 higher than the one before: byte 2400
    // starts row 20 and gets 3. About one byte in forty is raised by 0 to 8, which breaks the long
    // runs here and there.
    for (int i = 0; i < kFaceBytes; ++i)
        face[static_cast<std::size_t>(i)] =
            static_cast<uint8_t>((i / 120) / 20 * 3 + (rng() % 40 == 0 ? rng() % 9 : 0));
    // The call with a null target only returns the packed length, which becomes the size of the
    // vector; the second call fills it.
    std::vector<uint8_t> packed(PackFaceBits(nullptr, face.data(), kFaceBytes));
    PackFaceBits(packed.data(), face.data(), kFaceBytes);
    Write(root / "face" / "face.bin", packed);
    // 22 bytes with short runs, single values and an alternating pair, a contrast to the long runs
    // of the face above.
    const std::vector<uint8_t> small = {1, 2, 5, 5, 5, 7, 8, 9, 3, 4, 4, 4, 4, 4, 1, 2, 1, 2, 1, 2, 1, 2};
    // Sized anew for the small input, or bytes of the packed face would remain behind it.
    packed.assign(PackFaceBits(nullptr, small.data(), static_cast<int>(small.size())), 0);
    PackFaceBits(packed.data(), small.data(), static_cast<int>(small.size()));
    Write(root / "face" / "small.bin", packed);

    for (int bits : {8, 16, 32})
    {
        // Seven pixels take 7, 14 or 28 bytes, and BMP rows are filled up to a multiple of four,
        // so the files hold rows with one, two and no padding bytes.
        CDibSurface s;
        s.CreateSection(7, 5, bits, 16, table.data());
        // The cast wraps large values: at 32 bits the last byte, x = 27 and y = 4, is 463 - 256 =
        // 207.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7 * bits / 8; ++x)
                s.GetPixelAddress(0, y)[x] = static_cast<uint8_t>(x * 17 + y);
        const fs::path path = root / "bmp" / ("depth" + std::to_string(bits) + ".bmp");
        s.SaveFile(path.c_str(), 1);
    }

    GameSeeds(root);
    // Must follow GameSeeds, which creates the "body" folder that this call also writes to.
    SmallReaderSeeds(root);
    return 0;
}
