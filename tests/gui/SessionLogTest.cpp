/*
 * Tests Log1Click, which writes a TformLog to a fixed file name in a folder and opens it through
 * the document opener, reporting failures through an asker. The fixture swaps the opener for one
 * that records paths, so nothing is launched, and restores the default afterwards.
 */
#include "fileops/SessionLog.h"

#include "TestEnv.h"
#include "fileops/OperationLog.h"
#include "foundation/ApplicationOption.h"
#include "foundation/Asker.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class SessionLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Date and time prefixes are off, so each line is exactly the text added.
        option.logWriteDate = false;
        option.logWriteTime = false;
        setDocumentOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    // An empty function restores the default opener for the next test.
    void TearDown() override { setDocumentOpener({}); }

    QString folder() const { return dir.path() + "/"; }

    TestDir dir;
    TKApplicationOption option;
    TformLog log{&option};
    TScriptedAsker asker;
    QStringList opened;
};

TEST_F(SessionLogTest, WritesTheLogAsUtf16TextAndOpensIt)
{
    log.Add("Delete /a/b.txt to recycle bin");
    log.Add(QString::fromUtf8("Move /x/\xce\xb1.txt to /y/\xce\xb1.txt"));
    ASSERT_TRUE(Log1Click(log, folder(), asker));
    const QString file = folder() + "KMCLog.txt";
    EXPECT_EQ(SessionLogFileName(folder()), file);
    EXPECT_EQ(opened, QStringList{file});
    const QString text =
        QString::fromUtf8("Delete /a/b.txt to recycle bin\r\nMove /x/\xce\xb1.txt to /y/\xce\xb1.txt\r\n");
    // The file is a byte-order mark followed by the text's UTF-16 code units, with each line
    // ending in CR LF.
    QByteArray expected("\xFF\xFE", 2);
    expected.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(TestDir::read(file), expected);
    EXPECT_TRUE(asker.asked.isEmpty());

    // Rewritten on every use: an empty log leaves just the byte-order mark.
    log.Clear();
    ASSERT_TRUE(Log1Click(log, folder(), asker));
    EXPECT_EQ(TestDir::read(file), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(SessionLogTest, AFileThatCannotBeCreatedIsReportedAndNothingOpens)
{
    log.Add("Remove /a/b.txt");
    // A directory at the file's path makes creating the file fail.
    ASSERT_TRUE(QDir().mkpath(folder() + "KMCLog.txt"));
    EXPECT_FALSE(Log1Click(log, folder(), asker));
    // The failure is reported once, as an error, and Log1Click returns false.
    EXPECT_EQ(asker.messages(), QStringList{"Cannot create temporary file"});
    EXPECT_EQ(asker.asked.first().kind, "error");
    EXPECT_TRUE(opened.isEmpty());
}

TEST(SessionLogOpener, TheDesktopOpenerNeverStartsAViewerUnderTest)
{
    // With the default opener, openDocument returns false even for an existing file, so the tests
    // start no viewer.
    setDocumentOpener({});
    TestDir dir;
    EXPECT_FALSE(openDocument(dir.write("log.txt", "x")));
}

} // namespace
