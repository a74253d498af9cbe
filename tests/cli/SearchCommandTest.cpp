/*
 * Tests the search command through runCli with in-memory streams, and once through the built
 * executable. Each test writes files into a TestDir, searches it, and checks the exit code and the
 * exact bytes of the text, CSV or JSON output. Paths are compared as PathCodec bytes. textGroups
 * turns text output back into groups, so tests do not depend on the order of paths inside a group.
 * Argument errors must exit 2 with a single line on the error stream and nothing on standard
 * output.
 */
#include "CliApp.h"
#include "TestEnv.h"
#include "foundation/Records.h"
#include "platform/PathCodec.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Exit code and the bytes written to the output and error streams by one in-process run.
struct CliRun
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

CliRun runIt(const QStringList &args)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // Clears the shared cancel flag before each run, so a cancel state left from an earlier run
    // cannot carry into this one.
    cancelFlag.store(false);
    CliRun r;
    // runCli writes to the given devices instead of the process streams, so both outputs can be
    // read back as bytes.
    r.code = runCli(args, out, err);
    r.out = out.data();
    r.err = err.data();
    return r;
}

// Splits text output into groups of lines, each group's lines as a set.
QList<QSet<QByteArray>> textGroups(const QByteArray &out)
{
    QList<QSet<QByteArray>> groups;
    QSet<QByteArray> current;
    // A trailing newline yields a final empty piece, and repeated blank lines yield several; each
    // only closes the current group, so no empty groups are added. For "a\nb\n\nc\n" the result is
    // {a,b} then {c}.
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty()) {
            if (!current.isEmpty())
                groups << current;
            current.clear();
        } else {
            current.insert(line);
        }
    }
    // Keeps a last group when the output did not end in a blank line or newline.
    if (!current.isEmpty())
        groups << current;
    return groups;
}

// Paths are compared as the bytes the CLI prints, which PathCodec::encode produces from a QString
// path.
QByteArray bytes(const QString &path)
{
    return PathCodec::encode(path);
}

} // namespace

TEST(SearchCommand, TextOutputHasABlankLineBetweenGroups)
{
    TestDir dir;
    const QString a1 = dir.write("x/a1", "AAAA"), a2 = dir.write("y/a2", "AAAA");
    const QString b1 = dir.write("x/b1", "BBBBBBBB"), b2 = dir.write("y/b2", "BBBBBBBB"),
                  b3 = dir.write("z/b3", "BBBBBBBB");
    // Has a size of its own with no twin, so it must not appear in any group.
    dir.write("z/unique", "CCCC");
    const CliRun r = runIt({"search", "--quiet", dir.path()});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    // Groups in size order, one path a line, exactly one blank line between them and none at the ends.
    const QList<QByteArray> lines = r.out.split('\n');
    // Two a-paths, a blank line, three b-paths and the empty piece after the final newline make 7
    // pieces; the 4-byte group comes before the 8-byte one.
    ASSERT_EQ(lines.size(), 7) << r.out.constData();
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_TRUE(lines[2].isEmpty());
    // Paths within a group are compared as sets, so their order is left open.
    EXPECT_EQ(QSet<QByteArray>({lines[0], lines[1]}), QSet<QByteArray>({bytes(a1), bytes(a2)}));
    EXPECT_EQ(QSet<QByteArray>({lines[3], lines[4], lines[5]}),
              QSet<QByteArray>({bytes(b1), bytes(b2), bytes(b3)}));
}

TEST(SearchCommand, ProgressGoesToTheErrorStreamOnly)
{
    TestDir dir;
    dir.write("a", "twin");
    dir.write("b", "twin");
    const CliRun quiet = runIt({"search", "--quiet", dir.path()});
    const CliRun chatty = runIt({"search", dir.path()});
    ASSERT_EQ(chatty.code, 0);
    // Progress must not change standard output, which matches the quiet run byte for byte.
    EXPECT_EQ(chatty.out, quiet.out);
    EXPECT_TRUE(chatty.err.contains("Searching for file")) << chatty.err.constData();
    EXPECT_TRUE(quiet.err.isEmpty());
}

// The options reach the search: each case prints its groups as "name,name | name,name".
TEST(SearchCommand, OptionsChooseFilesAndCriteria)
{
    // Files are chosen so each option moves a group in or out: a.txt and A.doc differ in size and
    // content, .h1 and h2 are hidden by name or by folder, e1 and e2 are empty, and the jpg and
    // bin pairs are 8 and 2048 bytes.
    TestDir dir;
    dir.write("a.txt", "1");
    dir.write("A.doc", "22");
    dir.write("p/dup1.jpg", "samesame");
    dir.write("q/dup2.jpg", "samesame");
    dir.write("p/big1.bin", QByteArray(2048, 'x'));
    dir.write("q/big2.bin", QByteArray(2048, 'x'));
    dir.write("p/.h1", "hidden!!!");
    dir.write(".q/h2", "hidden!!!");
    dir.write("p/e1", "");
    dir.write("q/e2", "");
    // Names in a group are sorted case-sensitively, so A.doc precedes a.txt, while groups keep
    // output order: 0 bytes, then 8, 9 and 2048. Types match without case and may be bare or
    // semicolon-separated with a trailing separator. 2K equals 2048 and is inclusive. --same name
    // groups a.txt with A.doc though their contents differ; adding type splits them.
    const QList<QPair<QStringList, QString>> cases = {
        {{}, "dup1.jpg,dup2.jpg | big1.bin,big2.bin"},
        {{"--types", "jpg"}, "dup1.jpg,dup2.jpg"},
        {{"--types", "*.BIN;*.TXT;"}, "big1.bin,big2.bin"},
        {{"--min-size", "2K"}, "big1.bin,big2.bin"},
        {{"--max-size", "1k"}, "dup1.jpg,dup2.jpg"},
        {{"--hidden"}, "dup1.jpg,dup2.jpg | .h1,h2 | big1.bin,big2.bin"},
        {{"--zero"}, "e1,e2 | dup1.jpg,dup2.jpg | big1.bin,big2.bin"},
        {{"--same", "size"}, "dup1.jpg,dup2.jpg | big1.bin,big2.bin"},
        {{"--same", "name"}, "A.doc,a.txt"},
        {{"--same", "name,type"}, ""},
    };
    for (const auto &c : cases) {
        // Options go between the command with --quiet and the folder.
        const CliRun r = runIt(QStringList{"search", "--quiet"} + c.first + QStringList{dir.path()});
        ASSERT_EQ(r.code, 0) << c.first.join(' ').toStdString() << ": " << r.err.constData();
        QStringList groups;
        for (const QSet<QByteArray> &g : textGroups(r.out)) {
            QStringList names;
            for (const QByteArray &p : g)
                names << QFileInfo(PathCodec::decode(p)).fileName();
            names.sort();
            groups << names.join(',');
        }
        EXPECT_EQ(groups.join(" | "), c.second) << c.first.join(' ').toStdString();
    }
}

TEST(SearchCommand, CsvQuotesFieldsWithCommasAndQuotes)
{
    TestDir dir;
    // A fixed modification time makes the modified column predictable.
    const QDateTime when(QDate(2023, 4, 5), QTime(6, 7, 8));
    dir.write("we,ird \"name\".txt", "same text", when);
    dir.write("plain.txt", "same text", when);
    const CliRun r = runIt({"search", "--quiet", "--format", "csv", dir.path()});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    const QList<QByteArray> lines = r.out.split('\n');
    // Rows end in CRLF, so each split piece keeps a trailing \r; the four pieces are the header,
    // two rows and the empty piece after the last newline.
    ASSERT_EQ(lines.size(), 4) << r.out.constData();
    EXPECT_EQ(lines[0], "group,path,size,modified,marked\r");
    EXPECT_TRUE(lines[3].isEmpty());
    // A field with a comma or quote is wrapped in quotes with each inner quote doubled, while the
    // plain path stays bare. Both 9-byte files share group 1 and are unmarked.
    const QByteArray quoted =
        "1,\"" + bytes(dir.path()) + "/we,ird \"\"name\"\".txt\",9,2023-04-05T06:07:08,0\r";
    const QByteArray plain = "1," + bytes(dir.path()) + "/plain.txt,9,2023-04-05T06:07:08,0\r";
    EXPECT_EQ(QSet<QByteArray>({lines[1], lines[2]}), QSet<QByteArray>({quoted, plain}));
}

TEST(SearchCommand, JsonOutputParses)
{
    TestDir dir;
    // A quote, a backslash and a tab in the names must be escaped for the document to parse at
    // all.
    const QString q1 = dir.write("q\"uo\\te.bin", "12345"), q2 = dir.write("tab\there.bin", "12345");
    const QString w1 = dir.write("w1", "1234567"), w2 = dir.write("sub/w2", "1234567");
    const CliRun r = runIt({"search", "--quiet", "--format", "json", dir.path()});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << r.out.constData();
    const QJsonArray groups = doc.object().value("groups").toArray();
    ASSERT_EQ(groups.size(), 2);
    const QList<QSet<QString>> expected = {{q1, q2}, {w1, w2}};
    const QList<qint64> sizes = {5, 7};
    // Groups are numbered from 1 in size order, the 5-byte pair then the 7-byte pair, and each
    // file repeats its group's size.
    for (int g = 0; g < 2; ++g) {
        const QJsonObject group = groups[g].toObject();
        EXPECT_EQ(group.value("id").toInt(), g + 1);
        EXPECT_EQ(group.value("size").toInteger(), sizes[g]);
        QSet<QString> paths;
        for (const QJsonValue &f : group.value("files").toArray()) {
            paths.insert(f.toObject().value("path").toString());
            EXPECT_EQ(f.toObject().value("size").toInteger(), sizes[g]);
            EXPECT_FALSE(f.toObject().value("marked").toBool());
        }
        EXPECT_EQ(paths, expected[g]);
    }
}

TEST(SearchCommand, NoDuplicatesGivesEmptyOutputInEveryFormat)
{
    TestDir dir;
    dir.write("one", "1");
    dir.write("two", "22");
    // With no groups, text output is empty and CSV output is only the header line.
    const QList<QPair<QString, QByteArray>> cases = {
        {"text", ""},
        {"csv", "group,path,size,modified,marked\r\n"},
    };
    for (const auto &c : cases) {
        const CliRun r = runIt({"search", "--quiet", "--format", c.first, dir.path()});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.second) << c.first.toStdString();
    }
    const CliRun r = runIt({"search", "--quiet", "--format", "json", dir.path()});
    EXPECT_EQ(r.code, 0);
    // JSON output is still an object, whose groups array is empty.
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    EXPECT_TRUE(doc.isObject()) << r.out.constData();
    EXPECT_TRUE(doc.object().value("groups").toArray().isEmpty());
}

TEST(SearchCommand, HelpExitsZero)
{
    // Help at top level or after the command, long or short, prints usage on standard output and
    // exits 0.
    const QList<QStringList> cases = {{"--help"}, {"search", "--help"}, {"search", "-h"}};
    for (const QStringList &args : cases) {
        const CliRun r = runIt(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith("Usage: mirrorcull-cli")) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(SearchCommand, BadArgumentsExitTwoWithOneLine)
{
    TestDir dir;
    dir.write("f", "x");
    // Covers an unknown option, a --same of type alone or an unknown field, an unknown format,
    // unparsable size and date, a minimum above the maximum, and an option without its value. Also
    // covers no folder, a folder that does not exist or is a file, and an unknown command.
    const QList<QStringList> cases = {
        {"search", "--bogus", dir.path()},
        {"search", "--same", "type", dir.path()},
        {"search", "--same", "colour", dir.path()},
        {"search", "--format", "xml", dir.path()},
        {"search", "--min-size", "lots", dir.path()},
        {"search", "--min-date", "2020-13-01", dir.path()},
        {"search", "--min-size", "2K", "--max-size", "1K", dir.path()},
        {"search", dir.path(), "--max-size"},
        {"search"},
        {"search", "--quiet"},
        {"search", dir.file("missing")},
        {"search", dir.file("f")},
        {"frobnicate"},
    };
    for (const QStringList &args : cases) {
        const CliRun r = runIt(args);
        const std::string label = args.join(' ').toStdString();
        EXPECT_EQ(r.code, 2) << label;
        EXPECT_TRUE(r.out.isEmpty()) << label;
        EXPECT_TRUE(r.err.startsWith("mirrorcull-cli")) << label << ": " << r.err.constData();
        EXPECT_TRUE(r.err.endsWith('\n')) << label;
        // Exactly one newline, so the message is a single line rather than usage text.
        EXPECT_EQ(r.err.count('\n'), 1) << label << ": " << r.err.constData();
    }
    // Without any command the usage goes to the error stream.
    const CliRun r = runIt({});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith("Usage: mirrorcull-cli"));
}

// The real binary once, end to end: a file name that is not UTF-8 comes out as its own bytes.
TEST(SearchCommand, RealBinaryPrintsTheExactBytesOfNames)
{
    TestDir dir;
    // Built from raw bytes that are not valid UTF-8 and created with POSIX calls on those bytes;
    // O_EXCL makes the open fail rather than reuse an existing file.
    const QByteArray odd = bytes(dir.path()) + "/caf\xe9-\xff.bin";
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "twin bytes", 10), 10);
    ::close(fd);
    // Holds the same 10 bytes as the odd file, so the two form the only group; other.bin has a
    // size of its own.
    const QString plain = dir.write("sub/plain.bin", "twin bytes");
    dir.write("other.bin", "other");

    QProcess proc;
    proc.setProgram(QStringLiteral(MIRRORCULL_CLI_BINARY));
    proc.setArguments({"search", "--quiet", dir.path()});
    proc.start();
    // Waits up to 60 seconds for the process to end.
    ASSERT_TRUE(proc.waitForFinished(60000)) << proc.errorString().toStdString();
    const QByteArray out = proc.readAllStandardOutput();
    const QByteArray err = proc.readAllStandardError();
    ::unlink(odd.constData());
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0) << err.constData();
    EXPECT_TRUE(err.isEmpty()) << err.constData();
    // The odd name must come out as exactly the bytes it was created with.
    EXPECT_EQ(textGroups(out), QList<QSet<QByteArray>>({{odd, bytes(plain)}}));
    EXPECT_TRUE(out.endsWith(".bin\n"));
}
