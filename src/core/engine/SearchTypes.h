#pragma once

#include "foundation/Records.h"

#include <QString>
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
struct TSearchLists
{
    std::vector<dataTp> scanList;
    std::vector<dataTp> candidateList;
    std::vector<dataTp> pairList;
    TCandidateTree candidateTree;

    void clear()
    {
        scanList.clear();
        scanList.shrink_to_fit();
        candidateList.clear();
        candidateList.shrink_to_fit();
        pairList.clear();
        candidateTree.clear();
        candidateTree.shrink_to_fit();
    }
};
