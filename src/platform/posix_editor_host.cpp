// SPDX-License-Identifier: MIT
#include "platform/posix_editor_host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/failure.h"
#include "platform/child_spawn.h"
#include "platform/system_error_code.h"
#include "platform/write_all.h"

namespace kofferix {

namespace {
// Lets an editor work on a scratch copy of some bytes, with the command and folder usually taken
// from the environment. The copy is made first and its path ties the steps together: the editor
// runs on that path while the call waits, and the text is read back by opening the path anew, so a
// file the editor put in its place is read as well. Removing or keeping the copy is a separate
// last step, which none of the others does after a successful start.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Sets the interrupt and quit signals to be ignored, and back as they were when it goes.
class IgnoredInterrupts {
public:
    IgnoredInterrupts() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // The former actions are saved here for the destructor to put back.
        sigaction(SIGINT, &ignore, &m_interrupt);
        sigaction(SIGQUIT, &ignore, &m_quit);
    }
    ~IgnoredInterrupts() {
        sigaction(SIGINT, &m_interrupt, nullptr);
        sigaction(SIGQUIT, &m_quit, nullptr);
    }
    IgnoredInterrupts(const IgnoredInterrupts&) = delete;
    IgnoredInterrupts& operator=(const IgnoredInterrupts&) = delete;

private:
    struct sigaction m_interrupt {};
    struct sigaction m_quit {};
};
}  // namespace

std::string editorFromEnvironment() {
    // A variable that is set but empty counts as unset, so the search goes on to the next one.
    if (std::string visual = environmentValue("VISUAL"); !visual.empty()) return visual;
    if (std::string editor = environmentValue("EDITOR"); !editor.empty()) return editor;
    return "vi";
}

std::string scratchDirectoryFromEnvironment() {
    std::string directory = environmentValue("TMPDIR");
    return directory.empty() ? "/tmp" : directory;
}

bool editorTakesLine(std::string_view editorCommand) {
    const std::size_t begin = editorCommand.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return false;
    std::string_view word = editorCommand.substr(begin);
    // "/usr/bin/vim -n" is cut to "/usr/bin/vim" here, and to "vim" once the folders are dropped.
    word = word.substr(0, word.find_first_of(" \t"));
    if (const std::size_t slash = word.rfind('/'); slash != std::string_view::npos)
        word.remove_prefix(slash + 1);
    for (const std::string_view known : {"vi", "vim", "nvim", "nano", "emacs", "micro", "kak", "helix", "hx"})
        if (word == known) return true;
    return false;
}

std::string scratchTemplate(const std::string& directory, std::string_view fileName) {
    constexpr std::size_t kLongestName = 64;
    if (const std::size_t slash = fileName.rfind('/'); slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    std::string name(fileName.substr(0, kLongestName));
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // replaced as control characters.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    // "notes/a.txt" in "/tmp" gives "/tmp/kofferix-a.txt-XXXXXX.txt".
    return directory + "/kofferix-" + name + "-XXXXXX.txt";
}

std::string PosixEditorHost::makeScratch(std::string_view fileName, std::string_view bytes, int& error) {
    std::string path = scratchTemplate(m_directory, fileName);
    // The 4 is the length of ".txt", which must stay behind the six X's. The call writes the
    // chosen name into `path` itself.
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) {
        error = systemErrorCode(errno, SystemAction::create);
        return {};
    }
    const WriteAllResult written = writeAll(::write, fd, bytes);
    // Taken before close and unlink, which may change errno.
    const int cause = errno;
    // The close comes first in the condition so that the descriptor is closed even after a short
    // write.
    if (::close(fd) != 0 || written.written < bytes.size()) {
        ::unlink(path.c_str());
        error = written.systemError != 0 ? systemErrorCode(cause, SystemAction::transfer) : error::kDiskFull;
        return {};
    }
    error = 0;
    return path;
}

bool PosixEditorHost::readScratch(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Emptied only once the file is open: a failed open leaves `bytes` as it was, while a failed
    // read leaves what came before it.
    bytes.clear();
    std::array<char, 16384> block{};
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            return got == 0;
        }
        bytes.append(block.data(), static_cast<std::size_t>(got));
    }
}

void PosixEditorHost::removeScratch(const std::string& path) {
    ::unlink(path.c_str());
}

void PosixEditorHost::keepScratch(const std::string& path) {
    // An editor that wrote a new file in place of the copy gave it the mode of its own choosing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
}

int PosixEditorHost::runEditor(const std::string& path, int line) {
    std::string script = m_command;
    if (line > 0 && editorTakesLine(m_command)) script += " +" + std::to_string(line);
    script += " \"$1\"";
    std::vector<char*> arguments = {const_cast<char*>("/bin/sh"),      const_cast<char*>("-c"),
                                    const_cast<char*>(script.c_str()), const_cast<char*>("kofferix"),
                                    const_cast<char*>(path.c_str()),   nullptr};
    const ChildSpawnAttributes attributes;

    // Stays in force until the function returns, by whichever way, and so covers the whole wait.
    const IgnoredInterrupts ignored;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/bin/sh", nullptr, attributes.get(), arguments.data(), environ);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A signal caught during the wait only restarts it.
        if (errno != EINTR) return -1;
    }
    // The status is the shell's, so a command it cannot find gives 127; -1 stands for a child
    // ended by a signal, as for a failed start or wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kofferix
