/*
 * Tests how the command-line asker answers the core's questions with no one present. Each case
 * builds a fresh asker over an in-memory error stream, asks one question and checks the answer,
 * the notes the asker keeps, and the exact text written to the stream. A second test checks that
 * plain messages are echoed to the same stream but are not kept as notes.
 */
#include "CliAsker.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Two-button questions: the per-file confirmations.
const TButtons yesNo = {TAnswer::Yes, TAnswer::No};
// The five-button set of the group-wide questions.
const TButtons five = {TAnswer::Yes, TAnswer::No, TAnswer::Cancel, TAnswer::NoToAll, TAnswer::YesToAll};

} // namespace

TEST(CliAsker, AnswersEachQuestionOfTheRuns)
{
    const struct
    {
        QString message;
        TButtons buttons;
        bool yesToAllGroups;
        TAnswer answer;
        // The note is both kept by the asker and written to the error stream as one line.
        QString note; // empty: no note
    } cases[] = {
        {"Are you sure to delete marked item ?", yesNo, false, TAnswer::Yes, {}},
        {"Are you sure to remove marked item ?", yesNo, false, TAnswer::Yes, {}},
        {"Are you sure to delete all file in this group ?", five, false, TAnswer::No,
         "kept the marked files of the group of /d/row: no unmarked copy would be left (--yes-to-all-groups "
         "lets "
         "them go)"},
        {"Are you sure to move all file in this group ?", five, false, TAnswer::No,
         "kept the marked files of the group of /d/row: no unmarked copy would be left (--yes-to-all-groups "
         "lets "
         "them go)"},
        {"Are you sure to delete all file in this group ?", five, true, TAnswer::Yes, {}},
        {"File on network can't be deleted to recycle bin,Do you want to delete file permanently ?", five,
         true, TAnswer::No,
         "kept /d/row: a file on a network file system cannot go to the trash (--permanent deletes it)"},
        {"File size of /d/a b\rhas changed, delete anyway ?", yesNo, true, TAnswer::No,
         "kept /d/a b: its size has changed since the search"},
        {"/d/a b has been modified,delete anyway ?", yesNo, true, TAnswer::No,
         "kept /d/a b: it has been modified since the search"},
        {"Something new\rto decide ?",
         {TAnswer::Ok, TAnswer::Cancel},
         true,
         TAnswer::Cancel,
         "answered No to: Something new to decide ?"},
    };
    // A fresh buffer and asker per case keeps one case's notes and output out of the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QBuffer err;
        err.open(QIODevice::WriteOnly);
        // The second argument names the command that prefixes every line written; the third stands
        // for the --yes-to-all-groups option, which lets a whole group of marked files go.
        CliAsker asker(err, "delete", c.yesToAllGroups);
        // The current row is what the group and network notes name; the size and modification
        // notes take the path from the question itself, up to the carriage return.
        asker.setCurrentRow("/d/row");
        // A confirmation the desktop program has switched off is still answered here, and the
        // option is left as it was.
        bool flag = false;
        EXPECT_EQ(asker.AskWithAlwaysAnswer(c.message, "Confirmation", "Always answer Yes", TAnswer::Yes,
                                            &flag, c.buttons, TDialogType::Confirmation),
                  c.answer);
        // The "always answer" flag is never set by this asker, whatever it answers.
        EXPECT_FALSE(flag);
        EXPECT_EQ(asker.notes(), c.note.isEmpty() ? QStringList() : QStringList(c.note));
        // Each note appears on the stream prefixed by the program name and the command, ending in
        // a newline; a case without a note writes nothing at all.
        EXPECT_EQ(err.data(),
                  c.note.isEmpty() ? QByteArray() : "mirrorcull-cli delete: " + c.note.toUtf8() + "\n");
    }
}

// Messages of every kind (information, beep message, error, beep show) end up on the error stream
// in call order, one line each.
TEST(CliAsker, MessagesGoToTheErrorStream)
{
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    CliAsker asker(err, "move");
    asker.ShowInformation("Please select folder first");
    // With Ok as the only button, the beep message returns Ok.
    EXPECT_EQ(asker.BeepMessage("Folder /x does not exist", TDialogType::Information, {TAnswer::Ok},
                                TBeepType::Error),
              TAnswer::Ok);
    asker.ShowError("Error in writing data");
    asker.BeepShowMessage("Done", TBeepType::Information);
    EXPECT_EQ(err.data(), "mirrorcull-cli move: Please select folder first\n"
                          "mirrorcull-cli move: Folder /x does not exist\n"
                          "mirrorcull-cli move: Error in writing data\n"
                          "mirrorcull-cli move: Done\n");
    // All four messages are kept, but none of them counts as a note.
    EXPECT_EQ(asker.messages().size(), 4);
    EXPECT_TRUE(asker.notes().isEmpty());
}
