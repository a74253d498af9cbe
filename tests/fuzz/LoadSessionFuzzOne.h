#pragma once

#include "persistence/SessionFile.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

// One input for the session loader, shared by the fuzz target and the corpus replay of the core
// suite. Whatever the bytes, the loader must come back (no crash, no runaway allocation) with
// either a session or the one error text; false flags a broken promise.
inline bool LoadSessionFuzzOne(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const TSessionLoad load = ReadSession(buffer, size % 2 == 0);
    if (load.ok)
        return load.session != nullptr && load.error.isEmpty();
    return load.error == QLatin1String("Invalid file format");
}
