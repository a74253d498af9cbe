#pragma once

#include "FileOpPlan.h"
#include "fileops/FileOpRun.h"
#include "foundation/ApplicationOption.h"

#include <QIODevice>
#include <QStringList>
#include <functional>

// What the commands that act on the marked rows of a session share: reading the arguments, the
// options and lifetime counters of the data folder, running the desktop program's run with the
// unattended asker (or only planning it under --dry-run), printing the failures as the error
// window lists them, and writing the session and counters back when anything changed.
//
// Exit status: 0 done, 1 a file failed or the session or counters could not be read or written,
// 2 bad arguments, 130 interrupted.
class FileOpCommand
{
public:
    virtual ~FileOpCommand() = default;
    int run(const QStringList &args);

protected:
    FileOpCommand(QIODevice &out, QIODevice &err, QString name)
        : m_out(out), m_err(err), m_name(std::move(name))
    {}

    // Takes an option of the command; `value` reads the next argument. False when it is not one.
    virtual bool parseOption(const QString &option, const std::function<QString()> &value) = 0;
    // The arguments after the session file; throws CliBadArgument when they do not fit.
    virtual void takeOperands(const QStringList &operands) = 0;
    // Adjusts the user's options for this run.
    virtual void prepare(TKApplicationOption &option) { Q_UNUSED(option) }
    virtual TFileOpPlan plan(const TResultList &list) = 0;
    virtual TFileOpResult execute(TFileOpContext &ctx) = 0;
    // The summary's head, e.g. "Deleted to the trash" or "Would delete to the trash".
    virtual QString summaryHead(bool dryRun) const = 0;
    // What the summary calls marked files left alone ("kept", "skipped").
    virtual QString leftAloneWord() const { return QStringLiteral("skipped"); }
    // Bytes the run dealt with, from the statistics before and after it, or from the plan made
    // just before it when planBeforeRun() says so.
    struct Totals
    {
        qint64 deletedSpace = 0;
        qint64 movedSpace = 0;
    };
    virtual qint64 bytesDone(const Totals &before, const TInfo &after, const TFileOpPlan &plan,
                             const TFileOpResult &result) const = 0;
    virtual bool planBeforeRun() const { return false; }
    // The planned bytes of `action` steps, less those of files named in the run's error lines.
    static qint64 plannedBytesDone(const TFileOpPlan &plan, TPlannedStep::Action action,
                                   const TFileOpResult &result);
    virtual const char *usage() const = 0;

    bool yesToAllGroups() const { return m_yesToAllGroups; }
    void acceptYesToAllGroups() { m_acceptsYesToAllGroups = true; }

    QIODevice &m_out;
    QIODevice &m_err;
    const QString m_name;

private:
    void say(const QString &text);

    bool m_acceptsYesToAllGroups = false;
    bool m_yesToAllGroups = false;
    bool m_dryRun = false;
};
