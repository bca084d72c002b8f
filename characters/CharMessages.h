#pragma once

#include <string>

// What the character records and catalogues tell the user: message boxes with
// the program's texts. The records are plain C++ and run headless; the window
// layer installs an implementation that shows real boxes, and tests install
// one that records what was said.
class CCharMessages
{
public:
    enum class Icon
    {
        None,
        Exclamation,
        Question,
    };

    virtual ~CCharMessages() = default;
    // An OK box. id is the string-table number of the text (0 for texts of
    // our own); text is complete, with its placeholders filled.
    virtual void ShowMessage(int id, const std::string& text, Icon icon) = 0;
    // A Yes/No box with the question icon; true for Yes.
    virtual bool AskYesNo(int id, const std::string& text) = 0;
};

// The installed implementation; without one, messages go nowhere and every
// question is answered No.
CCharMessages& GetCharMessages();
// Installs an implementation (nullptr restores the silent one). The caller
// keeps ownership.
void SetCharMessages(CCharMessages* messages);

// Message texts, with %1 (or %s) where the file path or name goes.
namespace charmsg
{
constexpr int kConvertOld = 4469;
constexpr int kMemory = 4709;
constexpr int kNotFound = 4725;
constexpr int kWriteFailed = 4735;
constexpr int kBadFile = 4739;
constexpr int kFileNotFound = 4740;
constexpr int kDiskFull = 4741;
constexpr int kFileError = 4742;
constexpr int kWriteProtected = 4743;
constexpr int kReadProtected = 4744;
// Texts of our own (no string-table number).
constexpr int kOwnText = 0;

extern const char kConvertOldText[];
extern const char kMemoryText[];
extern const char kNotFoundText[];
extern const char kWriteFailedText[];
extern const char kBadFileText[];
extern const char kFileNotFoundText[];
extern const char kDiskFullText[];
extern const char kFileErrorText[];
extern const char kWriteProtectedText[];
extern const char kReadProtectedText[];
extern const char kNoFreeFileNameText[];
extern const char kSpeechFileFailedText[];

// The text with every "%1" or "%s" replaced by value.
std::string Format(const char* text, const std::string& value);
} // namespace charmsg
