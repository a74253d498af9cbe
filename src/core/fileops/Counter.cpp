/*
 * Reads and writes the four lifetime counters of TKCounter as 64-bit integers under one section of
 * an IniFile. Loading parses each key on its own, so one bad value affects only its own counter.
 * Saving sets all four values and then writes them with a single UpdateFile call.
 */
#include "fileops/Counter.h"

#include "foundation/IniFile.h"

namespace {

const QString Section = QStringLiteral("General");

void readCounter(const IniFile &ini, const QString &key, qint64 &counter)
{
    qint64 value;
    // Only a value that parseInt64 accepts is stored; otherwise the counter keeps its earlier
    // value.
    if (IniFile::parseInt64(ini.ReadString(Section, key, QStringLiteral("0")), value))
        counter = value;
}

} // namespace

void TKCounter::LoadFromFile(const QString &fileName)
{
    const IniFile ini(fileName);
    readCounter(ini, QStringLiteral("AllSessionDeleted"), AllSessionDeleted);
    readCounter(ini, QStringLiteral("AllSessionMoved"), AllSessionMoved);
    readCounter(ini, QStringLiteral("AllSessionDeletedFz"), AllSessionDeletedFz);
    readCounter(ini, QStringLiteral("AllSessionMovedFz"), AllSessionMovedFz);
}

void TKCounter::SaveToFile(const QString &fileName) const
{
    IniFile ini(fileName);
    ini.WriteInt64(Section, QStringLiteral("AllSessionDeleted"), AllSessionDeleted);
    ini.WriteInt64(Section, QStringLiteral("AllSessionMoved"), AllSessionMoved);
    ini.WriteInt64(Section, QStringLiteral("AllSessionDeletedFz"), AllSessionDeletedFz);
    ini.WriteInt64(Section, QStringLiteral("AllSessionMovedFz"), AllSessionMovedFz);
    ini.UpdateFile();
}
