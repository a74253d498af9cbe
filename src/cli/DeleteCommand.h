#pragma once

#include "FileOpCommand.h"

// `mirrorcull-cli delete SESSION.mcs [--permanent] [--dry-run] [--yes-to-all-groups]`: deletes
// the marked files of the session, to the trash unless --permanent.
class DeleteCommand : public FileOpCommand
{
public:
    DeleteCommand(QIODevice &out, QIODevice &err);

protected:
    bool parseOption(const QString &option, const std::function<QString()> &value) override;
    void takeOperands(const QStringList &operands) override;
    void prepare(TKApplicationOption &option) override;
    TFileOpPlan plan(const TResultList &list) override;
    TFileOpResult execute(TFileOpContext &ctx) override;
    QString summaryHead(bool dryRun) const override;
    QString leftAloneWord() const override { return QStringLiteral("kept"); }
    qint64 bytesDone(const Totals &before, const TInfo &after, const TFileOpPlan &plan,
                     const TFileOpResult &result) const override;
    const char *usage() const override;

private:
    bool m_permanent = false;
};
