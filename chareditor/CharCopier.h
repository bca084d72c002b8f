#pragma once

#include <functional>
#include <string>

class CDibSurface;

// Copies characters between the character folder and another folder as sets of files: the character
// file, its face picture, face graphic and face archive, its speech-line file and its voice files. Every
// file is written to a temporary file in the destination folder and renamed over the old one, so a failed
// copy keeps what was there. Characters of the older file form are converted on the way. Names read from
// the files are used only when they are plain names.
class CCharCopier
{
public:
    // Results of CopyFileSafe and CopyCharacter.
    static constexpr int kDone = 0;
    static constexpr int kMissing = 1; // source missing or a file not creatable
    static constexpr int kNotReplaced = 2;
    static constexpr int kCancelled = 3;
    static constexpr int kReadFailed = 4;
    static constexpr int kWriteFailed = 5;
    static constexpr int kDiskFull = 6;
    // Answers of the overwrite question.
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;
    static constexpr int kCancel = 2;
    static constexpr int kYesToAll = 903;

    // Asks whether to overwrite: the file name, the existing and the new path; answers kYes, kYesToAll,
    // kNo or kCancel. Without it every file is overwritten.
    std::function<int(const std::string& name, const std::string& existing, const std::string& incoming)>
        m_AskOverwrite;
    // Shows a message of the copy (4732-4736) with its text.
    std::function<void(int id, const std::string& text)> m_Message;
    // Set by "すべて上書き(&A)" for the rest of the run.
    bool m_bOverwriteAll = false;
    // The copy buffer's size (a test can make it small).
    std::size_t m_nBufferSize = 8192;
    // Writes a block of the copy as write(2) does; without it write(2) itself (a test can make the
    // disk run full).
    std::function<long(int fd, const void* data, std::size_t size)> m_Write;

    // Copies folder S + file to folder T + file (folders end with "/"); reportMissing shows 4732 for a
    // missing source.
    int CopyFileSafe(const std::string& file, const std::string& destination, const std::string& source,
                     bool reportMissing);
    // Copies the character of file F with its faces and voices from folder S to folder T.
    int CopyCharacter(const std::string& file, const std::string& source, const std::string& destination);

private:
    // Asks (unless overwrite all) before replacing an existing file: kYes to go on, kNo to keep it,
    // kCancel to stop.
    int ConfirmOverwrite(const std::string& name, const std::string& existing, const std::string& incoming);
    void Message(int id, const char* text);
    int CopyOldFace(const std::string& face, const std::string& sourceFaces,
                    const std::string& destinationFaces);
};

// Turns the colour table of an 8-bit face picture of the older character form into the current one: the
// grey (100, 100, 100) becomes the key green (0, 255, 0) and every other colour is rounded to multiples of
// 8. Pictures without that exact grey, or of another depth, stay as they are.
void ConvertOldFacePalette(CDibSurface& surface);
