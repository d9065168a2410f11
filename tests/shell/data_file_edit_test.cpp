// SPDX-License-Identifier: MIT
#include "shell/data_file_edit.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "platform/posix_editor_host.h"
#include "platform/posix_file_system.h"
#include "support/scripted_io.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

// Counted as exact text in the output to tell how often the question was put, so the blank at its
// end belongs to it.
const std::string kWhatNow = "What now? (e)dit again, (w)rite anyway, (q)uit without saving ";

// A data directory, an editor that is a shell script run on the copy, and the answers typed.
struct EditRun {
    // Edits `name` with the editor script `script` (its copy is "$1"); returns the exit status.
    int edit(const std::string& script, const std::string& name = "", std::deque<std::string> answers = {}) {
        // The script stands in the data directory too. Its name does not begin with "kofferix-",
        // so scratchFiles does not take it for a copy.
        dir.write("editor.sh", script);
        PosixFileSystem files(dir.path());
        // The command changes into the data directory first, so a script can name files such as
        // KOFFERIX.DAT or "ran" without a path. The second argument is where the edited copies are
        // put: here the data directory again, which lets scratchFiles find them.
        PosixEditorHost editor("cd '" + dir.path().string() + "' && sh editor.sh", dir.path().string());
        // When these run out, the next question meets the end of the input.
        io.answers = std::move(answers);
        return editDataFile(files, editor, name, io);
    }
    // The names are joined with nothing between them, so the result is good for two questions: is
    // it empty, and is it exactly one known name. The hyphen in the prefix keeps kofferix.err out.
    std::string scratchFiles() const {
        std::string names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("kofferix-"))
                names += entry.path().filename().string();
        return names;
    }
    // The path the last message names as the place the edits are kept in; empty when none does.
    std::string keptPath() const {
        const std::string said = "; your edits are kept in ";
        // Quitting is reported on the output and a failure on the error output, so both are
        // searched and the first one that names a place wins.
        for (const std::string* text : {&io.output, &io.errors}) {
            const std::size_t at = text->find(said);
            if (at == std::string::npos) continue;
            const std::size_t begin = at + said.size();
            // The path runs from the end of the phrase to the end of its line. For "; your edits
            // are kept in /tmp/a.txt" and a line end, this gives "/tmp/a.txt".
            return text->substr(begin, text->find('\n', begin) - begin);
        }
        return {};
    }

    testing::TempDir dir;
    testing::ScriptedIo io;
};

// A whole record as it stands on disk, with CR LF. In the copy given to the editor the same line
// ends in LF alone.
const std::string kSocks = "\"Socks\",\"C\",\" 1\"\r\n";
// The doubled backslash leaves the \n for the shell's printf to turn into a line end. The new line
// thus ends in LF, and a CR LF in the written file must come from the program.
const std::string kAppendTent = "printf '\"Tent\",\"C\",\" 0\"\\n' >> \"$1\"\n";
// Two of the three fields, so the check finds a record cut short and the question is put.
const std::string kAppendHalf = "printf '\"Tent\",\"C\"\\n' >> \"$1\"\n";

// The copy is UTF-8 with LF line ends whatever the file is in; on the way back the file's own
// encoding, mark and line ends are restored.
TEST(EditDataFile, WritesTheEditedCopyBackInTheFilesOwnForm) {
    struct Case {
        const char* what;
        std::string old;
        std::string script;
        std::string written;
    };
    // Where a script begins with grep, it tests the copy from the inside: if the expected UTF-8
    // line is not there, the script fails, and so does the edit. Byte 82 in code page 437 is C3 A9
    // in the copy, and the added C3 84 comes back as 8E. Some literals are split because a hex
    // escape takes in all hex digits that follow: the C of "Cr" would otherwise join \x93.
    const Case cases[] = {
        {"code page 437 with CR LF", "\"Caf\x82\",\"C\",\" 1\"\r\n", kAppendTent,
         "\"Caf\x82\",\"C\",\" 1\"\r\n\"Tent\",\"C\",\" 0\"\r\n"},
        {"UTF-8 with line feeds", "\"Caf\xC3\xA9\",\"C\",\" 1\"\n", kAppendTent,
         "\"Caf\xC3\xA9\",\"C\",\" 1\"\n\"Tent\",\"C\",\" 0\"\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF\"Caf\xC3\xA9\",\"C\",\" 1\"\r\n", kAppendTent,
         "\xEF\xBB\xBF\"Caf\xC3\xA9\",\"C\",\" 1\"\r\n\"Tent\",\"C\",\" 0\"\r\n"},
        {"the copy is UTF-8 with line feeds", "\"Caf\x82\",\"C\",\" 1\"\r\n",
         "grep -q '^\"Caf\xC3\xA9\",\"C\",\" 1\"$' \"$1\" && printf '\"\xC3\x84pfel\",\"C\",\" 1\"\\n' >> "
         "\"$1\"\n",
         "\"Caf\x82\",\"C\",\" 1\"\r\n\"\x8E"
         "pfel\",\"C\",\" 1\"\r\n"},
        // Its curly quotes, which code page 437 lacks, are in the copy and written back.
        {"Windows-1252 with line feeds",
         "\"\x93"
         "Cr\xE8me\x94\",\"C\",\" 1\"\n",
         "grep -q '^\"\xE2\x80\x9C"
         "Cr\xC3\xA8me\xE2\x80\x9D\",\"C\",\" 1\"$' \"$1\" && " +
             kAppendTent,
         "\"\x93"
         "Cr\xE8me\x94\",\"C\",\" 1\"\n\"Tent\",\"C\",\" 0\"\n"},
    };
    for (const Case& c : cases) {
        EditRun run;
        run.dir.write("KOFFERIX.DAT", c.old);
        run.dir.write("tripcats.dat", "C,Clothing\r\n");
        EXPECT_EQ(run.edit(c.script), 0) << c.what << run.io.errors;
        EXPECT_EQ(run.dir.read("KOFFERIX.DAT"), c.written) << c.what;
        // The backup holds the old bytes unchanged, not a converted form of them.
        EXPECT_EQ(run.dir.read("KOFFERIX.BAK"), c.old) << c.what;
        // The exact match also shows that no question was asked, as the edited file has no
        // problems.
        EXPECT_EQ(run.io.output, "KOFFERIX.DAT: written\n") << c.what;
        EXPECT_EQ(run.scratchFiles(), "") << c.what << ": the copy is removed";
    }
}

// The question is put when the edited copy has problems. What is written, whether a backup appears
// and whether the copy stays must all agree with the answer.
TEST(EditDataFile, EachAnswerToTheProblemsFound) {
    struct Case {
        const char* what;
        std::string script;
        std::deque<std::string> answers;
        int status;
        bool written;
        int asked;
    };
    // The first run leaves a record cut short; a second run completes it.
    const std::string twice =
        "if [ -e ran ]; then sed -i 's/^\"Tent\",\"C\"$/&,\" 0\"/' \"$1\"; else touch ran; " + kAppendHalf +
        "fi\n";
    // A whole word does as well as its letter: "Write it" writes and "edit" edits again. The end
    // of the input counts as quitting, so nothing is written without an answer. An empty line and
    // "x" each bring the question back, which with the final "w" makes three.
    const Case cases[] = {
        {"quit", kAppendHalf, {"q"}, 1, false, 1},
        {"quit by the end of the input", kAppendHalf, {}, 1, false, 1},
        {"write anyway", kAppendHalf, {"Write it"}, 0, true, 1},
        {"anything else asks again", kAppendHalf, {"", "x", "w"}, 0, true, 3},
        {"edit again", twice, {"edit"}, 0, true, 1},
    };
    for (const Case& c : cases) {
        EditRun run;
        run.dir.write("KOFFERIX.DAT", kSocks);
        run.dir.write("tripcats.dat", "C,Clothing\r\n");
        EXPECT_EQ(run.edit(c.script, "", c.answers), c.status) << c.what;
        EXPECT_EQ(run.scratchFiles().empty(), c.written) << c.what << ": the copy stays unless written";
        int asked = 0;
        // Each search starts one past the last find, so the loop moves on and ends when no further
        // question is found.
        for (std::size_t at = run.io.output.find(kWhatNow); at != std::string::npos;
             at = run.io.output.find(kWhatNow, at + 1))
            ++asked;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_NE(run.io.output.find("KOFFERIX.DAT:2: "), std::string::npos) << c.what;
        // Any difference from the old content counts as written, and the backup must exist in just
        // the same cases.
        EXPECT_EQ(run.dir.read("KOFFERIX.DAT") != kSocks, c.written) << c.what;
        EXPECT_EQ(run.dir.exists("KOFFERIX.BAK"), c.written) << c.what;
    }
}

// Every way out that writes nothing keeps what was edited, readable by its owner alone, and says
// where; a copy that holds no edits goes.
TEST(EditDataFile, EveryWayOutThatWritesNothingKeepsTheEdits) {
    struct Case {
        const char* what;
        std::string script;
        std::deque<std::string> answers;
        int status;
        std::string message;  // before "; your edits are kept in PATH", or the whole message
        bool kept;
    };
    // The script ":" does nothing, so its copy equals the file and the status is 0. An editor that
    // fails is judged by its copy: with an edit in it the copy is kept, without one it is removed.
    // In the case of a file changed meanwhile, the script overwrites KOFFERIX.DAT itself while it
    // runs, and writing the copy back would lose that content.
    const Case cases[] = {
        {"unchanged", ":\n", {}, 0, "KOFFERIX.DAT: unchanged, nothing written\n", false},
        {"the editor fails",
         kAppendTent + "exit 3\n",
         {},
         1,
         "kofferix: the editor ended with status 3: nothing written",
         true},
        {"the editor fails before any edit",
         "exit 3\n",
         {},
         1,
         "kofferix: the editor ended with status 3: nothing written\n",
         false},
        {"the file changed meanwhile",
         kAppendTent + "printf 'other' > KOFFERIX.DAT\n",
         {},
         1,
         "kofferix: KOFFERIX.DAT was changed meanwhile: nothing written",
         true},
        {"quit", kAppendHalf, {"q"}, 1, "KOFFERIX.DAT: nothing written", true},
        {"the end of the input", kAppendHalf, {}, 1, "KOFFERIX.DAT: nothing written", true},
    };
    for (const Case& c : cases) {
        EditRun run;
        run.dir.write("KOFFERIX.DAT", kSocks);
        run.dir.write("tripcats.dat", "C,Clothing\r\n");
        EXPECT_EQ(run.edit(c.script, "", c.answers), c.status) << c.what;
        EXPECT_FALSE(run.dir.exists("KOFFERIX.BAK")) << c.what;
        // Joined because the message may be on either output, depending on the case.
        const std::string said = run.io.output + run.io.errors;
        if (!c.kept) {
            EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
            EXPECT_EQ(run.keptPath(), "") << c.what;
            EXPECT_EQ(run.scratchFiles(), "") << c.what;
            continue;
        }
        const std::string path = run.keptPath();
        EXPECT_NE(said.find(c.message + "; your edits are kept in " + path + "\n"), std::string::npos)
            << c.what << ": " << said;
        // An ASSERT, since the steps below read the file by its bare name in this directory and
        // mean nothing if it lies elsewhere.
        ASSERT_EQ(fs::path(path).parent_path(), run.dir.path()) << c.what << ": in the scratch directory";
        const std::string name = fs::path(path).filename().string();
        EXPECT_TRUE(name.starts_with("kofferix-KOFFERIX.DAT-") && name.ends_with(".txt")) << name;
        // The part between the last hyphen and ".txt" differs from run to run, so its length is
        // compared and not its text.
        EXPECT_EQ(name.size(), std::string("kofferix-KOFFERIX.DAT-XXXXXX.txt").size()) << name;
        EXPECT_EQ(run.scratchFiles(), name) << c.what;
        const std::string edited = c.script == kAppendHalf ? "\"Tent\",\"C\"\n" : "\"Tent\",\"C\",\" 0\"\n";
        // The kept copy is as the editor left it, with LF line ends, and not yet turned back into
        // the file's CR LF.
        EXPECT_EQ(run.dir.read(name), "\"Socks\",\"C\",\" 1\"\n" + edited) << c.what;
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write) << c.what;
    }
}

// "(e)dit again" opens the copy at the line of the first problem, in an editor known to take
// "+LINE"; the first opening has no line.
TEST(EditDataFile, EditingAgainOpensTheFirstProblemsLine) {
    for (const char* editorName : {"vi", "nano"}) {
        EditRun run;
        run.dir.write("KOFFERIX.DAT", kSocks + kSocks);
        run.dir.write("tripcats.dat", "C,Clothing\r\n");
        // The first run leaves the third line cut short; every run notes its arguments.
        run.dir.write(editorName,
                      "cd \"$(dirname \"$0\")\"\n"
                      "echo \"$@\" >> arguments\n"
                      "if [ ! -e ran ]; then touch ran; printf '\"Tent\",\"C\"\\n' >> \"$1\"; fi\n"
                      "if [ -n \"$2\" ]; then sed -i 's/^\"Tent\",\"C\"$/&,\" 0\"/' \"$2\"; fi\n");
        // Without the right to execute, the script could not be started as a command.
        fs::permissions(run.dir.path() / editorName, fs::perms::owner_all);
        PosixFileSystem files(run.dir.path());
        // The script is the editor command itself, so that its base name is the editor's.
        PosixEditorHost named((run.dir.path() / editorName).string(), run.dir.path().string());
        // One answer is enough: the second run completes the record, so there is no further
        // problem to ask about.
        run.io.answers = {"e"};
        EXPECT_EQ(editDataFile(files, named, "", run.io), 0) << editorName << run.io.errors;
        const std::string arguments = run.dir.read("arguments");
        const std::size_t firstEnd = arguments.find('\n');
        const std::string first = arguments.substr(0, firstEnd);
        // The script notes one line for each run, and this takes all that follows the first. A
        // third run would add a line and fail the comparison below.
        const std::string second = arguments.substr(firstEnd + 1);
        EXPECT_TRUE(first.starts_with(run.dir.path().string() + "/kofferix-KOFFERIX.DAT-")) << first;
        // The same path comes back after the line number, so the second opening goes on with the
        // first one's edits. For the script the copy is then $2, which is why its sed works on
        // that argument.
        EXPECT_EQ(second, "+3 " + first + "\n") << editorName;
        EXPECT_EQ(run.dir.read("KOFFERIX.DAT"), kSocks + kSocks + "\"Tent\",\"C\",\" 0\"\r\n") << editorName;
    }
}

// Without its e with grave, what is left of the Windows-1252 file (a with acute, code page 437's
// sharp s) would be read as code page 437 again: it is written in UTF-8, and said so.
TEST(EditDataFile, AFileThatWouldReadOtherwiseIsWrittenInUtf8) {
    EditRun run;
    // E8 is what makes this file read as Windows-1252. The second literal is split so that the "e"
    // after \xE1 is not taken as another hex digit.
    run.dir.write("KOFFERIX.DAT",
                  "\"Cr\xE8me\",\"C\",\" 1\"\n\"Stra\xE1"
                  "e\",\"C\",\" 1\"\n");
    run.dir.write("tripcats.dat", "C,Clothing\r\n");
    // Deletes the first line and with it the E8, leaving E1 as the one byte beyond ASCII.
    EXPECT_EQ(run.edit("sed -i '1d' \"$1\"\n"), 0) << run.io.errors;
    // The single byte E1 is now C3 A1, the same letter in UTF-8, so the meaning is kept though the
    // encoding changes.
    EXPECT_EQ(run.dir.read("KOFFERIX.DAT"),
              "\"Stra\xC3\xA1"
              "e\",\"C\",\" 1\"\n");
    EXPECT_EQ(run.io.output,
              "KOFFERIX.DAT: written in UTF-8 (in Windows-1252 it would read otherwise now)\n");
}

TEST(EditDataFile, ACharacterTheCodePageLacksIsNeverReplaced) {
    EditRun run;
    run.dir.write("KOFFERIX.DAT", kSocks);
    run.dir.write("tripcats.dat", "C,Clothing\r\n");
    const std::string euro = "printf '\"5 \xE2\x82\xAC\",\"C\",\" 0\"\\n' >> \"$1\"\n";
    // "w" is refused here, because the euro sign has no place in code page 437, and the question
    // comes again. The second answer, "q", then ends the run with status 1.
    EXPECT_EQ(run.edit(euro, "", {"w", "q"}), 1);
    EXPECT_NE(run.io.output.find("KOFFERIX.DAT:2: a character code page 437 lacks (U+20AC)"),
              std::string::npos);
    EXPECT_NE(run.io.output.find("cannot be written in code page 437"), std::string::npos);
    EXPECT_EQ(run.dir.read("KOFFERIX.DAT"), kSocks);
}

TEST(EditDataFile, AMissingFileIsBegunAndTheCategoryFileHasTwoFieldsALine) {
    {
        EditRun run;
        // Neither the file nor a category file exists. With no answers given, a question would end
        // as quit with status 1, so the 0 shows that a missing category file raises none. The new
        // file gets CR LF line ends.
        EXPECT_EQ(run.edit(kAppendTent, "trip.dat"), 0);
        EXPECT_EQ(run.dir.read("trip.dat"), "\"Tent\",\"C\",\" 0\"\r\n");
    }
    {
        EditRun run;
        run.dir.write("tripcats.dat", "C,Clothing\r\n");
        // The added line has two fields, which would be cut short in a data file but is whole
        // here. The name is matched whatever its case, and tripcats.dat keeps its own name on
        // disk.
        EXPECT_EQ(run.edit("printf 'G,Gear\\n' >> \"$1\"\n", "TRIPCATS.DAT"), 0) << run.io.output;
        EXPECT_EQ(run.dir.read("tripcats.dat"), "C,Clothing\r\nG,Gear\r\n");
    }
}

TEST(EditDataFile, AFileInUseOrUnreadableIsLeftAlone) {
    {
        EditRun run;
        run.dir.write("KOFFERIX.DAT", kSocks);
        PosixFileSystem other(run.dir.path());
        // A second file system object plays the other program. The result is kept in a variable
        // until the end of the block, so that the lock lasts while the edit runs.
        const LockAttempt held = other.lockForUpdate("KOFFERIX.DAT");
        EXPECT_EQ(run.edit(kAppendTent), 1);
        EXPECT_EQ(run.io.errors, "kofferix: KOFFERIX.DAT is in use by another KOFFERIX\n");
        EXPECT_EQ(run.dir.read("KOFFERIX.DAT"), kSocks);
    }
    {
        EditRun run;
        fs::create_directory(run.dir.path() / "KOFFERIX.DAT");
        // Status 2, as for a check that cannot read its file, whereas a file in use gives 1.
        EXPECT_EQ(run.edit(kAppendTent), 2);
        EXPECT_EQ(run.io.errors, "kofferix: KOFFERIX.DAT: Path/File access error\n");
    }
}

}  // namespace
}  // namespace kofferix
