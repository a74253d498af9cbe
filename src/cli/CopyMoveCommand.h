/*
 * Declares the copy and move command as one FileOpCommand subclass. The kind given at construction
 * picks between copy and move, and its options fill the collision mode and the destination folder.
 * The plan and execute overrides then use these.
 */
#pragma once

#include "FileOpCommand.h"

// `mirrorcull-cli copy|move SESSION.mcs DEST [--collision rename|overwrite|skip] [--dry-run]
// [--yes-to-all-groups]`: copies or moves the marked files of the session into DEST.
class CopyMoveCommand : public FileOpCommand
{
public:
    CopyMoveCommand(TCopyMoveKind kind, QIODevice &out, QIODevice &err);

protected:
    bool parseOption(const QString &option, const std::function<QString()> &value) override;
    void takeOperands(const QStringList &operands) override;
    void prepare(TKApplicationOption &option) override;
    TFileOpPlan plan(const TResultList &list) override;
    TFileOpResult execute(TFileOpContext &ctx) override;
    QString summaryHead(bool dryRun) const override;
    qint64 bytesDone(const Totals &before, const TInfo &after, const TFileOpPlan &plan,
                     const TFileOpResult &result) const override;
    // Only a copy plans just before it runs, so only a copy can take its byte total from that
    // plan.
    bool planBeforeRun() const override { return m_kind == TCopyMoveKind::Copy; }
    const char *usage() const override;

private:
    TCopyMoveKind m_kind;
    // The collision handling used when no --collision option is given.
    TCollisionMode m_mode = TCollisionMode::AutoResolve;
    QString m_folder;
};
