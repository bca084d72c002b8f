#include "characters/ArchiveString.h"
#include "characters/CharCatalog.h"
#include "characters/CharMessages.h"
#include "characters/PdatDoc.h"
#include "characters/Scrambler.h"
#include "platform/ByteIO.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "records/DataFolders.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

namespace fs = std::filesystem;

namespace
{
// Why a file could not be read or written; each has its own message.
enum class FileFault
{
    BadFormat,
    NotFound,
    AccessDenied,
    DiskFull,
    Generic,
};

void ReportFileFault(const std::string& path, FileFault fault, bool saving, bool reportBadFormat,
                     int errorNumber = 0)
{
    using namespace charmsg;
    int id = 0;
    const char* text = nullptr;
    switch (fault)
    {
    case FileFault::BadFormat:
        if (!reportBadFormat)
            return;
        id = kBadFile;
        text = kBadFileText;
        break;
    case FileFault::NotFound:
        id = kFileNotFound;
        text = kFileNotFoundText;
        break;
    case FileFault::AccessDenied:
        id = saving ? kWriteProtected : kReadProtected;
        text = saving ? kWriteProtectedText : kReadProtectedText;
        break;
    case FileFault::DiskFull:
        id = kDiskFull;
        text = kDiskFullText;
        break;
    case FileFault::Generic:
        id = kFileError;
        text = kFileErrorText;
        break;
    }
    std::string message = Format(text, path);
    // A fault without a message of its own says what the system reported.
    if (fault == FileFault::Generic && errorNumber != 0)
    {
        // Appended piece by piece: GCC 12 warns falsely about "\n" + string
        // in optimised builds.
        message += '\n';
        message += DescribeFileError(errorNumber);
    }
    GetCharMessages().ShowMessage(id, message, CCharMessages::Icon::Exclamation);
}

FileFault FaultOfErrno(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return FileFault::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FileFault::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return FileFault::DiskFull;
    default:
        return FileFault::Generic;
    }
}

std::string ReadText(platform::CByteReader& in)
{
    std::string bytes;
    ReadArchiveString(in, bytes);
    return platform::ToUtf8(bytes);
}

void WriteText(platform::CByteWriter& out, const std::string& utf8)
{
    WriteArchiveString(out, platform::ToCp932(utf8));
}

template <class Record> void ReadInts(platform::CByteReader& in, Record& record)
{
    for (int i = 0; i < Record::kCount; ++i)
        record[i] = in.I32();
}

template <class Record> void WriteInts(platform::CByteWriter& out, const Record& record)
{
    for (int i = 0; i < Record::kCount; ++i)
        out.I32(record[i]);
}

template <std::size_t N> void ReadInts(platform::CByteReader& in, std::array<int32_t, N>& values)
{
    for (int32_t& v : values)
        v = in.I32();
}

template <std::size_t N> void WriteInts(platform::CByteWriter& out, const std::array<int32_t, N>& values)
{
    for (const int32_t v : values)
        out.I32(v);
}

bool IsCp932Lead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

char Base36Digit(int v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10)); }

bool IsRemovedFromTitle(uint8_t c)
{
    switch (c)
    {
    case ' ':
    case '\\':
    case '/':
    case ':':
    case ',':
    case ';':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

std::string WithSlash(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}
} // namespace

// ---- the file image

bool CPdatDoc::HasValidIndices() const
{
    // The names become parts of paths, the picture type is used as a shift,
    // Aim and the wariness order as indices.
    if (!IsEmptyOrPlainName(m_FaceName) || !IsEmptyOrPlainName(m_VoiceName))
        return false;
    if (m_PictureType < 0 || m_PictureType >= kPictureTypes)
        return false;
    for (const PolicyRecord& policy : m_Policies)
    {
        if (!policy.HasValidIndices())
            return false;
    }
    return true;
}

bool CPdatDoc::ReadBody(platform::CByteReader& in, bool current)
{
    m_Remote = in.I32();
    m_CharaName = ReadText(in);
    m_FaceName = ReadText(in);
    m_VoiceName = ReadText(in);
    m_Profile = ReadText(in);
    m_Sex = in.I32();
    m_Age = in.I32();
    m_Rating = in.I32();
    std::string password;
    ReadArchiveString(in, password);
    UnscrambleString(password);
    m_Password = platform::ToUtf8(password);
    m_NoSort = in.I32();
    m_TutorialFlags = in.U32();
    m_TutorialFlags2 = in.U16();
    ReadInts(in, m_Reading);
    for (CondRecord& condition : m_Conditions)
        ReadInts(in, condition);
    for (PolicyRecord& policy : m_Policies)
        ReadInts(in, policy);
    ReadInts(in, m_RecentScores);
    ReadInts(in, m_Counters);
    ReadInts(in, m_YakuWins);
    if (current)
    {
        m_Shadow = in.I32();
        m_PictureType = in.I32();
        m_ThinkKind = in.I32();
        for (CPlayStats& stats : m_Stats)
        {
            platform::CByteReader part = in.Sub(CPlayStats::kFlatSize);
            if (!in.Ok() || !stats.LoadFlat(part))
                return false;
        }
    }
    return in.Ok();
}

void CPdatDoc::WriteBody(platform::CByteWriter& out) const
{
    out.I32(m_Remote);
    WriteText(out, m_CharaName);
    WriteText(out, m_FaceName);
    WriteText(out, m_VoiceName);
    WriteText(out, m_Profile);
    out.I32(m_Sex);
    out.I32(m_Age);
    out.I32(m_Rating);
    std::string password = platform::ToCp932(m_Password);
    ScrambleString(password);
    WriteArchiveString(out, password);
    out.I32(m_NoSort);
    out.U32(m_TutorialFlags);
    out.U16(m_TutorialFlags2);
    WriteInts(out, m_Reading);
    for (const CondRecord& condition : m_Conditions)
        WriteInts(out, condition);
    for (const PolicyRecord& policy : m_Policies)
        WriteInts(out, policy);
    WriteInts(out, m_RecentScores);
    WriteInts(out, m_Counters);
    WriteInts(out, m_YakuWins);
    out.I32(m_Shadow);
    out.I32(m_PictureType);
    out.I32(m_ThinkKind);
    for (const CPlayStats& stats : m_Stats)
        stats.SaveFlat(out);
}

bool CPdatDoc::LoadImage(std::span<const uint8_t> bytes, const std::string& path)
{
    platform::CByteReader in(bytes);
    std::string magic;
    if (!ReadArchiveString(in, magic))
        return false;
    const bool current = magic == kMagic;
    if (!current && magic != kOldMagic)
        return false;

    // Read into a copy, so that a file that breaks off or holds values out
    // of range leaves this record as it was.
    auto loaded = std::make_unique<CPdatDoc>(*this);
    loaded->m_CurrentVersion = current ? 1 : 0;
    if (!current)
    {
        // The older form ends before these; ThinkKind and the statistics keep
        // the record's values.
        loaded->m_Shadow = 0;
        loaded->m_PictureType = 3;
    }
    if (!loaded->ReadBody(in, current) || !loaded->HasValidIndices())
        return false;
    loaded->m_Valid = 1;
    loaded->m_FileTitle = FileTitleOf(path);
    *this = *loaded;
    return true;
}

bool CPdatDoc::IsWholeImage(std::span<const uint8_t> bytes) { return IsWholeImageOf(bytes, nullptr); }

bool CPdatDoc::IsWholeImageOf(std::span<const uint8_t> bytes, std::string* name)
{
    platform::CByteReader in(bytes);
    std::string magic;
    auto doc = std::make_unique<CPdatDoc>();
    const bool whole = bytes.size() <= kMaxFileSize && ReadArchiveString(in, magic) && magic == kMagic &&
                       doc->ReadBody(in, true) && doc->HasValidIndices() && in.Remaining() == 0;
    if (whole && name)
        *name = doc->m_CharaName;
    return whole;
}

std::vector<uint8_t> CPdatDoc::StoreImage() const
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    WriteArchiveString(out, kMagic);
    WriteBody(out);
    return bytes;
}

bool CPdatDoc::OnOpenDocument(const std::string& path)
{
    // Opened without blocking, so that a FIFO in a character's place is
    // refused at once instead of holding the program until something writes
    // to it; only a regular file is read (a folder, a FIFO or a device is not).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        ReportFileFault(path, FaultOfErrno(errno), false, m_ReportBadFormat);
        return false;
    }
    struct stat st
    {
    };
    std::FILE* file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr;
    if (!file)
    {
        ::close(fd);
        ReportFileFault(path, FileFault::AccessDenied, false, m_ReportBadFormat);
        return false;
    }
    // Read in pieces, stopping as soon as the file proves larger than any
    // character file.
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    bool tooLarge = false;
    std::size_t got = 0;
    while (!tooLarge && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    {
        tooLarge = bytes.size() + got > kMaxFileSize;
        if (!tooLarge)
            bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
    {
        ReportFileFault(path, FileFault::Generic, false, m_ReportBadFormat);
        return false;
    }
    if (bytes.empty() && !tooLarge)
        return true;
    if (tooLarge || !LoadImage(bytes, path))
    {
        ReportFileFault(path, FileFault::BadFormat, false, m_ReportBadFormat);
        return false;
    }
    return true;
}

namespace
{
// A folder or a read-only file in the target's place is refused with a
// message: the user made it so.
bool RefusesSave(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return false;
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const bool folder = fs::is_directory(status);
    if (!folder && (status.permissions() & writable) != fs::perms::none)
        return false;
    // The message names the file: a set of seats' files is saved together.
    std::string text = charmsg::kWriteFailedText;
    text += "\n";
    text += folder ? charmsg::Format("[%1] は、フォルダーです。", path)
                   : charmsg::Format(charmsg::kWriteProtectedText, path);
    GetCharMessages().ShowMessage(charmsg::kWriteFailed, text, CCharMessages::Icon::None);
    return true;
}
} // namespace

bool CPdatDoc::OnSaveDocument(const std::string& path)
{
    if (RefusesSave(path))
        return false;
    const std::vector<uint8_t> bytes = StoreImage();
    errno = 0;
    if (!platform::ReplaceFileContents(path, bytes))
    {
        ReportFileFault(path, FaultOfErrno(errno), true, m_ReportBadFormat);
        return false;
    }
    m_FileTitle = FileTitleOf(path);
    return true;
}

// ---- opening and saving

bool CPdatDoc::OpenChara(const std::string& path, int acceptOld, int askConvert)
{
    if (path.size() < 4 || path[path.size() - 4] != '.')
        return false;
    const std::string ext = UpperExtensionOf(path);
    const bool user = ext == kUserExt;
    if (!user && ext != kComputerExt)
        return false;
    if (!OnOpenDocument(path))
        return false;
    m_UserChara = user ? 1 : 0;
    if (m_CurrentVersion == 1 || acceptOld)
        return true;
    if (!askConvert)
        return false;
    if (!GetCharMessages().AskYesNo(charmsg::kConvertOld,
                                    charmsg::Format(charmsg::kConvertOldText, m_CharaName)))
        return false;
    m_CurrentVersion = 1;
    return SaveChara();
}

bool CPdatDoc::OpenByName(const std::string& name, int report, const CCharCatalog* catalog)
{
    const CCharCatalog& source = catalog ? *catalog : GetCharCatalog();
    std::string path;
    if (!source.GetFilePath(path, name))
    {
        if (report)
            GetCharMessages().ShowMessage(charmsg::kNotFound, charmsg::Format(charmsg::kNotFoundText, name),
                                          CCharMessages::Icon::None);
        return false;
    }
    return OpenChara(path, 0, 0);
}

std::string CPdatDoc::SaveTarget()
{
    const std::string folder = GetDataFolders().GetUserDataDir();
    if (folder.empty())
        return {};
    std::string path;
    if (!m_FileTitle.empty())
        path = ResolveFileCase(folder + m_FileTitle + "." + (m_UserChara ? kUserExt : kComputerExt));
    else if (!MakeFileName(path, m_UserChara, m_CharaName, folder))
        return {};
    return path;
}

bool CPdatDoc::SaveChara()
{
    const std::string path = SaveTarget();
    return !path.empty() && OnSaveDocument(path);
}

bool CPdatDoc::SaveCharaSet(std::span<CPdatDoc* const> docs)
{
    // The journal says whose each file is, so that a start never puts one
    // character's file in another's place.
    platform::CFileSetReplacement replacement(IsWholeImageOf);
    std::vector<std::pair<CPdatDoc*, std::string>> staged;
    bool all = true;
    for (CPdatDoc* doc : docs)
    {
        // A file the user made read-only is named and left out, as a single
        // save leaves it; the others are still saved together.
        const std::string path = doc->SaveTarget();
        if (path.empty() || RefusesSave(path))
        {
            all = false;
            continue;
        }
        int number = 0;
        if (!replacement.Stage(path, doc->StoreImage(), nullptr, &number))
        {
            // Nothing is put in place: the written files go with replacement.
            ReportFileFault(path, FaultOfErrno(number), true, doc->m_ReportBadFormat, number);
            return false;
        }
        staged.emplace_back(doc, path);
    }
    int number = 0;
    const bool committed = replacement.Commit(nullptr, &number);
    // Something in the journal's way was moved aside: said as a start says it.
    if (!replacement.GetNote().empty())
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, replacement.GetNote().c_str());
    if (!committed)
    {
        // Every file the set had replaced is back as it was; the message
        // names the one that could not be replaced, or the set's journal
        // with what is wrong with it.
        const std::string failed = replacement.FailedTarget().string();
        bool reportBadFormat = staged.front().first->m_ReportBadFormat;
        for (const auto& [doc, path] : staged)
            if (path == failed)
                reportBadFormat = doc->m_ReportBadFormat;
        const bool journal = replacement.FailedTarget().filename() == platform::kFileSetJournalName;
        ReportFileFault(failed, journal ? FileFault::Generic : FaultOfErrno(number), true, reportBadFormat,
                        number);
        return false;
    }
    for (const auto& [doc, path] : staged)
        doc->m_FileTitle = FileTitleOf(path);
    return all;
}

bool CPdatDoc::SaveAs(const std::string& path) { return OnSaveDocument(path); }

// ---- file names

std::string CPdatDoc::MakeTitlePrefix(const std::string& cp932Name)
{
    // Upper case (single-byte letters only; double-byte characters stay) and
    // without the characters that file names cannot hold.
    std::string name;
    for (std::size_t i = 0; i < cp932Name.size(); ++i)
    {
        const uint8_t c = static_cast<uint8_t>(cp932Name[i]);
        if (IsCp932Lead(c) && i + 1 < cp932Name.size())
        {
            name += cp932Name.substr(i, 2);
            ++i;
        }
        else if (!IsRemovedFromTitle(c))
        {
            name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }

    // The first five bytes; a double-byte character that would straddle the
    // limit becomes one base-36 digit made from its two bytes.
    std::string prefix;
    for (std::size_t i = 0; i < name.size() && prefix.size() < 5;)
    {
        const uint8_t c = static_cast<uint8_t>(name[i]);
        if (IsCp932Lead(c) && i + 1 < name.size())
        {
            if (prefix.size() < 4)
            {
                prefix += name.substr(i, 2);
            }
            else
            {
                const int lead = static_cast<int8_t>(name[i]);
                const int trail = static_cast<int8_t>(name[i + 1]);
                prefix += Base36Digit(((lead * 256 + trail) & 0xFFFF) % 36);
            }
            i += 2;
        }
        else
        {
            prefix += static_cast<char>(c);
            ++i;
        }
    }
    return prefix;
}

bool CPdatDoc::MakeFileName(std::string& out, int user, const std::string& name, const std::string& folder,
                            CFolderNames* known)
{
    out.clear();
    const std::string prefix = platform::ToUtf8(MakeTitlePrefix(platform::ToCp932(name)));
    const std::string dir = WithSlash(folder);
    const std::string ext = std::string(".") + (user ? kUserExt : kComputerExt);
    // A name taken in another letter case is taken too: the catalogue finds
    // files by title whatever their case.
    std::unordered_set<std::string> listed;
    const bool reuse = known && !known->m_folder.empty() && known->m_folder == dir;
    std::unordered_set<std::string>& taken = known ? known->m_taken : listed;
    if (!reuse)
    {
        taken.clear();
        std::error_code ec;
        for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end;
             !ec && it != end; it.increment(ec))
            taken.insert(UpperAscii(it->path().filename().string()));
        if (known)
            known->m_folder = dir;
    }
    for (int n = 0; n < 36 * 36 * 36; ++n)
    {
        std::string title = prefix;
        title += Base36Digit(n / (36 * 36));
        title += Base36Digit(n / 36 % 36);
        title += Base36Digit(n % 36);
        const std::string upper = UpperAscii(title + ext);
        if (taken.contains(upper))
            continue;
        std::error_code ec;
        if (reuse && fs::exists(fs::symlink_status(dir + title + ext, ec)))
        {
            taken.insert(upper);
            continue;
        }
        if (known)
            taken.insert(upper);
        out = dir + title + ext;
        return true;
    }
    // Every title is taken: never fall back on one of them, which would
    // overwrite another character's file.
    GetCharMessages().ShowMessage(charmsg::kOwnText, charmsg::Format(charmsg::kNoFreeFileNameText, name),
                                  CCharMessages::Icon::Exclamation);
    return false;
}

bool CPdatDoc::MakeFileNameExt(std::string& out, const std::string& title, int user)
{
    out = title + "." + (user ? kUserExt : kComputerExt);
    return true;
}

bool CPdatDoc::ListFacePictures(std::vector<std::string>& out, const std::string& folder)
{
    out.clear();
    for (const std::string& name : ListFilesWithExtension(folder, "BMP"))
        out.push_back(FileTitleOf(name));
    return true;
}
