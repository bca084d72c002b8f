#pragma once

#include "characters/CharMessages.h"
#include "records/DataFolders.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/records/TestSupport.h"

namespace chartest
{
// Records what the character code would have shown the user, and answers
// questions as told.
class RecordingMessages : public CCharMessages
{
public:
    RecordingMessages() { SetCharMessages(this); }
    ~RecordingMessages() override { SetCharMessages(nullptr); }
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    void ShowMessage(int id, const std::string& text, Icon) override
    {
        ids.push_back(id);
        texts.push_back(text);
    }
    bool AskYesNo(int id, const std::string& text) override
    {
        ids.push_back(id);
        texts.push_back(text);
        return answer;
    }

    std::vector<int> ids;
    std::vector<std::string> texts;
    bool answer = false;
};

// A working folder of its own (TILVAR_HOME) and a data disc (TILVAR_DATA)
// for the length of a test.
class DataFolderFixture : public ::testing::Test
{
protected:
    DataFolderFixture()
        : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str()),
          m_dataEnv("TILVAR_DATA", (m_root.Path() / "disc").c_str())
    {
        std::filesystem::create_directories(m_root.Path() / "disc" / "UserData" / "Voice");
        EXPECT_TRUE(GetDataFolders().CheckFolders());
    }

    std::string UserData() const { return GetDataFolders().GetUserDataDir(); }
    std::string VoiceDir() const { return GetDataFolders().GetVoiceDir(); }
    std::string DiscVoiceDir() const
    {
        return (m_root.Path() / "disc" / "UserData" / "Voice").string() + "/";
    }

private:
    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    testsupport::ScopedEnv m_dataEnv;
};

// Builds expected byte images field by field.
struct Bytes
{
    std::vector<uint8_t> v;

    Bytes& U8(uint8_t x)
    {
        v.push_back(x);
        return *this;
    }
    Bytes& U16(uint16_t x) { return U8(static_cast<uint8_t>(x)).U8(static_cast<uint8_t>(x >> 8)); }
    Bytes& I32(int32_t x)
    {
        const uint32_t u = static_cast<uint32_t>(x);
        return U16(static_cast<uint16_t>(u)).U16(static_cast<uint16_t>(u >> 16));
    }
    Bytes& Raw(const std::string& s)
    {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // An archive string of short length.
    Bytes& Str(const std::string& s) { return U8(static_cast<uint8_t>(s.size())).Raw(s); }
    Bytes& Zeros(std::size_t n)
    {
        v.insert(v.end(), n, 0);
        return *this;
    }
    Bytes& Hex(const std::string& hex)
    {
        const std::vector<uint8_t> b = testsupport::FromHex(hex);
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
};

// Writes an int32 at an offset of a byte image.
inline void PutI32(std::vector<uint8_t>& image, std::size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[offset + static_cast<std::size_t>(i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}
} // namespace chartest
