/*
 * Tests the session command, which prints the groups of a saved session file. Expected output
 * comes from calling SearchCommand::printGroups directly on the rows, so the command must print a
 * session exactly as search prints its groups, in text, CSV and JSON. ShowFixture saves a session
 * with a path that needs CSV quoting, a non-UTF-8 name, a single-row group and a hidden row.
 */
#include "SearchCommand.h"
#include "SessionFixture.h"

using namespace SessionTest;

namespace {

// Two groups, a hidden row, a group left with one row, and a name that is not UTF-8.
struct ShowFixture : Fixture
{
    ShowFixture()
    {
        // These rows carry their own size and time, so the files need not exist.
        addRow(1, dir.path() + "/a, \"1\".txt", 10, 0x58A16C21u, true);
        addRow(1, dir.path() + "/" + PathCodec::decode(QByteArray("raw-\xff")), 10, 0x58A16C21u, false);
        addRow(2, "/alone", 3, 0, false);
        addRow(3, "/c1", 7, 0, false);
        addRow(3, "/c2", 7, 0, true);
        // Hides /c1, the fourth row.
        session.results[3].shown = false;
        save();
    }
};

// Reference output: what search prints for these rows in the given format.
QByteArray printed(const TResultList &rows, SearchCommand::Format format)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    SearchCommand::printGroups(rows, format, out);
    return out.data();
}

} // namespace

TEST(SessionCommand, PrintsTheGroupsAsSearchDoesInEveryFormat)
{
    ShowFixture f;
    TResultList expectedRows = f.session.results;
    // Index 2 is /alone, the only row of group 2.
    expectedRows.erase(expectedRows.begin() + 2); // the single-row group is pruned by default
    const std::pair<const char *, SearchCommand::Format> formats[] = {{"text", SearchCommand::Format::Text},
                                                                      {"csv", SearchCommand::Format::Csv},
                                                                      {"json", SearchCommand::Format::Json}};
    for (const auto &[name, format] : formats) {
        SCOPED_TRACE(name);
        // Text is the default format, so that case passes no --format.
        const CliResult r = name == std::string("text") ? inProcess({"session", f.file})
                                                        : inProcess({"session", f.file, "--format", name});
        ASSERT_EQ(r.code, 0) << r.err.constData();
        EXPECT_TRUE(r.err.isEmpty());
        EXPECT_EQ(r.out, printed(expectedRows, format));
    }
    const CliResult text = inProcess({"session", f.file});
    EXPECT_TRUE(text.out.contains(bytes(f.dir.path()) + "/raw-\xff\n"));
    EXPECT_TRUE(text.out.contains("/c1\n/c2\n")); // the hidden row is printed too
}

TEST(SessionCommand, KeepsSingleRowGroupsWhenTheOptionsSaySo)
{
    ShowFixture f;
    TKApplicationOption option;
    // With deleteIfNoPair off, /alone stays and every saved row is printed.
    option.deleteIfNoPair = false;
    OptionsFile options(option);
    const CliResult r = inProcess({"session", f.file});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, printed(f.session.results, SearchCommand::Format::Text));
}

TEST(SessionCommand, BadArgumentsAndUnreadableFiles)
{
    TestDir dir;
    const QString garbage = dir.write("bad.mcs", "mirrorcull2.0 but nothing after");
    struct Case
    {
        QStringList args;
        int code;
        QByteArray err;
    };
    // Argument errors and a missing file exit 2; a file that exists but does not parse as a
    // session exits 1.
    const Case cases[] = {
        {{"session"}, 2, "no session file given"},
        {{"session", garbage, "--format", "xml"}, 2, "unknown format: xml"},
        {{"session", garbage, "--format"}, 2, "--format needs a value"},
        {{"session", garbage, "--bogus"}, 2, "unknown option: --bogus"},
        {{"session", garbage, "other.mcs"}, 2, "unexpected argument: other.mcs"},
        {{"session", dir.file("missing.mcs")}, 2, "missing.mcs"},
        {{"session", garbage}, 1, "Invalid file format"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = inProcess(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
    }
}

TEST(SessionCommand, RealBinaryPrintsASavedSession)
{
    ShowFixture f;
    const CliResult r = binary({"session", f.file, "--format", "csv"});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_TRUE(r.out.startsWith("group,path,size,modified,marked\r\n1,\""));
    // The header plus four rows, after /alone is pruned, each end in CRLF; the first row is quoted
    // because its path holds a comma.
    EXPECT_EQ(r.out.count("\r\n"), 5);
}
