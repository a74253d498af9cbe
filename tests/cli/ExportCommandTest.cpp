/*
 * Runs the export command on a saved session and compares its HTML file byte for byte with
 * WriteSessionHtml's output for the same session, loaded the same way. The match shows the command
 * adds nothing of its own to the core's writer. Further checks read the file as UTF-16 text to see
 * escaping, the pruned single-row group and the group colour taken from the options file. The
 * error cases expect exit code 2 for usage and 1 for unreadable sessions or targets, and no file
 * is touched.
 */
#include "SessionFixture.h"
#include "persistence/HtmlExport.h"

using namespace SessionTest;

namespace {

struct ExportFixture : Fixture
{
    // A finished search over one folder whose name needs escaping, a two-row group whose first
    // file name holds angle brackets, a one-row group that loading prunes, and a log line with
    // quotes.
    ExportFixture()
    {
        session.searchCriteria.isSearchFinish = true;
        session.inputs.folders = {dir.mkdir("Tom & Jerry")};
        session.searchInfo.SrcTotalFile = 4;
        addRow(1, dir.path() + "/Tom & Jerry/<a>.txt", 10, 0x58A16C21u, true);
        addRow(1, dir.path() + "/b.txt", 10, 0x58A16C21u, false);
        addRow(2, "/only", 3, 0, false);
        session.log = {"deleted \"x\""};
        save();
    }
};

// What the export of the loaded session holds, written straight through the core.
QByteArray expectedHtml(const QString &sessionFile, bool search, bool result, bool log,
                        const THtmlExportStyle &style = {})
{
    // Loaded as the command loads it: single-row groups pruned, as the default options say.
    TSessionLoad load = LoadSession(sessionFile, true);
    EXPECT_TRUE(load.ok);
    const std::unique_ptr<TSession> s = std::move(load.session);
    // Written to an in-memory buffer, so the command's file can be compared with it byte for byte.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteSessionHtml(buffer, *s, search, result, log, style);
    return buffer.data();
}

} // namespace

TEST(ExportCommand, WritesTheChosenPartsAllWhenNoneIsNamed)
{
    ExportFixture f;
    struct Case
    {
        QStringList parts;
        bool search, result, log;
    };
    // No named part writes all three parts; naming parts writes only those, whatever their order.
    const Case cases[] = {
        {{}, true, true, true},
        {{"--result"}, false, true, false},
        {{"--log", "--search"}, true, false, true},
    };
    const QString out = f.dir.file("out.htm");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parts.join(' ').toStdString());
        const CliResult r = inProcess(QStringList{"export", f.file, "--html", out} + c.parts);
        ASSERT_EQ(r.code, 0) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
        const QByteArray html = TestDir::read(out);
        EXPECT_EQ(html, expectedHtml(f.file, c.search, c.result, c.log));
        if (c.parts.isEmpty()) {
            // Read as UTF-16 code units in host order, half as many as the bytes, and the text
            // must start with a byte order mark.
            const QString text(reinterpret_cast<const QChar *>(html.constData()), html.size() / 2);
            EXPECT_TRUE(text.startsWith(QStringLiteral("\uFEFF<html><body>")));
            // /only was a single-row group, which loading pruned, so it must not appear.
            EXPECT_FALSE(text.contains("/only"));
            EXPECT_TRUE(text.contains("&lt;a&gt;.txt"));
            EXPECT_TRUE(text.contains("Tom &amp; Jerry<br>"));
            EXPECT_TRUE(text.contains("deleted &quot;x&quot;"));
        }
    }
}

TEST(ExportCommand, UsesTheGroupColoursOfTheOptions)
{
    ExportFixture f;
    TKApplicationOption option;
    // The test expects 0x0000FF to come out as #ff0000, so the colour's bytes are written in the
    // reverse order of the option's value.
    option.groupColor1 = 0x0000FF;
    OptionsFile options(option);
    const QString out = f.dir.file("out.htm");
    const CliResult r = inProcess({"export", f.file, "--html", out, "--result"});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    THtmlExportStyle style;
    style.groupColor1 = 0x0000FF;
    EXPECT_EQ(TestDir::read(out), expectedHtml(f.file, false, true, false, style));
    const QByteArray bytes = TestDir::read(out);
    const QString html(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(html.contains("<td bgcolor=\"#ff0000\">&lt;a&gt;.txt</td>"));
}

TEST(ExportCommand, BadArgumentsUnreadableSessionsAndUnwritableTargets)
{
    ExportFixture f;
    const QString garbage = f.dir.write("bad.mcs", "not a session");
    // A path below a plain file, where no folder can ever be created.
    const QString blocked = f.dir.write("plain", "x") + "/out.htm";
    const QString existing = f.dir.write("kept.htm", "old");
    struct Case
    {
        QStringList args;
        int code;
        QByteArray err;
    };
    // The first four are usage errors with code 2; an unparsable session and an uncreatable target
    // are runtime errors with code 1.
    const Case cases[] = {
        {{"export", f.file}, 2, "no --html OUT.htm given"},
        {{"export", "--html", existing}, 2, "no session file given"},
        {{"export", f.file, "--html"}, 2, "--html needs a file name"},
        {{"export", f.file, "--html", existing, "--pdf"}, 2, "unknown option: --pdf"},
        {{"export", garbage, "--html", existing}, 1, "Invalid file format"},
        {{"export", f.file, "--html", blocked}, 1, "Cannot create " + bytes(blocked)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = inProcess(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
    }
    // existing was the target of the failed runs, including the one with the unreadable session,
    // yet it still holds its old bytes.
    EXPECT_EQ(TestDir::read(existing), "old");
    EXPECT_FALSE(exists(blocked));
}
