/*
 * Implements the search panel's input rules as plain functions over strings and lists. Typed text
 * is turned into type-list entries. The checked folders are reduced to a minimal set of roots.
 * Each root, with the type list, becomes one search entry for the engine.
 */
#include "app/SearchInputs.h"

#include "foundation/Helpers.h"

#include <algorithm>

QStringList AddTypeText(QStringList &list, const QString &text)
{
    QStringList added;
    if (text.isEmpty())
        return added;
    auto append = [&](const QString &entry) {
        if (!list.contains(entry)) {
            list << entry;
            added << entry;
        }
    };
    // For example, "*.JPG;*.PNG" becomes "*.JPG;*.PNG;" and splits into "*.JPG", "*.PNG" and "".
    // Text such as "*.A;;*.B" stops after "*.A". A bare "*." has only two characters, so it falls
    // through and is added as it stands.
    if (text.size() > 2 && text.startsWith(QLatin1String("*."))) {
        QString rest = text;
        if (!rest.endsWith(QLatin1Char(';')))
            rest += QLatin1Char(';');
        for (const QString &piece : rest.split(QLatin1Char(';'))) {
            const QString entry = piece.trimmed();
            if (entry.isEmpty())
                break;
            // Each entry joins the list as it is added, so a piece repeated inside the same text
            // is added only once.
            append(entry);
        }
    } else {
        append(text.startsWith(QLatin1String("*.")) ? text : QStringLiteral("*.") + text);
    }
    return added;
}

QStringList ResolveCheckedFolders(QStringList checked)
{
    // The sort is stable, so folders that differ only in case keep their input order. The nesting
    // test below is case-sensitive, so "/A" and "/a" are both kept.
    std::stable_sort(checked.begin(), checked.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // Compared with every folder kept so far, not only the one just before: in case-blind order a
    // sibling ("/a b") can come between a folder ("/a") and its subfolder ("/a/c"), which would
    // otherwise be scanned twice.
    QStringList kept;
    for (const QString &folder : checked) {
        if (folder.isEmpty())
            continue;
        const bool nested = std::any_of(kept.cbegin(), kept.cend(), [&](const QString &outer) {
            return folder == outer || folder.startsWith(AddTrailingBackslash(outer));
        });
        if (!nested)
            kept << folder;
    }
    return kept;
}

QString MasksFromTypeList(const QStringList &types, bool allTypes)
{
    QString masks;
    if (allTypes)
        return masks;
    // For example, "*.JPG" and "*.PNG" give "*.JPG;*.PNG;". An empty list gives an empty string,
    // just as allTypes does.
    for (const QString &t : types)
        masks += t + QLatin1Char(';');
    return masks;
}

std::vector<TNodeDataSearch> BuildSearchEntries(const QStringList &folders, const QStringList &types,
                                                bool allTypes)
{
    std::vector<TNodeDataSearch> entries;
    entries.reserve(size_t(folders.size()));
    // Every entry searches its subfolders, and every entry shares the same masks. An empty folder
    // list gives no entries.
    for (const QString &folder : folders) {
        TNodeDataSearch e;
        e.folder = folder;
        e.masks = MasksFromTypeList(types, allTypes);
        e.withSubfolders = true;
        e.allTypes = allTypes;
        entries.push_back(e);
    }
    return entries;
}
