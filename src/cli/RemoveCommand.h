#pragma once

#include "FileOpCommand.h"

// `mirrorcull-cli remove SESSION.mcs [--dry-run]`: takes the marked rows out of the session; the
// files stay on disk.
class RemoveCommand : public FileOpCommand
{
public:
    RemoveCommand(QIODevice &out, QIODevice &err) : FileOpCommand(out, err, QStringLiteral("remove")) {}

protected:
    bool parseOption(const QString &, const std::function<QString()> &) override { return false; }
    void takeOperands(const QStringList &operands) override;
    TFileOpPlan plan(const TResultList &list) override;
    TFileOpResult execute(TFileOpContext &ctx) override;
    QString summaryHead(bool dryRun) const override;
    qint64 bytesDone(const Totals &before, const TInfo &after, const TFileOpPlan &plan,
                     const TFileOpResult &result) const override;
    bool planBeforeRun() const override { return true; }
    const char *usage() const override;
};
