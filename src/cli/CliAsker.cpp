/*
 * Answers the desktop program's questions for an unattended command by matching their exact texts.
 * The two opening confirmations get Yes, and group questions get Yes only when yesToAllGroups is
 * set. Every other question gets No, after a note saying what was kept. pick maps the wanted
 * answer onto the buttons actually offered. Notes and messages both go to err, prefixed with the
 * command name, and are also kept in their own lists. Network and group notes name m_row, so
 * setCurrentRow has to come before the question about that row.
 */
#include "CliAsker.h"

#include "CliOutput.h"

namespace {

// These texts must match the runs' wording character for character, spaces before "?" and the "\r"
// included; a question whose text differs falls through to the generic No.
const QString kDeleteMarked = QStringLiteral("Are you sure to delete marked item ?");
const QString kRemoveMarked = QStringLiteral("Are you sure to remove marked item ?");
const QString kNetwork = QStringLiteral(
    "File on network can't be deleted to recycle bin,Do you want to delete file permanently ?");
const QString kSizePrefix = QStringLiteral("File size of ");
const QString kSizeSuffix = QStringLiteral("\rhas changed, delete anyway ?");
const QString kDateSuffix = QStringLiteral(" has been modified,delete anyway ?");

TAnswer pick(const TButtons &buttons, TAnswer wanted)
{
    // An empty button list is taken to allow any answer, so the wanted one is returned.
    if (buttons.isEmpty() || buttons.contains(wanted))
        return wanted;
    // A question without a No button: the most cautious answer it offers.
    for (TAnswer safe : {TAnswer::No, TAnswer::NoToAll, TAnswer::Cancel, TAnswer::Ok})
        if (buttons.contains(safe))
            return safe;
    // Reached only when none of the four cautious buttons is offered: a No wanted from buttons
    // {Yes, YesToAll} gives Yes.
    return buttons.first();
}

} // namespace

CliAsker::CliAsker(QIODevice &err, QString command, bool yesToAllGroups)
    : m_err(err), m_command(std::move(command)), m_yesToAllGroups(yesToAllGroups)
{}

bool CliAsker::isGroupQuestion(const QString &message)
{
    return message.startsWith(QLatin1String("Are you sure to ")) &&
           message.endsWith(QLatin1String(" all file in this group ?"));
}

// Confirmation options are not consulted: a confirmation switched off in the desktop program must
// not turn into a Yes here, where nobody watches. The runs ask the group and network questions
// only while their options are on, so the commands switch those on for the run.
TAnswer CliAsker::AskWithAlwaysAnswer(const QString &message, const QString &, const QString &, TAnswer,
                                      bool *, const TButtons &buttons, TDialogType)
{
    // The caption, default answer, flag and dialog type are ignored; only the message and the
    // buttons decide.
    if (message == kDeleteMarked || message == kRemoveMarked)
        return pick(buttons, TAnswer::Yes);
    if (isGroupQuestion(message)) {
        if (m_yesToAllGroups)
            return pick(buttons, TAnswer::Yes);
        note(QStringLiteral("kept the marked files of the group of ") + m_row +
             QStringLiteral(": no unmarked copy would be left (--yes-to-all-groups lets them go)"));
        return pick(buttons, TAnswer::No);
    }
    if (message == kNetwork) {
        note(QStringLiteral("kept ") + m_row +
             QStringLiteral(
                 ": a file on a network file system cannot go to the trash (--permanent deletes it)"));
    } else if (message.startsWith(kSizePrefix) && message.endsWith(kSizeSuffix)) {
        // The path lies between prefix and suffix: "File size of /a/b\rhas changed, delete anyway
        // ?" gives "/a/b".
        const QString path =
            message.mid(kSizePrefix.size(), message.size() - kSizePrefix.size() - kSizeSuffix.size());
        note(QStringLiteral("kept ") + path + QStringLiteral(": its size has changed since the search"));
    } else if (message.endsWith(kDateSuffix)) {
        // Everything before the suffix is taken as the path.
        note(QStringLiteral("kept ") + message.left(message.size() - kDateSuffix.size()) +
             QStringLiteral(": it has been modified since the search"));
    } else {
        // Carriage returns become spaces so the note stays on one line.
        note(QStringLiteral("answered No to: ") +
             QString(message).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    }
    return pick(buttons, TAnswer::No);
}

TAnswer CliAsker::BeepMessage(const QString &message, TDialogType, const TButtons &buttons, TBeepType)
{
    say(message);
    // Ok if it is offered, else the most cautious button pick finds.
    return pick(buttons, TAnswer::Ok);
}

void CliAsker::BeepShowMessage(const QString &message, TBeepType)
{
    say(message);
}

void CliAsker::ShowInformation(const QString &message)
{
    say(message);
}

void CliAsker::ShowError(const QString &message)
{
    say(message);
}

void CliAsker::say(const QString &text)
{
    m_messages << text;
    // say and note write the same line to err; they differ only in the list they append to.
    CliOutput::line(m_err, QStringLiteral("mirrorcull-cli ") + m_command + QStringLiteral(": ") + text);
}

void CliAsker::note(const QString &text)
{
    m_notes << text;
    CliOutput::line(m_err, QStringLiteral("mirrorcull-cli ") + m_command + QStringLiteral(": ") + text);
}
