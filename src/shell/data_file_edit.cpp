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

// The problems of the file `written` would make, as the check reports them, one line each.
std::vector<std::string> problemsOf(FileSystem& files, const std::string& name, DataFileKind kind,
                                    const EditedFile& written, ForcedEncoding forced) {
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
        categories = examineDataFile(disk, kCategoryFileName, DataFileKind::categories);
    }
    std::vector<std::string> lines;
    for (const ReadProblem& problem :
         problemsFound(examined, categories ? &*categories : nullptr, std::move(lost))) {
        // What is only worth knowing about the file stays out: the edit writes it as it stands.
        if (!isNote(problem.kind)) lines.push_back(problemLine(name, problem));
    }
    if (examined.failure != 0)
        lines.push_back(name + ": " + std::string(errorMessage(examined.failure)) + "\n");
    return lines;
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

// failed, telling why a save refused the file where the code does not say it.
int refused(CommandIo& io, const std::string& name, int code, FileRefusal refusal) {
    const std::string text = refusalText(refusal, name);
    if (text.empty()) return failed(io, name, code);
    io.err("kofferix: " + text + "\n");
    return 2;
}

// Removes the scratch file when the edit ends, however it ends.
struct Scratch {
    EditorHost& editor;
    std::string path;
    ~Scratch() { editor.removeScratch(path); }
};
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
    Scratch scratch{editor, editor.makeScratch(copy, scratchError)};
    if (scratch.path.empty()) return failed(io, "the copy to edit", scratchError);

    for (;;) {
        const int status = editor.runEditor(scratch.path);
        if (status != 0) {
            io.err(status < 0 ? "kofferix: the editor could not be run or did not end well: nothing written\n"
                              : "kofferix: the editor ended with status " + std::to_string(status) +
                                    ": nothing written\n");
            return 1;
        }
        std::string edited;
        if (!editor.readScratch(scratch.path, edited)) return failed(io, scratch.path, error::kDeviceIoError);
        if (edited == copy) {
            io.out(fileName + ": unchanged, nothing written\n");
            return 0;
        }
        const Written chosen = writtenFrom(edited, format, forced);
        const EditedFile& written = chosen.file;
        const std::vector<std::string> problems = problemsOf(files, fileName, kind, written, forced);
        if (!problems.empty()) {
            for (const std::string& line : problems)
                io.out(line);
            const Choice choice = ask(io);
            if (choice == Choice::editAgain) continue;
            if (choice == Choice::quit) {
                io.out(fileName + ": nothing written\n");
                return 1;
            }
            if (!written.lost.empty()) {
                // A character the file's encoding cannot hold is never replaced behind the user's back.
                io.out(fileName + ": the characters listed cannot be written in " +
                       describeTextFormat(format) + "; edit them away first\n");
                continue;
            }
        }
        if (!standsAsRead(files, fileName, original)) {
            io.err("kofferix: " + fileName + " was changed meanwhile: nothing written\n");
            return 1;
        }
        Opened<OutputTarget> target = files.openForReplacing(fileName);
        if (target.error != 0) return refused(io, fileName, target.error, target.refusal);
        const TransferResult result = target.target->write(written.bytes);
        const int finished = result.error != 0 ? result.error : target.target->finish();
        if (finished != 0) return refused(io, fileName, finished, target.target->refusal());
        if (const int backup = target.target->backupError(); backup != 0)
            io.err("kofferix: " + fileName + ": the old file could not be kept as the backup: " +
                   std::string(errorMessage(backup)) + "\n");
        io.out(fileName + (chosen.inUtf8Instead ? ": written in UTF-8 (in " + encodingName(format.encoding) +
                                                      " it would read otherwise now)\n"
                                                : ": written\n"));
        return 0;
    }
}

}  // namespace kofferix
