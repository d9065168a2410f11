#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/failure.h"
#include "console/step_runner.h"

namespace kofferix {

// A console with no screen, keyboard, clock or printer behind it, for reading the data files from
// the command line: the loads need only its files.
class HeadlessConsole {
public:
    explicit HeadlessConsole(FileSystem& files) : console(Platform{m_terminal, m_clock, files, m_printers}) {}
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

private:
    class NoTerminal final : public Terminal {
    public:
        void present(const ScreenBuffer&, const CursorState&) override {}
        std::optional<Key> readInput(std::optional<std::chrono::milliseconds>) override {
            return std::nullopt;
        }
        void beep() override {}
        void discardInput() override {}
    };
    class NoClock final : public Clock {
    public:
        ClockReading now() override { return {}; }
        std::chrono::milliseconds steady() override { return {}; }
    };
    class NoPrinters final : public PrinterPorts {
    public:
        Opened<OutputTarget> open(int, const std::string&) override {
            return {nullptr, error::kDeviceUnavailable};
        }
    };

    NoTerminal m_terminal;
    NoClock m_clock;
    NoPrinters m_printers;

public:
    Console console;
};

// Runs each step and keeps the codes of the failures instead of logging them: nothing is written.
class RecordingSteps final : public StepRunner {
public:
    using StepRunner::step;
    int step(Region, StepBody body) override {
        try {
            body();
            return 0;
        } catch (const Failure& failure) {
            failures.push_back(failure.code);
            return failure.code;
        }
    }

    std::vector<int> failures;
};

}  // namespace kofferix
