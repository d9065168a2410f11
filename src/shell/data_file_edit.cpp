// SPDX-License-Identifier: MIT
#include "shell/data_file_edit.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

#include "console/failure.h"
#include "console/text_format.h"
#include "console/text_input.h"
#include "console/textconv.h"
#include "data/app_state.h"
#include "data/data_file_source.h"
#include "data/items.h"
#include "shell/data_file_check.h"

namespace kofferix {

namespace {
// What the file to edit held when it was read.
struct Original {
    std::string bytes;
    FileStamp stamp;
    int error = 0;
};

// Reads the whole file `name` as it stands into `original`.
void readBytes(FileSystem& files, const std::string& name, Original& original) {
    Opened<InputFile> opened = files.openForReading(name);
    original.error = opened.error;
    if (original.error != 0) return;
    original.stamp = opened.target->stamp();
    std::array<char, 16384> block{};
    for (;;) {
        const TransferResult got = opened.target->read(block);
        if (got.error != 0) {
            original.error = got.error;
            return;
        }
        if (got.count == 0) return;
        original.bytes.append(block.data(), got.count);
        if (original.bytes.size() > TextInput::kScanLimit) {
            original.error = error::kOutOfStringSpace;
            return;
        }
    }
}

Original readOriginal(FileSystem& files, const std::string& name) {
    Original original;
    if (Opened<InputFile> opened = files.openForReading(name); opened.error == error::kFileNotFound) {
        // A missing file is begun empty, so that it can be locked and edited like any other.
        Opened<OutputTarget> created = files.openForReplacing(name);
        original.error = created.error != 0 ? created.error : created.target->finish();
        if (original.error != 0) return original;
    }
    readBytes(files, name, original);
    return original;
}

// Whether the file `name` still stands as it was read: the same file with the same bytes. Its time
// is not compared, since a rewrite can set it back.
bool standsAsRead(FileSystem& files, const std::string& name, const Original& original) {
    Original now;
    readBytes(files, name, now);
    return now.error == 0 && sameFileAndSize(now.stamp, original.stamp) && now.bytes == original.bytes;
}

// The problems of an edited file as the check reports them, one line each, and the line of the
// first one that has a line (0 when none has).
struct Findings {
    std::vector<std::string> lines;
    int firstLine = 0;
};

Findings problemsOf(FileSystem& files, const std::string& name, DataFileKind kind, const EditedFile& written,
                    ForcedEncoding forced) {
    BytesSource edited(name, written.bytes, forced);
    const DataFileExamination examined = examineDataFile(edited, name, kind);
    std::vector<ReadProblem> lost;
    for (const LostCharacter& character : written.lost) {
        if (character.character == LostCharacter::kNotUtf8) {
            lost.push_back({ReadProblemKind::notUtf8, character.line, {}});
        } else {
            lost.push_back(
                {ReadProblemKind::lostCharacter, character.line, codePointName(character.character)});
        }
    }
    std::optional<DataFileExamination> categories;
    if (kind == DataFileKind::packingData) {
        FileSystemSource disk(files, forced);
        categories = examineDataFile(disk, findCategoryFile(disk, name), DataFileKind::categories);
    }
    Findings findings;
    for (const ReadProblem& problem :
         problemsFound(examined, categories ? &*categories : nullptr, std::move(lost))) {
        // What is only worth knowing about the file stays out: the edit writes it as it stands.
        if (isNote(problem.kind)) continue;
        findings.lines.push_back(problemLine(name, problem));
        if (findings.firstLine == 0) findings.firstLine = problem.line;
    }
    if (examined.failure != 0)
        findings.lines.push_back(name + ": " + std::string(errorMessage(examined.failure)) + "\n");
    return findings;
}

// The file an edited copy becomes: in the file's own `format`, but in UTF-8 where the bytes would
// be taken for another encoding when read again (a single-byte file whose accented letters now read
// better in the other set, or no longer read better in Windows-1252).
struct Written {
    EditedFile file;
    bool inUtf8Instead = false;
};

Written writtenFrom(std::string_view edited, const TextFormat& format, ForcedEncoding forced) {
    Written written{fileFromEditorCopy(edited, format)};
    if (written.file.lost.empty() && !readsBackAs(written.file.bytes, format, forced))
        written = {fileFromEditorCopy(edited, {TextEncoding::utf8, format.lineEnds}), true};
    return written;
}

// What the user chose after the problems were listed.
enum class Choice { editAgain, writeAnyway, quit };

Choice ask(CommandIo& io) {
    for (;;) {
        io.out("What now? (e)dit again, (w)rite anyway, (q)uit without saving ");
        const std::optional<std::string> answer = io.readLine();
        if (!answer) {
            io.out("\n");
            return Choice::quit;
        }
        const char first = answer->empty() ? '\0' : (*answer)[0];
        if (first == 'e' || first == 'E') return Choice::editAgain;
        if (first == 'w' || first == 'W') return Choice::writeAnyway;
        if (first == 'q' || first == 'Q') return Choice::quit;
    }
}

int failed(CommandIo& io, const std::string& name, int code) {
    io.err("kofferix: " + name + ": " + std::string(errorMessage(code)) + "\n");
    return 2;
}

// The copy being edited. It is removed when the edit ends, unless what it holds is in no file: then
// it stays where it is, and the user is told where.
class Scratch {
public:
    Scratch(EditorHost& editor, std::string path) : m_editor(editor), m_path(std::move(path)) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        if (m_path.empty()) return;
        if (m_kept) {
            m_editor.keepScratch(m_path);
        } else {
            m_editor.removeScratch(m_path);
        }
    }

    const std::string& path() const { return m_path; }
    // Keeps the copy; the words that say where, to end a message with.
    std::string keep() {
        m_kept = true;
        return "; your edits are kept in " + m_path;
    }

private:
    EditorHost& m_editor;
    std::string m_path;
    bool m_kept = false;
};

// A file that could not be written, said with why a save refused it where the code does not say
// it, and with where the edits are kept: exit status 2.
int refused(CommandIo& io, const std::string& name, int code, FileRefusal refusal, Scratch& scratch) {
    const std::string text = refusalText(refusal, name);
    const std::string why = text.empty() ? joinTexts({name, ": ", errorMessage(code)}) : text;
    io.err(joinTexts({"kofferix: ", why, scratch.keep(), "\n"}));
    return 2;
}
}  // namespace

int editDataFile(FileSystem& files, EditorHost& editor, const std::string& name, CommandIo& io,
                 ForcedEncoding forced) {
    const std::string fileName = name.empty() ? kDefaultDataFileName : name;
    const DataFileKind kind = dataFileKindOf(fileName);
    const LockAttempt lock = files.lockForUpdate(fileName);
    if (lock.state == LockState::inUse) {
        io.err("kofferix: " + fileName + " is in use by another KOFFERIX\n");
        return 1;
    }
    const Original original = readOriginal(files, fileName);
    if (original.error != 0) return failed(io, fileName, original.error);
    // A file begun just now is locked now that it exists.
    const LockAttempt lockOnNewFile =
        lock.state == LockState::locked ? LockAttempt{} : files.lockForUpdate(fileName);

    const TextFormat format = findTextFormat(original.bytes, forced).format;
    const std::string copy = editorCopyOf(original.bytes, format);
    int scratchError = 0;
    Scratch scratch(editor, editor.makeScratch(fileName, copy, scratchError));
    if (scratch.path().empty()) return failed(io, "the copy to edit", scratchError);

    int line = 0;  // where the editor opens the copy: the first problem, once there is one
    for (;;) {
        const int status = editor.runEditor(scratch.path(), line);
        std::string edited;
        if (!editor.readScratch(scratch.path(), edited)) {
            io.err(joinTexts({"kofferix: ", scratch.path(), ": ", errorMessage(error::kDeviceIoError),
                              scratch.keep(), "\n"}));
            return 2;
        }
        if (status != 0) {
            // A copy the editor left as it was holds no edits to keep.
            const std::string where = edited == copy ? std::string() : scratch.keep();
            const std::string how = status < 0 ? "could not be run or did not end well"
                                               : "ended with status " + std::to_string(status);
            io.err(joinTexts({"kofferix: the editor ", how, ": nothing written", where, "\n"}));
            return 1;
        }
        if (edited == copy) {
            io.out(fileName + ": unchanged, nothing written\n");
            return 0;
        }
        const Written chosen = writtenFrom(edited, format, forced);
        const EditedFile& written = chosen.file;
        const Findings problems = problemsOf(files, fileName, kind, written, forced);
        if (!problems.lines.empty()) {
            for (const std::string& text : problems.lines)
                io.out(text);
            const Choice choice = ask(io);
            if (choice == Choice::editAgain) {
                line = problems.firstLine;
                continue;
            }
            if (choice == Choice::quit) {
                io.out(joinTexts({fileName, ": nothing written", scratch.keep(), "\n"}));
                return 1;
            }
            if (!written.lost.empty()) {
                // A character the file's encoding cannot hold is never replaced behind the user's back.
                io.out(fileName + ": the characters listed cannot be written in " +
                       describeTextFormat(format) + "; edit them away first\n");
                line = problems.firstLine;
                continue;
            }
        }
        if (!standsAsRead(files, fileName, original)) {
            io.err(joinTexts(
                {"kofferix: ", fileName, " was changed meanwhile: nothing written", scratch.keep(), "\n"}));
            return 1;
        }
        Opened<OutputTarget> target = files.openForReplacing(fileName);
        if (target.error != 0) return refused(io, fileName, target.error, target.refusal, scratch);
        const TransferResult result = target.target->write(written.bytes);
        const int finished = result.error != 0 ? result.error : target.target->finish();
        if (finished != 0) return refused(io, fileName, finished, target.target->refusal(), scratch);
        if (const int backup = target.target->backupError(); backup != 0)
            io.err("kofferix: " + fileName + ": the old file could not be kept as the backup: " +
                   std::string(errorMessage(backup)) + "\n");
        io.out(chosen.inUtf8Instead
                   ? joinTexts({fileName, ": written in UTF-8 (in ", encodingName(format.encoding),
                                " it would read otherwise now)\n"})
                   : fileName + ": written\n");
        return 0;
    }
}

}  // namespace kofferix
