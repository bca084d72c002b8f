// The settings reach their file soon after they change, while the program
// runs, and a burst of changes is written once.

#include "shell/SettingsKeeper.h"

#include "platform/IniSettingsStore.h"
#include "platform/MemorySettingsStore.h"
#include "records/AppSettings.h"

#include <QSettings>
#include <QTest>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "tests/records/TestSupport.h"

namespace
{
const std::string kSystem = "Software\\Corvandel\\TILVAR\\6.0\\System";
const std::string kNet = "Software\\Corvandel\\TILVAR\\6.0\\Net";

// What the settings file on the disk holds now, read as another program
// would read it.
QString OnDisk(const std::filesystem::path& file, const QString& key)
{
    if (!std::filesystem::exists(file))
        return {};
    QSettings disk(QString::fromStdString(file.string()), QSettings::IniFormat);
    return disk.value(key).toString();
}

// A store that counts the writes of its file.
class CountingStore : public platform::CMemorySettingsStore
{
public:
    bool Flush() override
    {
        ++flushes;
        return true;
    }
    int flushes = 0;
};

// A store whose writes fail while its folder is full or read-only; what
// reached the file is what it held at the last write that succeeded.
class RefusingStore : public platform::CMemorySettingsStore
{
public:
    bool Flush() override
    {
        ++flushes;
        if (refusing)
            return false;
        written = Snapshot();
        return true;
    }
    bool refusing = false;
    int flushes = 0;
    std::map<std::string, std::string> written;
};
} // namespace

// The player's own character chosen, and a value another part of the
// program writes to the store itself (the host's address): both are in the
// file shortly after, with the store still open, as a kill would leave it.
TEST(SettingsKeeper, AChangedSettingReachesTheFileSoonWithoutAnEnd)
{
    testsupport::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "tilvar.ini";
    platform::CIniSettingsStore store(file, true);
    CAppSettings settings;
    CSettingsKeeper keeper(settings, store);
    keeper.SetDelay(20);
    settings.Load(store, SettingsEnvironment{});
    // The defaults a first start writes go to the file as well.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !OnDisk(file, QStringLiteral("Software/Corvandel/TILVAR/6.0/System/Size")).isEmpty(); },
        5000));

    settings.SetCurrentUser("東家");
    ASSERT_TRUE(keeper.IsWritePending());
    ASSERT_TRUE(store.WriteString(kNet, "HostAddress", "192.0.2.7"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&]
        {
            return OnDisk(file, QStringLiteral("Software/Corvandel/TILVAR/6.0/System/User")) ==
                   QStringLiteral("東家");
        },
        5000));
    EXPECT_EQ(OnDisk(file, QStringLiteral("Software/Corvandel/TILVAR/6.0/Net/HostAddress")),
              QStringLiteral("192.0.2.7"));
    EXPECT_FALSE(keeper.IsWritePending());
}

// A window dragged or a dialog's OK sets many values at once: they are
// written together, once, and nothing is written while nothing changes.
TEST(SettingsKeeper, ABurstOfChangesIsWrittenOnce)
{
    CountingStore store;
    CAppSettings settings;
    settings.Load(store, SettingsEnvironment{});
    CSettingsKeeper keeper(settings, store);
    keeper.SetDelay(20);
    for (int x = 0; x < 200; ++x)
        settings.SetFramePos(CAppSettings::kSizeLarge, x, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.flushes > 0; }, 5000));
    QTest::qWait(60);
    EXPECT_EQ(store.flushes, 1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(settings.GetFramePos(CAppSettings::kSizeLarge, x, y));
    EXPECT_EQ(store.ReadString("Software\\Corvandel\\TILVAR\\6.0\\Layout", "mfl"), " 199 10");
}

// The folder refuses the write of a change for a while: the keeper tries
// again on its own, with nothing more changing, and the change reaches the
// file once the folder takes it. The failure is told once, not at every try,
// and told again only when a write fails after one succeeded.
TEST(SettingsKeeper, AFailedWriteIsTriedAgainUntilItSucceedsAndToldOnce)
{
    RefusingStore store;
    CAppSettings settings;
    settings.Load(store, SettingsEnvironment{});
    CSettingsKeeper keeper(settings, store);
    keeper.SetDelay(20);
    keeper.SetRetryDelay(20);
    int told = 0;
    keeper.SetFailureHandler([&] { ++told; });
    const std::string user = kSystem + "\\User";

    store.refusing = true;
    settings.SetCurrentUser("東家");
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.flushes >= 3; }, 5000));
    EXPECT_TRUE(keeper.IsFailing());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(store.written.contains(user));

    store.refusing = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper.IsFailing(); }, 5000));
    EXPECT_EQ(store.written[user], "東家");
    EXPECT_FALSE(keeper.IsWritePending());
    EXPECT_EQ(told, 1);

    store.refusing = true;
    settings.SetCurrentUser("南家");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.IsFailing(); }, 5000));
    EXPECT_EQ(told, 2);
    store.refusing = false;
    EXPECT_TRUE(keeper.WriteNow());
    EXPECT_EQ(store.written[user], "南家");
}
