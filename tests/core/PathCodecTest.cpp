/*
 * Checks that decoding raw path bytes and encoding them back gives the same bytes for any
 * sequence, whether valid UTF-8 or not. It also checks that valid UTF-8 decodes as plain text, and
 * that invalid bytes are kept as lone surrogates that hasEscapedBytes detects.
 */
#include "platform/PathCodec.h"

#include <QList>
#include <gtest/gtest.h>

TEST(PathCodec, RoundTripsEveryByteSequence)
{
    const QList<QByteArray> cases = {
        "", "/plain/ascii.txt", "/caf\xc3\xa9/na\xc3\xafve", "/emoji/\xf0\x9f\x98\x80.png",
        "/latin1/\xe9t\xe9", "/lone/\x80\xff\xfe", "/overlong/\xc0\xaf", "/surrogate/\xed\xa0\x80",
        "/truncated/\xe2\x82", "/mix/\xc3\xa9\xe9\xf0\x9f\x98\x80\x80"};
    for (const QByteArray &bytes : cases) {
        const QString decoded = PathCodec::decode(bytes);
        EXPECT_EQ(PathCodec::encode(decoded), bytes) << bytes.toHex().constData();
    }
}

TEST(PathCodec, ValidUtf8DecodesAsText)
{
    EXPECT_EQ(PathCodec::decode(QByteArray("/caf\xc3\xa9")), QString::fromUtf8("/caf\xc3\xa9"));
    EXPECT_FALSE(PathCodec::hasEscapedBytes(PathCodec::decode(QByteArray("/caf\xc3\xa9"))));
}

TEST(PathCodec, InvalidBytesBecomeLoneSurrogates)
{
    const QString s = PathCodec::decode(QByteArray("a\xe9"));
    ASSERT_EQ(s.size(), 2);
    // The invalid byte 0xE9 is carried as the single code unit 0xDCE9.
    EXPECT_EQ(s.at(1).unicode(), 0xDCE9);
    EXPECT_TRUE(PathCodec::hasEscapedBytes(s));
}
