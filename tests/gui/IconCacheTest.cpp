/*
 * Tests TIconCachers, which maps file paths to indexes of cached pictures through a lookup
 * function passed to its constructor. Extensions are compared without regard to case, so each
 * distinct extension costs one lookup, while .exe and .ico files are looked up one by one because
 * each may carry its own picture. Index 0 holds the plain file picture. A failed lookup is cached
 * as -1 and shown as picture 0 until clear() empties the cache.
 */
#include "results/IconCache.h"

#include "TestEnv.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Returns a 16×16 picture of one colour, so icons made from different colours can be told apart.
QIcon solidIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(IconCache, ExtensionIsTakenAfterTheLastSeparator)
{
    // The extension begins at the last dot after the last '/', keeps the dot and its case, and is
    // empty when that part has no dot; a name that starts with a dot is all extension.
    const std::pair<QString, QString> cases[] = {
        {"/a/b.TXT", ".TXT"}, {"/a.b/c", ""},         {"/a/.bashrc", ".bashrc"},
        {"/a/b.", "."},       {"/a/b.tar.gz", ".gz"}, {"plain", ""},
    };
    for (const auto &[path, ext] : cases)
        EXPECT_EQ(TIconCachers::extensionOf(path), ext) << path.toStdString();
}

TEST(IconCache, OneLookupPerExtensionExceptForFilesWithTheirOwnIcon)
{
    QStringList looked;
    int colour = 0;
    // Each call gives a new hue, 40 degrees on from the last: the third lookup gets hue 80, so the
    // first nine lookups all differ.
    TIconCachers cache([&](const QString &path) {
        looked << path;
        return solidIcon(QColor::fromHsv((colour++ * 40) % 360, 255, 255));
    });
    const int txt = cache.GetIconIndex("/x/a.txt");
    // B.TXT matches a.txt without a second lookup.
    EXPECT_EQ(cache.GetIconIndex("/y/B.TXT"), txt);
    // Names without an extension share one entry of their own, apart from the .txt entry.
    const int none = cache.GetIconIndex("/x/Makefile");
    EXPECT_EQ(cache.GetIconIndex("/y/README"), none);
    EXPECT_NE(none, txt);
    // Executables are looked up per file even when the extension matches, so their indexes differ.
    const int exe1 = cache.GetIconIndex("/x/one.exe");
    const int exe2 = cache.GetIconIndex("/x/two.EXE");
    cache.GetIconIndex("/x/three.ico");
    EXPECT_NE(exe1, exe2);
    EXPECT_EQ(looked, QStringList({"/x/a.txt", "/x/Makefile", "/x/one.exe", "/x/two.EXE", "/x/three.ico"}));
    // Picture 0 is the plain file icon, which no lookup replaces.
    EXPECT_GT(txt, 0);
    // Six pictures: the plain one at 0 plus the five looked up.
    EXPECT_EQ(cache.count(), 6);
}

TEST(IconCache, AFailedLookupIsCachedAndShowsPictureZero)
{
    int lookups = 0;
    TIconCachers cache([&](const QString &) {
        ++lookups;
        return QIcon();
    });
    // A null icon from the lookup yields index -1, and the failure is cached for the extension.
    EXPECT_EQ(cache.GetIconIndex("/x/a.zzz"), -1);
    EXPECT_EQ(cache.GetIconIndex("/x/b.zzz"), -1);
    EXPECT_EQ(lookups, 1);
    // Indexes -1 and 99 both fall back to picture 0.
    EXPECT_EQ(cache.icon(-1).cacheKey(), cache.icon(0).cacheKey());
    EXPECT_EQ(cache.icon(99).cacheKey(), cache.icon(0).cacheKey());
    // clear() forgets the cached failure, so the next .zzz file is looked up again.
    cache.clear();
    cache.GetIconIndex("/x/c.zzz");
    EXPECT_EQ(lookups, 2);
}

TEST(IconCache, DesktopIconOfAnIconFileIsTheFileItself)
{
    TestDir dir;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    const QString png = dir.file("picture.png");
    ASSERT_TRUE(image.save(png));
    const QString ico = dir.file("picture.ico");
    // The .ico file holds PNG data, so the expected picture can only come from the file's content.
    ASSERT_TRUE(QFile::rename(png, ico));
    const QIcon own = TIconCachers::desktopIcon(ico);
    ASSERT_FALSE(own.isNull());
    // The centre pixel of the 16-pixel rendering keeps the fill colour.
    EXPECT_EQ(own.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(10, 200, 30));
    // Any other file gets some icon for its type, without reading it.
    EXPECT_FALSE(TIconCachers::desktopIcon(dir.file("missing.txt")).isNull());
}

} // namespace
