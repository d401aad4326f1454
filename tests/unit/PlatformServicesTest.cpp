// Clock, dialogs seam, volumes and the single-instance lock: the platform services without windows.
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Creates an empty file at path. The ASSERT returns only from this helper, so the calling test
// carries on after a failed open.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}
} // namespace

TEST(PlatformClock, FakeSleepAdvancesTheTickWithoutWaiting)
{
    // In fake mode Sleep only moves the tick forward: 1000 sleeps of 500 ms come to exactly 500000
    // ms, and the negative sleep adds nothing.
    Clock::SetFake(true);
    const std::int64_t start = Clock::TickMs();
    for (int i = 0; i < 1000; ++i)
        Clock::Sleep(500);
    Clock::Sleep(-5);
    EXPECT_EQ(Clock::TickMs() - start, 500000);
    // Back on the real clock, a 2 ms sleep must move the tick by at least 2 ms.
    Clock::SetFake(false);
    const std::int64_t real = Clock::TickMs();
    Clock::Sleep(2);
    EXPECT_GE(Clock::TickMs() - real, 2);
}

TEST(PlatformClock, NowFollowsTheSeamUntilRestored)
{
    const QDateTime fixed(QDate(2024, 3, 15), QTime(12, 30));
    // The lambda holds fixed by reference, which stays valid because the seam is emptied before
    // fixed goes out of scope.
    Clock::SetNow([&] { return fixed; });
    EXPECT_EQ(Clock::Now(), fixed);
    // An empty function restores the real clock, whose time is later than the fixed value.
    Clock::SetNow({});
    EXPECT_GT(Clock::Now(), fixed);
}

class PlatformDialogs : public testing::Test
{
protected:
    // Every test here starts in test mode and leaves it on teardown, so later tests are not left
    // with a seam still set.
    void SetUp() override { Dialogs::SetTestMode(true); }
    void TearDown() override { Dialogs::SetTestMode(false); }
};

TEST_F(PlatformDialogs, RecordsMessagesAndAnswersFromTheQueue)
{
    Dialogs::SetNextAnswer(Dialogs::IdNo);
    EXPECT_EQ(Dialogs::MessageBox(nullptr, "Удалить?", "Вопрос", Dialogs::YesNo, Dialogs::Question),
              Dialogs::IdNo);
    // Once the queue is empty, a YesNo box answers IdYes and an OkCancel box answers IdOk.
    EXPECT_EQ(Dialogs::MessageBox(nullptr, "Ещё раз?", "", Dialogs::YesNo), Dialogs::IdYes) << "empty queue";
    EXPECT_EQ(Dialogs::MessageBox(nullptr, "Готово", "Ошибка", Dialogs::OkCancel), Dialogs::IdOk);
    Dialogs::ShowMessage("Error date in graph");
    // A message is recorded as "title: text", or as the text alone when the title is empty.
    EXPECT_EQ(Dialogs::ShownMessages(),
              QStringList({"Вопрос: Удалить?", "Ещё раз?", "Ошибка: Готово", "Error date in graph"}));
    Dialogs::ClearShownMessages();
    EXPECT_TRUE(Dialogs::ShownMessages().isEmpty());
}

TEST_F(PlatformDialogs, ChoosersTakeQueuedValuesAndCancelWhenNoneIsLeft)
{
    Dialogs::SetNextFileName(QString("/tmp/a.log"));
    // A queued nullopt stands for a cancelled chooser. File names come off the queue in order,
    // whether an open or a save chooser asks.
    Dialogs::SetNextFileName(std::nullopt);
    Dialogs::SetNextColor(QColor(Qt::red));
    EXPECT_EQ(Dialogs::GetOpenFileName(nullptr, "*.log"), QString("/tmp/a.log"));
    EXPECT_EQ(Dialogs::GetSaveFileName(nullptr, "*.csv", "x.csv"), std::nullopt);
    EXPECT_EQ(Dialogs::GetOpenFileName(nullptr, "*.log"), std::nullopt);
    EXPECT_EQ(Dialogs::ChooseColor(nullptr, Qt::black), QColor(Qt::red));
    EXPECT_EQ(Dialogs::ChooseColor(nullptr, Qt::black), std::nullopt);
    // With nothing queued, the font chooser reports false.
    EXPECT_FALSE(Dialogs::ChooseFont(nullptr, {QFont(), Qt::black}));
}

TEST_F(PlatformDialogs, TestModeStartsFromAnEmptySeam)
{
    Dialogs::SetNextAnswer(Dialogs::IdCancel);
    Dialogs::ShowMessage("left over");
    // Turning test mode on again, while already on, still empties both the answer queue and the
    // recorded messages.
    Dialogs::SetTestMode(true);
    EXPECT_TRUE(Dialogs::ShownMessages().isEmpty());
    EXPECT_EQ(Dialogs::MessageBox(nullptr, "?", "", Dialogs::OkCancel), Dialogs::IdOk);
}

TEST(PlatformVolumes, ProviderReplacesTheSystemListUntilCleared)
{
    // The provider's list is returned as it stands, including a volume with an empty label.
    Volumes::SetProvider([] { return std::vector<Volume>{{"/media/u/ZEF", "ZEF"}, {"/mnt/x", ""}}; });
    const std::vector<Volume> volumes = Volumes::List();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].root, "/media/u/ZEF");
    EXPECT_EQ(volumes[0].label, "ZEF");
    // An empty provider brings back the system list, each of whose roots must exist.
    Volumes::SetProvider({});
    for (const Volume& volume : Volumes::List())
        EXPECT_TRUE(QDir(volume.root).exists()) << volume.root.toStdString();
}

TEST(PlatformVolumes, FindDataLogMatchesAnyLetterCaseAndOnlyFiles)
{
    // Three roots: one holding an upper-case log beside a near miss, one holding the log only in a
    // subfolder, and one holding a folder named like the log.
    QTemporaryDir upper, none, folder;
    Touch(upper.filePath("DATA.LOG"));
    Touch(upper.filePath("data.log.bak"));
    Touch(none.filePath("other.log"));
    QDir(none.path()).mkdir("sub");
    Touch(none.filePath("sub/data.log"));
    QDir(folder.path()).mkdir("Data.Log");
    EXPECT_EQ(Volumes::FindDataLog(upper.path()), upper.filePath("DATA.LOG"));
    EXPECT_EQ(Volumes::FindDataLog(none.path()), QString()) << "only the root counts";
    EXPECT_EQ(Volumes::FindDataLog(folder.path()), QString()) << "a folder is no log";
    // A root that does not exist also gives an empty string.
    EXPECT_EQ(Volumes::FindDataLog(folder.filePath("missing")), QString());
}

TEST(PlatformVolumes, FindDataLogFindsAnUnreadableLog)
{
    QTemporaryDir root;
    Touch(root.filePath("data.log"));
    // With every permission removed, the file is still reported.
    QFile::setPermissions(root.filePath("data.log"), QFileDevice::Permissions());
    EXPECT_EQ(Volumes::FindDataLog(root.path()), root.filePath("data.log"));
}
