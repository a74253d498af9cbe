#pragma once

#include "foundation/Records.h"

#include <QString>
#include <deque>
#include <vector>

// One folder to search with its type masks and flags.
struct TNodeDataSearch
{
    QString folder;
    QString masks; // each mask followed by ";", for instance "*.JPG;*.PNG;"
    bool withSubfolders = true;
    bool allTypes = true;
};

// A node of the candidate groups: a group node carries its number as text and size -1, a file node
// its path, size and time.
struct TNodeDataCandidate
{
    QString path;
    qint64 size = -1;
    quint32 time = 0;
    quint64 sample = 0; // digest of sampled bytes; different samples mean different content
};

// One candidate group: files that may be duplicates and must be proven byte by byte.
struct TCandidateGroup
{
    TNodeDataCandidate node;              // the group node
    std::vector<TNodeDataCandidate> files; // its children, in order
};

// The hidden candidate tree, as an ordered container.
using TCandidateTree = std::vector<TCandidateGroup>;

// The option values the engine reads during a search.
struct TEngineOptions
{
    qint64 minFileSizeToMultithreading = 5242880;
    qint32 CthreadCount = 100;
    bool allowSkip = true;
    qint64 minFileSizeToSkip = 104857600;
    bool deleteIfNoPair = true;
};

// The working lists of a search, owned by the window that runs it.
// The lists are deques: they grow without copying and release memory from the front while a phase
// consumes them, so a scan of 100k files never holds two copies of its entries.
struct TSearchLists
{
    std::deque<QString> folders; // shared folder texts of the entries; addresses stay put
    std::deque<dataTp> scanList;
    std::deque<dataTp> candidateList;
    std::vector<dataTp> pairList;
    TCandidateTree candidateTree;

    void clear()
    {
        scanList = {};
        candidateList = {};
        pairList = {};
        candidateTree = {};
        folders = {};
    }
};
