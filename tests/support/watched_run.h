// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "fake_terminal.h"
#include "faulty_calls.h"
#include "platform/posix_file_system.h"
#include "platform/printer_ports.h"
#include "shell/app.h"
#include "shell/program.h"
#include "temp_dir.h"

namespace kofferix::testing {

// The headless terminal, keeping every text that row 23 showed: the one-line notices stand there only
// for a moment.
class NoticeWatch final : public Terminal {
public:
    explicit NoticeWatch(FakeTerminal& inner) : m_inner(inner) {}

    void present(const ScreenBuffer& screen, const CursorState& cursor) override {
        m_inner.present(screen, cursor);
        std::string row = screen.rowText(23);
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        while (!row.empty() && row.front() == ' ')
            row.erase(0, 1);
        if (!row.empty() && (m_seen.empty() || m_seen.back() != row)) m_seen.push_back(row);
    }
    std::optional<Key> readInput(std::optional<std::chrono::milliseconds> wait) override {
        return m_inner.readInput(wait);
    }
    void beep() override { m_inner.beep(); }
    void discardInput() override { m_inner.discardInput(); }

    const std::vector<std::string>& seen() const { return m_seen; }

private:
    FakeTerminal& m_inner;
    std::vector<std::string> m_seen;
};

// The whole program on the watched terminal.
struct WatchedRun {
    WatchedRun() : app(Platform{watch, clock, files, printers}, {}) {}

    // Runs the program until it exits or the keys run out; true when it exited with status 0.
    bool run() {
        try {
            return runProgram(app) == 0;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }

    FakeClock clock;
    FakeTerminal keys{clock};
    NoticeWatch watch{keys};
    TempDir dir;
    PosixFileSystem files{dir.path(), faultyCalls()};
    ConfiguredPrinterPorts printers{PrinterSettings{{"lpt1.prn", "lpt2.prn"}}, dir.path()};
    App app;
};

// Whether row 23 showed `notice` during the run.
inline bool saw(const WatchedRun& w, const std::string& notice) {
    for (const auto& text : w.watch.seen())
        if (text == notice) return true;
    return false;
}

}  // namespace kofferix::testing
