// SPDX-License-Identifier: MIT
#include "faulty_calls.h"

#include <cerrno>
#include <set>
#include <string_view>

namespace kofferix::testing {

namespace {
// Builds a table of system calls that behaves like the real one until a test sets an error to
// inject. Each replaced call asks the fault settings whether to fail, then either sets errno and
// returns -1 or forwards to the real call. Descriptors opened through a matching path are
// remembered until closed, so calls that see only a number can still be matched. Calls that change
// files also pass a shared counter, which can fail one chosen change, and then notify an observer.
const SystemCalls& realCalls() {
    static const SystemCalls calls = SystemCalls::real();
    return calls;
}

// The descriptors opened by a path the faults apply to.
std::set<int>& faultyFiles() {
    static std::set<int> files;
    return files;
}

// An empty suffix has to be ruled out first: every string ends with it, so the path faults would
// hit all files.
bool applies(const char* path) {
    const std::string& suffix = injectedFaults().pathSuffix;
    return !suffix.empty() && std::string_view{path}.ends_with(suffix);
}

// Membership is settled when the file is opened, so a later change of `pathSuffix` does not affect
// descriptors already open.
bool applies(int fd) {
    return faultyFiles().count(fd) != 0;
}

// Whether the change call about to be made is the one to fail; counts it.
bool changeFails() {
    InjectedFaults& faults = injectedFaults();
    // Counts even when no failure is asked for. With `failingChange` 3, changes 1 and 2 go
    // through, the third fails and the fourth goes through again.
    ++faults.changesSoFar;
    if (faults.failingChange == 0 || faults.changesSoFar != faults.failingChange) return false;
    errno = EIO;
    return true;
}

// Tells the observer of changes that one was made; errno stays as the change left it.
void changed() {
    if (!injectedFaults().afterEachChange) return;
    // The observer may make calls of its own that overwrite errno, which the code under test still
    // has to read.
    const int saved = errno;
    injectedFaults().afterEachChange();
    errno = saved;
}

// Sets errno to `error` and says whether the call is to fail.
bool fails(bool inScope, int error) {
    if (!inScope || error == 0) return false;
    errno = error;
    return true;
}
}  // namespace

// The settings are read at each call, so a table handed out earlier follows later changes.
InjectedFaults& injectedFaults() {
    static InjectedFaults faults;
    return faults;
}

SystemCalls faultyCalls() {
    SystemCalls calls = realCalls();
    calls.open = [](const char* path, int flags, mode_t mode) {
        // A refused open never reaches the system, so it creates or truncates nothing.
        if (fails(applies(path), injectedFaults().openError)) return -1;
        const int fd = realCalls().open(path, flags, mode);
        if (fd >= 0 && applies(path)) faultyFiles().insert(fd);
        return fd;
    };
    calls.read = [](int fd, void* buffer, std::size_t count) -> ssize_t {
        if (fails(applies(fd), injectedFaults().readError)) return -1;
        return realCalls().read(fd, buffer, count);
    };
    calls.write = [](int fd, const void* buffer, std::size_t count) -> ssize_t {
        if (fails(applies(fd), injectedFaults().writeError)) return -1;
        const ssize_t result = changeFails() ? -1 : realCalls().write(fd, buffer, count);
        changed();
        return result;
    };
    calls.fsync = [](int fd) {
        if (fails(applies(fd), injectedFaults().fsyncError)) return -1;
        const int result = changeFails() ? -1 : realCalls().fsync(fd);
        changed();
        return result;
    };
    calls.ftruncate = [](int fd, off_t length) {
        const int result = changeFails() ? -1 : realCalls().ftruncate(fd, length);
        changed();
        return result;
    };
    calls.fchown = [](int fd, uid_t owner, gid_t group) {
        if (fails(true, injectedFaults().fchownError)) return -1;
        return realCalls().fchown(fd, owner, group);
    };
    calls.fsetxattr = [](int fd, const char* name, const void* value, std::size_t size, int flags) {
        if (fails(true, injectedFaults().fsetxattrError)) return -1;
        return realCalls().fsetxattr(fd, name, value, size, flags);
    };
    calls.copyAccessAcl = [](int from, int to) {
        if (fails(true, injectedFaults().aclError)) return -1;
        return realCalls().copyAccessAcl(from, to);
    };
    calls.close = [](int fd) {
        // Looked up before the entry is erased, and erased before the real close, after which the
        // system may give the same number to another file.
        const bool faulty = applies(fd);
        faultyFiles().erase(fd);
        const int result = realCalls().close(fd);
        // The injected error is set last so that the real close cannot overwrite it.
        return fails(faulty, injectedFaults().closeError) ? -1 : result;
    };
    calls.rename = [](const char* from, const char* to) {
        // A rename refused by `renameError` short-circuits the count, but the observer is still
        // told.
        const int result = fails(applies(from) || applies(to), injectedFaults().renameError) || changeFails()
                               ? -1
                               : realCalls().rename(from, to);
        changed();
        return result;
    };
    calls.link = [](const char* from, const char* to) {
        const int result = fails(applies(from) || applies(to), injectedFaults().linkError) || changeFails()
                               ? -1
                               : realCalls().link(from, to);
        changed();
        return result;
    };
    calls.unlink = [](const char* path) {
        const int result = changeFails() ? -1 : realCalls().unlink(path);
        changed();
        return result;
    };
    calls.access = [](const char* path, int mode) {
        if (fails(applies(path), injectedFaults().accessError)) return -1;
        return realCalls().access(path, mode);
    };
    return calls;
}

}  // namespace kofferix::testing
