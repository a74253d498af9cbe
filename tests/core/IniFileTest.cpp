/*
 * Tests IniFile, which reads values by section and key and keeps written values in memory until
 * UpdateFile puts them on disk. Reads cover missing files, case-insensitive names, trimming, and
 * the 32-bit and 64-bit integer syntax that booleans share. Writes cover section and key order in
 * new and existing files, bytes that are not valid UTF-8 kept through PathCodec, and line breaks
 * flattened inside values. Failing saves (unencodable path, a path under a regular file, a
 * read-only folder) must raise TKError and leave existing data untouched.
 */
#include "foundation/IniFile.h"
#include "foundation/Error.h"
#include "platform/PathCodec.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the raw file bytes, so comparisons see exact newlines and encoding.
std::string readText(const QString &path)
{
    return TestDir::read(path).toStdString();
}

// One row of the integer table; each case becomes its own key in a single file.
struct IntegerCase
{
    const char *text;
    int expected; // what ReadInteger gives with a default of 7
};

} // namespace

// Reading a missing file returns each default, and constructing an IniFile does not create the
// file.
TEST(IniFile, MissingFileReadsDefaults)
{
    TestDir dir;
    IniFile ini(dir.file("none.ini"));
    EXPECT_EQ(ini.ReadString("General", "a", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("General", "a", 42), 42);
    EXPECT_TRUE(ini.ReadBool("General", "a", true));
    EXPECT_FALSE(ini.ReadBool("General", "a", false));
    EXPECT_EQ(ini.ReadInt64("General", "a", Q_INT64_C(5000000000)), Q_INT64_C(5000000000));
    EXPECT_FALSE(ini.SectionExists("General"));
    EXPECT_FALSE(QFile::exists(dir.file("none.ini")));
}

// Section and key names match regardless of ASCII case, and the blanks around a key and its value
// are trimmed; "Check" does not match the section "Check Content".
TEST(IniFile, ReadsSectionsWithBlanksAndIgnoresAsciiCase)
{
    TestDir dir;
    const QString path = dir.write("a.ini", "[Check Content]\nminFileSizeToSkip=123\n\n"
                                            "[general]\nDELETEMETHOD=1\n  spaced = some text  \n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInt64("Check Content", "minFileSizeToSkip", 0), 123);
    EXPECT_EQ(ini.ReadInteger("General", "deleteMethod", 0), 1);
    EXPECT_EQ(ini.ReadString("General", "spaced", ""), "some text");
    EXPECT_TRUE(ini.ValueExists("GENERAL", "spaced"));
    EXPECT_FALSE(ini.ValueExists("Check", "minFileSizeToSkip"));
    EXPECT_EQ(ini.ReadString("Check", "minFileSizeToSkip", "none"), "none");
}

TEST(IniFile, IntegerSyntax)
{
    // Hex written with $ or 0x may use all 32 bits and wraps to a signed value, so $FFFFFFFF is -1
    // and $80000000 is INT_MIN, while decimal must fit a signed int, so 2147483648 is rejected.
    const IntegerCase cases[] = {
        {"10", 10},
        {"-5", -5},
        {"+8", 8},
        {"0", 0},
        {"$10", 16},
        {"0x10", 16},
        {"0X1f", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Everything below is not an integer of 32 bits and gives the default.
        {"2147483648", 7},
        {"$100000000", 7},
        {"abc", 7},
        {"", 7},
        {"12abc", 7},
        {"1.5", 7},
        {"$", 7},
        {"0x", 7},
        {"$1g", 7},
        {"1 2", 7},
        {"--1", 7},
        {"true", 7},
    };
    TestDir dir;
    // Cases are written as keys k0, k1 and so on, in table order.
    QByteArray content = "[S]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    IniFile ini(dir.write("i.ini", content));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString key = "k" + QString::number(i);
        EXPECT_EQ(ini.ReadInteger("S", key, 7), cases[i].expected) << cases[i].text;
        // A boolean is an integer read: non-zero is true, anything unreadable keeps the default.
        const bool readable = cases[i].expected != 7;
        EXPECT_EQ(ini.ReadBool("S", key, false), readable && cases[i].expected != 0) << cases[i].text;
        EXPECT_EQ(ini.ReadBool("S", key, true), !readable || cases[i].expected != 0) << cases[i].text;
    }
}

// The same syntax at 64 bits: hex may use all 64 bits, so 0xFFFFFFFFFFFFFFFF is -1, while one past
// the decimal maximum, 17 hex digits, and trailing text each give the default.
TEST(IniFile, Int64SyntaxKeepsFullWidth)
{
    struct Case
    {
        const char *text;
        qint64 expected; // default is -7
    };
    const Case cases[] = {
        {"4294967297", Q_INT64_C(4294967297)},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"$100000000", Q_INT64_C(4294967296)},
        {"0xFFFFFFFFFFFFFFFF", -1},
        {"9223372036854775808", -7},
        {"$10000000000000000", -7},
        {"5 GB", -7},
    };
    TestDir dir;
    QByteArray content = "[S]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    IniFile ini(dir.write("i.ini", content));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInt64("S", "k" + QString::number(i), -7), cases[i].expected) << cases[i].text;
}

// In a new file, sections appear in the order they were first written; a later write to an
// existing section joins it, as "flag" does under General. Sections are separated by two blank
// lines, and an empty value is still written as "key=".
TEST(IniFile, NewFileKeepsWrittenOrder)
{
    TestDir dir;
    const QString path = dir.file("new.ini");
    IniFile ini(path);
    ini.WriteInteger("General", "deleteMethod", 1);
    ini.WriteString("Check Content", "text",
                    QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                      "e \xf0\x9f\x98\x80"));
    ini.WriteBool("General", "flag", false);
    ini.WriteInt64("Check Content", "big", Q_INT64_C(-5000000000));
    ini.WriteBool("Log", "on", true);
    ini.WriteString("Log", "empty", QString());
    ini.UpdateFile();

    EXPECT_EQ(readText(path), std::string("[General]\ndeleteMethod=1\nflag=0\n\n\n"
                                          "[Check Content]\ntext=Gr\xc3\xbc\xc3\x9f"
                                          "e \xf0\x9f\x98\x80\n"
                                          "big=-5000000000\n\n\n"
                                          "[Log]\non=1\nempty=\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"new.ini"});

    // Reading back checks that the UTF-8 text, the negative 64-bit value and the empty value all
    // survive the round trip.
    IniFile back(path);
    EXPECT_EQ(back.ReadString("Check Content", "text", ""), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                                              "e \xf0\x9f\x98\x80"));
    EXPECT_EQ(back.ReadInt64("Check Content", "big", 0), Q_INT64_C(-5000000000));
    EXPECT_TRUE(back.ValueExists("Log", "empty"));
}

// In an existing file, comments and unknown keys stay in place, replaced values keep their
// position and the key's spelling from the file ("b", not "B"), a new key goes to the end of its
// section, and a new section goes to the end of the file; the blank lines before each section
// become two.
TEST(IniFile, ExistingFileKeepsOtherEntriesAndReplacesInPlace)
{
    TestDir dir;
    const QString path = dir.write("old.ini", "; kept comment\n\n"
                                              "[Mine]\nb=1\nunknown=stays\nc=3\n\n"
                                              "[Other Section]\nx=y\n");
    IniFile ini(path);
    ini.WriteInteger("Mine", "c", 30);
    ini.WriteInteger("mine", "B", 10);
    ini.WriteString("Mine", "d", "new");
    ini.WriteString("Added", "e", "5");
    ini.UpdateFile();

    EXPECT_EQ(readText(path), "; kept comment\n\n\n"
                              "[Mine]\nb=10\nunknown=stays\nc=30\nd=new\n\n\n"
                              "[Other Section]\nx=y\n\n\n"
                              "[Added]\ne=5\n");
}

// Bytes that are not valid UTF-8 come back as a string that PathCodec marks as holding escaped
// bytes, and encoding it returns the original bytes, which the rewrite keeps.
TEST(IniFile, ForeignBytesSurviveARoundTrip)
{
    TestDir dir;
    // A value in a single-byte encoding, as an older file or a non-UTF-8 path would hold.
    const QString path = dir.write("latin.ini", "[P]\nsoundFile=/snd/caf\xe9.wav\n");
    IniFile ini(path);
    const QString value = ini.ReadString("P", "soundFile", "");
    EXPECT_TRUE(PathCodec::hasEscapedBytes(value));
    EXPECT_EQ(PathCodec::encode(value), QByteArray("/snd/caf\xe9.wav"));
    ini.WriteInteger("P", "other", 1);
    ini.UpdateFile();
    EXPECT_EQ(readText(path), std::string("[P]\nsoundFile=/snd/caf\xe9.wav\nother=1\n"));
}

// Each CR and each LF in a value becomes a space, so "\r\n" yields two spaces and no new line can
// start a section.
TEST(IniFile, LineBreaksInAValueCannotAddEntries)
{
    TestDir dir;
    const QString path = dir.file("lb.ini");
    {
        IniFile ini(path);
        ini.WriteString("P", "soundFile", "/a\n[Evil]\nkey=1\r\nb");
        ini.UpdateFile();
    }
    IniFile back(path);
    EXPECT_FALSE(back.SectionExists("Evil"));
    EXPECT_EQ(back.ReadString("P", "soundFile", ""), "/a [Evil] key=1  b");
}

// The file is created through the raw system calls using its native bytes, because those bytes are
// not valid UTF-8; IniFile is given the decoded form and must still find it.
TEST(IniFile, ReadsFromAPathThatIsNotUtf8)
{
    TestDir dir;
    const QByteArray native = PathCodec::encode(dir.path()) + "/opt\xe9.ini";
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray content = "[G]\nk=5\n";
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);

    IniFile ini(PathCodec::decode(native));
    EXPECT_EQ(ini.ReadInteger("G", "k", 0), 5);
    // The temp folder's own clean-up cannot name this file.
    ::unlink(native.constData());
}

// The save must raise the writing error, and the folder must stay empty afterwards.
TEST(IniFile, SaveToAPathThatIsNotUtf8FailsWithoutWritingElsewhere)
{
    TestDir dir;
    const QString path = PathCodec::decode(PathCodec::encode(dir.path()) + "/opt\xe9.ini");
    IniFile ini(path);
    ini.WriteInteger("G", "k", 5);
    try {
        ini.UpdateFile();
        FAIL() << "no error raised";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), "Error in writing data");
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The save fails because a regular file sits where a folder is needed, and that file's content
// stays unchanged.
TEST(IniFile, SaveUnderARegularFileRaisesWritingError)
{
    TestDir dir;
    const QString blocker = dir.write("plain", "data");
    IniFile ini(blocker + "/x.ini");
    ini.WriteInteger("G", "k", 1);
    try {
        ini.UpdateFile();
        FAIL() << "no error raised";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), "Error in writing data");
    }
    EXPECT_EQ(TestDir::read(blocker), "data");
}

// The folder is made read-only, so the save cannot replace the file. The check is skipped for the
// super-user, whom permissions do not restrict, and the mode is restored before reading so the
// folder is writable again.
TEST(IniFile, FailedSaveLeavesThePreviousFileIntact)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    TestDir dir;
    const QString folder = dir.mkdir("locked");
    const QString path = dir.write("locked/o.ini", "[G]\nk=1\n");
    ASSERT_EQ(::chmod(PathCodec::encode(folder).constData(), 0555), 0);
    IniFile ini(path);
    ini.WriteInteger("G", "k", 2);
    EXPECT_THROW(ini.UpdateFile(), TKError);
    ::chmod(PathCodec::encode(folder).constData(), 0755);
    EXPECT_EQ(TestDir::read(path), "[G]\nk=1\n");
}
