#include "persistence/AtomicSave.h"

#include "foundation/Error.h"
#include "platform/PathCodec.h"

#include <QSaveFile>

void SaveFileAtomically(const QString &fileName, const std::function<void(QIODevice &)> &write)
{
    const TKError cannotCreate(QStringLiteral("Cannot create ") + fileName);
    // QSaveFile names files through Qt's own encoding, which would turn bytes that are not UTF-8
    // into a different name; refusing is better than writing somewhere else.
    if (fileName.isEmpty() || PathCodec::hasEscapedBytes(fileName))
        throw cannotCreate;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotCreate;
    write(file);
    if (!file.commit())
        throw TKError(QStringLiteral("Error in writing data"));
}
