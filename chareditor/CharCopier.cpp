/*
 * Copies a character with its face pictures and voice files from one data folder to another.
 * CopyCharacter opens the character file, then deals with character, face and voices in that order
 * and stops at the first required step that does not answer kDone; what was copied before stays.
 * CopyFileSafe and CopyOldFace write a temporary file beside the destination and rename it into
 * place. A "yes to all" answer is kept in m_bOverwriteAll and applies to later files too.
 * Character files, face pictures and archives in the older form are converted on the way.
 */
#include "chareditor/CharCopier.h"

#include "characters/PdatDoc.h"
#include "picture/Baf.h"
#include "picture/DibPicture.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The link itself is looked at and not its target, so a dangling link counts as existing and leads
// to the overwrite question. A failed lookup answers false.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Closes a descriptor and removes the temporary file unless it was handed on.
struct TempFile
{
    // Empty means there is nothing to remove; it is cleared once the rename has used up the
    // temporary name.
    std::string path;
    // Back to -1 after an explicit close, so that the destructor does not close the same number
    // again.
    int fd = -1;
    ~TempFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A temporary file beside the destination, named after the file it becomes
// as every save of the program names its temporary files (file + ".tmp" and
// six characters), so that one left by a program killed while copying (or
// while it asked whether to overwrite) is swept at the next start.
bool MakeTemp(TempFile& temp, const std::string& folder, const std::string& file)
{
    // mkstemp replaces the six X in place, so pattern afterwards holds the real name. Using the
    // destination's own folder lets the later rename work as a single step.
    std::string pattern = folder + file + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    temp.fd = fd;
    temp.path = pattern;
    return true;
}

uint8_t RoundTo8(uint8_t value)
{
    const int down = value & ~7;
    // Rounds to the nearest multiple of 8 with halves going up: 99 gives 96 and 100 gives 104. The
    // top stays at 248, since 256 would not fit in a byte.
    return static_cast<uint8_t>((value % 8) >= 4 && down < 248 ? down + 8 : down);
}
} // namespace

void CCharCopier::Message(int id, const char* text)
{
    if (m_Message)
        m_Message(id, text);
}

int CCharCopier::ConfirmOverwrite(const std::string& name, const std::string& existing,
                                  const std::string& incoming)
{
    // Without a callback to ask, existing files are overwritten.
    if (m_bOverwriteAll || !m_AskOverwrite)
        return kYes;
    switch (m_AskOverwrite(name, existing, incoming))
    {
    case kYesToAll:
        // Remembered here and reported as a plain kYes, so callers need to handle only three
        // answers.
        m_bOverwriteAll = true;
        return kYes;
    case kYes:
        return kYes;
    case kNo:
        return kNo;
    default:
        return kCancel;
    }
}

int CCharCopier::CopyFileSafe(const std::string& file, const std::string& destination,
                              const std::string& source, bool reportMissing)
{
    // The name is appended to both folders, so it must be a plain one before any path is built
    // from it.
    if (!IsPlainName(file))
    {
        Message(4732, "ファイルを作成できませんでした。");
        return kMissing;
    }
    TempFile temp;
    if (!MakeTemp(temp, destination, file))
    {
        Message(4732, "ファイルを作成できませんでした。");
        return kMissing;
    }
    const std::string from = ResolveFileCase(source + file);
    Descriptor in;
    // Without blocking, so that a FIFO in the source's place is refused below.
    in.fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat sourceStat = {};
    // The check is made on the opened descriptor, so the file that is tested is the file that is
    // read.
    if (in.fd < 0 || ::fstat(in.fd, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode))
    {
        // The flag silences only a missing source; a temporary file that could not be made is
        // reported in any case.
        if (reportMissing)
            Message(4732, "ファイルを作成できませんでした。");
        return kMissing;
    }
    // At least 64 bytes, so a buffer size of 0 still lets the loop advance.
    std::vector<char> buffer(std::max<std::size_t>(64, m_nBufferSize));
    // The size is fixed at this point: bytes added to the source later are not copied, and an
    // empty source skips the loop and yields an empty file.
    off_t left = sourceStat.st_size;
    while (left > 0)
    {
        const std::size_t want =
            static_cast<std::size_t>(std::min<off_t>(left, static_cast<off_t>(buffer.size())));
        const ssize_t got = ::read(in.fd, buffer.data(), want);
        if (got < 0 && errno == EINTR)
            continue;
        // A source that ends before its measured size is a failed read, not a reason to read on.
        if (got <= 0)
        {
            Message(4733, "ﾌｧｲﾙの読み込みに失敗しました。");
            return kReadFailed;
        }
        // A write may take only part of the block. After 1000 of 4096 bytes, the next round starts
        // at offset 1000 with 3096 left.
        for (ssize_t done = 0; done < got;)
        {
            const std::size_t size = static_cast<std::size_t>(got - done);
            // A replacement writer has to follow the system call's convention: the bytes taken, or
            // a negative result with errno set.
            const ssize_t put = m_Write ? static_cast<ssize_t>(m_Write(temp.fd, buffer.data() + done, size))
                                        : ::write(temp.fd, buffer.data() + done, size);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
            {
                // A write that takes nothing is treated as a full disk, which also keeps the loop
                // from spinning.
                if (put == 0 || errno == ENOSPC || errno == EDQUOT)
                {
                    Message(4734, "ディスクがいっぱいです。");
                    return kDiskFull;
                }
                Message(4735, "ﾌｧｲﾙの書き込みに失敗しました。");
                return kWriteFailed;
            }
            done += put;
        }
        left -= got;
    }
    ::fchmod(temp.fd, sourceStat.st_mode & 0666);
    // Space may run out only when the data is forced to disk, so it is checked before the old file
    // is replaced. Other sync errors do not stop the copy.
    if (::fsync(temp.fd) != 0 && (errno == ENOSPC || errno == EDQUOT))
    {
        Message(4734, "ディスクがいっぱいです。");
        return kDiskFull;
    }
    // A close can still report a delayed write error. The descriptor is given up in both outcomes
    // and must not be closed a second time.
    if (::close(temp.fd) != 0)
    {
        temp.fd = -1;
        Message(4735, "ﾌｧｲﾙの書き込みに失敗しました。");
        return kWriteFailed;
    }
    temp.fd = -1;

    const std::string target = ResolveFileCase(destination + file);
    if (Exists(target))
    {
        // The question comes after the new file is complete, so a yes needs only the rename. A no
        // counts as kDone, which lets CopyCharacter go on with the next file; the temporary file
        // is removed on return.
        const int answer = ConfirmOverwrite(file, target, from);
        if (answer == kNo)
            return kDone;
        if (answer == kCancel)
            return kCancelled;
    }
    // One step: the old file stays until the new one is complete and takes its place.
    if (::rename(temp.path.c_str(), target.c_str()) != 0)
    {
        Message(4736, "ﾌｧｲﾙを上書きできません。");
        return kNotReplaced;
    }
    temp.path.clear();
    // The copy takes over the source's access and modification times; the outcome is kDone whether
    // or not this succeeds.
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    ::utimensat(AT_FDCWD, target.c_str(), times, 0);
    return kDone;
}

int CCharCopier::CopyOldFace(const std::string& face, const std::string& sourceFaces,
                             const std::string& destinationFaces)
{
    CDibPicture picture;
    if (!picture.LoadFile(ResolveFileCase(sourceFaces + face + ".BMP").c_str()))
        return kReadFailed;
    // The colours are changed in memory only, so the source picture stays as it is.
    ConvertOldFacePalette(picture);
    const std::string target = ResolveFileCase(destinationFaces + face + ".BMP");
    if (Exists(target))
    {
        const int answer = ConfirmOverwrite(face + ".BMP", target, sourceFaces + face + ".BMP");
        if (answer == kCancel)
            return kCancelled;
        if (answer == kNo)
            return kDone;
    }
    TempFile temp;
    if (!MakeTemp(temp, destinationFaces, face + ".BMP"))
        return kWriteFailed;
    ::close(temp.fd);
    // Only the reserved name is needed, since SaveFile works by path. The destructor still removes
    // the file if saving or renaming fails.
    temp.fd = -1;
    if (picture.SaveFile(temp.path.c_str(), 1) != 0 || ::rename(temp.path.c_str(), target.c_str()) != 0)
        return kWriteFailed;
    temp.path.clear();
    return kDone;
}

int CCharCopier::CopyCharacter(const std::string& file, const std::string& source,
                               const std::string& destination)
{
    CPdatDoc doc;
    const std::string path = ResolveFileCase(source + file);
    // The name is checked before any opening, and the second way of opening is tried only when the
    // first fails.
    if (!IsPlainName(file) || !(doc.OpenChara(path, 0, 0) || doc.OpenChara(path, 1, 0)))
        return kReadFailed;
    const bool current = doc.IsCurrentVersion() != 0;
    std::error_code ec;

    // The character file: a current one as it is, an older one saved in the current form.
    if (current)
    {
        if (const int result = CopyFileSafe(file, destination, source, true); result != kDone)
            return result;
    }
    else
    {
        const std::string target = ResolveFileCase(destination + file);
        // Starts as yes so that a new target is written without a question. A no skips only the
        // character file; its face and voices are still handled.
        int answer = kYes;
        if (Exists(target))
            answer = ConfirmOverwrite(file, target, path);
        if (answer == kCancel)
            return kCancelled;
        if (answer == kYes && !doc.SaveAs(target))
            return kWriteFailed;
    }

    // The faces. A character without a face has none to copy.
    const std::string& face = doc.GetFaceName();
    if (IsPlainName(face))
    {
        const std::string faceFolder = doc.IsUserChara() ? "UFACE/" : "CFACE/";
        const std::string destinationFaces = destination + faceFolder;
        // The error code is not examined: a folder that could not be made shows up when the first
        // file is copied into it.
        fs::create_directories(destinationFaces, ec);
        // Older data keeps its faces in one Face folder, while the destination is always split
        // into user and built-in characters.
        const std::string sourceFaces =
            ResolveFileCase(source + (current ? faceFolder : std::string("Face/")));
        if (current)
        {
            // The picture is required and its failure ends the copy. The FGF and BAF files are
            // optional, so their results are not looked at.
            if (const int result = CopyFileSafe(face + ".BMP", destinationFaces, sourceFaces, true);
                result != kDone)
                return result;
            CopyFileSafe(face + ".FGF", destinationFaces, sourceFaces, false);
            CopyFileSafe(face + ".BAF", destinationFaces, sourceFaces, false);
        }
        else
        {
            if (const int result = CopyOldFace(face, sourceFaces, destinationFaces); result != kDone)
                return result;
            CopyFileSafe(face + ".FGF", destinationFaces, sourceFaces, false);
            // The archive is loaded whole and written in the current form; a failure leaves it out.
            CBaf archive;
            if (archive.CreateSet(ResolveFileCase(sourceFaces + face + ".BAF"), true))
            {
                bool loaded = true;
                while (loaded && archive.m_bLoading)
                    loaded = archive.Create();
                if (loaded)
                    archive.SaveFile(destinationFaces + face + ".BAF");
            }
        }
    }

    // The voices: the speech-line file when there is one, then the voice set's WAV files.
    const std::string& voice = doc.GetVoiceName();
    if (!IsPlainName(voice))
        return kDone;
    const std::string sourceVoices = ResolveFileCase(source + "Voice") + "/";
    const std::string destinationVoices = destination + "Voice/";
    fs::create_directories(destinationVoices, ec);
    // Tested beforehand because CopyFileSafe answers kMissing for an absent file, which would end
    // the copy before the WAV files.
    if (Exists(ResolveFileCase(sourceVoices + voice + ".SDF")))
    {
        if (const int result = CopyFileSafe(voice + ".SDF", destinationVoices, sourceVoices, false);
            result != kDone)
            return result;
    }
    std::vector<std::string> voices;
    // A character whose voices cannot be listed still counts as copied.
    if (!doc.ListVoiceFilesIn(voices, sourceVoices))
        return kDone;
    for (const std::string& wave : voices)
    {
        if (const int result = CopyFileSafe(wave, destinationVoices, sourceVoices, true); result != kDone)
            return result;
    }
    return kDone;
}

void ConvertOldFacePalette(CDibSurface& surface)
{
    // The conversion works on the colour table, which it expects only on 8-bit pictures.
    if (!surface.IsValid() || surface.GetBitCount() != 8)
        return;
    RgbQuad table[256] = {};
    const int count = surface.GetColorTable(0, 256, table);
    bool grey = false;
    for (int i = 0; i < count; ++i)
        grey = grey || (table[i].rgbRed == 100 && table[i].rgbGreen == 100 && table[i].rgbBlue == 100);
    // The grey 100,100,100 marks an old palette; without it nothing is changed, not even by
    // rounding. A converted table no longer holds it, as 100 is not a multiple of 8, so a second
    // run does nothing.
    if (!grey)
        return;
    for (int i = 0; i < count; ++i)
    {
        RgbQuad& entry = table[i];
        if (entry.rgbRed == 100 && entry.rgbGreen == 100 && entry.rgbBlue == 100)
        {
            // The marker grey becomes pure green. No other entry can turn into the same colour,
            // because rounding ends at 248.
            entry.rgbRed = 0;
            entry.rgbGreen = 255;
            entry.rgbBlue = 0;
        }
        else
        {
            entry.rgbRed = RoundTo8(entry.rgbRed);
            entry.rgbGreen = RoundTo8(entry.rgbGreen);
            entry.rgbBlue = RoundTo8(entry.rgbBlue);
        }
    }
    // Only the table is written back; the pixels keep their indices and so take on the new
    // colours.
    surface.SetColorTable(0, count, table);
}
