/*
 * Tests FileUri, which turns a path into an encoded file URI, and TformFileProperties, which lists
 * caption and value lines describing a file.
 */
#include "results/RowCommands.h"

#include "TestEnv.h"
#include "foundation/Helpers.h"
#include "platform/PathCodec.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(RowCommands, FileUriNamesExactlyTheFile)
{
    // Space, '#', '(', '%' and ')' are percent-encoded. The UTF-8 bytes and the raw bytes kept by
    // PathCodec come out as uppercase %XX escapes, one per byte.
    const std::pair<QString, QByteArray> cases[] = {
        {"/home/u/a.txt", "file:///home/u/a.txt"},
        {"/home/u/my file #1 (50%).txt", "file:///home/u/my%20file%20%231%20%2850%25%29.txt"},
        {QString::fromUtf8("/d/\xc3\xa9t\xc3\xa9"), "file:///d/%C3%A9t%C3%A9"},
        {PathCodec::decode(QByteArray("/d/raw\xff\xfe")), "file:///d/raw%FF%FE"},
    };
    for (const auto &[path, uri] : cases) {
        EXPECT_EQ(FileUri(path), uri) << path.toStdString();
        // The URL parser reads back the same bytes.
        EXPECT_EQ(QUrl::fromEncoded(uri).toEncoded(), uri);
    }
}

TEST(RowCommands, OwnPropertiesWindowDescribesTheFile)
{
    TestDir dir;
    // 3000 bytes in a subfolder, so the Folder line must end with "/sub/".
    const QString path = dir.write("sub/notes.txt", QByteArray(3000, 'n'));
    TformFileProperties properties(path);
    const auto lines = properties.lines();
    QStringList captions;
    for (const auto &line : lines)
        captions << line.first;
    EXPECT_EQ(captions, QStringList({"Name", "Folder", "Type", "Size", "Modified", "Read-only"}));
    EXPECT_EQ(lines.at(0).second, "notes.txt");
    EXPECT_EQ(lines.at(1).second, dir.path() + "/sub/");
    EXPECT_FALSE(lines.at(2).second.isEmpty());
    // The size line starts with the SizeToText form followed by a space and a parenthesis.
    EXPECT_TRUE(lines.at(3).second.startsWith(SizeToText(3000) + " (")) << lines.at(3).second.toStdString();
    EXPECT_EQ(lines.at(5).second, "No");

    // A missing file gives only three lines, the last saying it could not be found.
    TformFileProperties gone(dir.file("sub/gone.txt"));
    ASSERT_EQ(gone.lines().size(), 3);
    EXPECT_EQ(gone.lines().at(2).second, "could not be found");
}

} // namespace
