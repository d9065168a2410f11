// SPDX-License-Identifier: MIT
#include "shell/error_trap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "console/failure.h"
#include "support/faulty_calls.h"
#include "support/memory_file.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

// Handles one failure and says where the trap went on: "next", "entry cycle" or "change file".
std::string handled(testing::TestApp& t, int code, Region region) {
    // A normal return from handle means the next step runs; a Continuation carries another place
    // to go on. A ProgramExit is not caught here and would fail the test that called this.
    try {
        t.app.trap.handle(code, region);
        return "next";
    } catch (const Continuation& continuation) {
        return continuation.where == Resume::entryCycle ? "entry cycle" : "change file";
    }
}

TEST(ErrorTrap, OtherFailuresAreLoggedAndTheNextStepRuns) {
    testing::TestApp t;
    EXPECT_EQ(handled(t, 62, Region::general), "next");
    EXPECT_EQ(handled(t, 5, Region::addItems), "next");
    // The last entry must show this new date and time, so they are read when the failure is
    // handled and not once at the start. The date has the month first.
    t.clock.set({2024, 12, 31, 23, 59, 7, 0});
    EXPECT_EQ(handled(t, 255, Region::general), "next");
    EXPECT_EQ(t.dir.read("kofferix.err"),
              "Untrapped Error Code  62  occurred at 08:15:42 on 03-09-2024\r\n"
              "Untrapped Error Code  5  occurred at 08:15:42 on 03-09-2024\r\n"
              "Untrapped Error Code  255  occurred at 23:59:07 on 12-31-2024\r\n");
    // These failures go to the log alone, with no sound to the user.
    EXPECT_EQ(t.terminal.beeps(), 0);
}

TEST(ErrorTrap, StepGoesOnAfterTheFailingStepAndSkipsTheRestOfIt) {
    testing::TestApp t;
    std::string done;
    // raise leaves the lambda by an exception that step takes in, so "b" is never added. The
    // second step still runs, which gives "ac".
    t.app.trap.step([&] {
        done += "a";
        raise(error::kBadFileNumber);
        done += "b";
    });
    t.app.trap.step([&] { done += "c"; });
    EXPECT_EQ(done, "ac");
    EXPECT_EQ(t.dir.read("kofferix.err"), "Untrapped Error Code  52  occurred at 08:15:42 on 03-09-2024\r\n");
}

TEST(ErrorTrap, MissingFileWhileAddingItemsStartsTheEntryCycleSilently) {
    testing::TestApp t;
    // An input file is left open on purpose: the trap must close it before the entry cycle starts.
    t.dir.write("open.dat", "\"a\"");
    t.app.console.openInput("open.dat");
    EXPECT_EQ(handled(t, 53, Region::addItems), "entry cycle");
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
    EXPECT_EQ(t.terminal.beeps(), 0);
    EXPECT_EQ(t.app.console.inputOpen(), false);
    // The steady clock has not moved, so there was no pause as there is after a message.
    EXPECT_EQ(t.clock.steady().count(), 0);
}

TEST(ErrorTrap, MissingFileElsewhereIsReportedAndLeadsToTheChangeFileScreen) {
    testing::TestApp t;
    t.app.state.dataFileName = "Trip.dat";
    // Text away from the message row, to show that the message does not clear the screen.
    t.app.console.locate(5, 1);
    t.app.console.printText("the screen as it was");
    EXPECT_EQ(handled(t, 53, Region::general), "change file");
    EXPECT_EQ(t.dir.read("kofferix.err"),
              "Data File Trip.dat not found on drive/subdirectory on 03-09-2024 at 08:15\r\n");
    EXPECT_EQ(t.terminal.beeps(), 1);
    // The message with its blank at each end is 11 + 8 + 11 = 30 columns wide and stands in
    // columns 25 to 54. The trimmed row drops the last blank, so the colour at 54 is what proves
    // it, and 55 is back to normal.
    EXPECT_EQ(t.trimmedRow(23), std::string(24, ' ') + " Data file Trip.dat not found");
    EXPECT_EQ(t.attr(23, 25), 0x4F);
    EXPECT_EQ(t.attr(23, 54), 0x4F);
    EXPECT_EQ(t.attr(23, 55), 0x07);
    EXPECT_EQ(t.app.console.attribute(), 0x07);
    EXPECT_EQ(t.trimmedRow(5), "the screen as it was");
    EXPECT_EQ(t.clock.steady().count(), 1500);
}

TEST(ErrorTrap, MissingFileLineTakesTheMinuteThatTheTimeTextShows) {
    testing::TestApp t;
    // The fraction rounds the time up past 59 seconds, so the minute becomes 16. Cutting it off
    // would give 08:15.
    t.clock.set({2024, 3, 9, 8, 15, 59, 70});
    EXPECT_EQ(handled(t, 53, Region::general), "change file");
    EXPECT_EQ(t.dir.read("kofferix.err"),
              "Data File KOFFERIX.DAT not found on drive/subdirectory on 03-09-2024 at 08:16\r\n");
}

TEST(ErrorTrap, MissingFileMessageColumn) {
    struct Case {
        std::size_t nameLength;
        int column;
    };
    // The columns follow from a width of 22 plus the name's length: half of what is left of 80,
    // with halves going to the even number, and at least 1. Length 12 leaves 46 and gives 23; 13
    // leaves 45, and 22.5 goes to 22; 11 leaves 47, and 23.5 goes to 24. Length 57 leaves 1, and
    // 0.5 goes to 0, which is raised to 1.
    const Case cases[] = {{12, 23}, {13, 22}, {11, 24}, {8, 25}, {1, 28}, {56, 1}, {57, 1}, {59, 1}, {70, 1}};
    for (const Case& c : cases) {
        testing::TestApp t;
        t.app.state.dataFileName = std::string(c.nameLength, 'N');
        EXPECT_EQ(handled(t, 53, Region::general), "change file") << c.nameLength;
        // From a name of 59 characters on, the message is wider than the row and is cut at column
        // 80.
        const std::string message = (" Data file " + t.app.state.dataFileName + " not found ").substr(0, 80);
        EXPECT_EQ(t.row(23).substr(static_cast<std::size_t>(c.column - 1), message.size()), message)
            << c.nameLength;
        EXPECT_EQ(t.attr(23, c.column), 0x4F) << c.nameLength;
        if (c.column > 1) {
            EXPECT_EQ(t.attr(23, c.column - 1), 0x07) << c.nameLength;
        }
    }
}

// One trap takes all five failures in turn, and each must get its full response whatever the one
// before it was.
TEST(ErrorTrap, GoesBackToIdleAfterEveryResponse) {
    testing::TestApp t;
    EXPECT_EQ(handled(t, 53, Region::addItems), "entry cycle");
    EXPECT_EQ(handled(t, 53, Region::general), "change file");
    EXPECT_EQ(handled(t, 62, Region::general), "next");
    EXPECT_EQ(handled(t, 62, Region::general), "next");
    // Removes the earlier entries so that the log holds just the last one. Its time is later than
    // 08:15:42 because the missing file message has paused meanwhile.
    fs::remove(t.dir.path() / "kofferix.err");
    EXPECT_EQ(handled(t, 6, Region::general), "next");
    EXPECT_EQ(t.dir.read("kofferix.err"), "Untrapped Error Code  6  occurred at 08:15:44 on 03-09-2024\r\n");
}

// With nowhere to record the failure, the trap gives up: ProgramExit carries status 1 and the
// reason the log failed, not the error that was being handled.
TEST(ErrorTrap, LogThatCannotBeWrittenEndsTheProgram) {
    struct Case {
        const char* what;
        testing::InjectedFaults faults;
        int code;
        Region region;
    };
    const Case cases[] = {
        {"the log is a directory", {}, 62, Region::general},
        {"the log is read-only", {.pathSuffix = "kofferix.err", .openError = EACCES}, 62, Region::general},
        {"a missing file with a read-only log",
         {.pathSuffix = "kofferix.err", .openError = EACCES},
         53,
         Region::general},
        {"the disk is full", {.pathSuffix = "kofferix.err", .writeError = ENOSPC}, 57, Region::addItems},
    };
    for (const Case& c : cases) {
        testing::FaultScope scope;
        testing::TestApp t({}, testing::faultyCalls());
        if (c.faults.pathSuffix.empty()) {
            fs::create_directory(t.dir.path() / "kofferix.err");
        } else {
            t.dir.write("kofferix.err", "");
        }
        t.dir.write("open.dat", "\"a\"");
        t.app.console.openInput("open.dat");
        // Set after the log and the input file are in place, so that the fault strikes when the
        // trap writes its log.
        testing::injectedFaults() = c.faults;
        // The cursor is left in the middle of row 10, so the message has to begin a new line and
        // is looked for on row 11.
        t.app.console.locate(10, 5);
        t.app.console.printText("half a line");
        const std::string message = c.faults.writeError == ENOSPC ? "Disk full" : "Path/File access error";
        try {
            t.app.trap.handle(c.code, c.region);
            // Reached when handle returns, which in these cases is itself the failure.
            ADD_FAILURE() << c.what << ": the program went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status, 1) << c.what;
            EXPECT_EQ(exit.diagnostic, message) << c.what;
        }
        EXPECT_EQ(t.trimmedRow(11), message) << c.what;
        EXPECT_EQ(t.app.console.inputOpen(), false) << c.what;
    }
}

TEST(ErrorTrap, SilentResponseNeedsNoLog) {
    testing::TestApp t;
    // A directory in the log's place would end the program if the trap tried to write there, so
    // going on to the entry cycle shows that it does not.
    fs::create_directory(t.dir.path() / "kofferix.err");
    EXPECT_EQ(handled(t, 53, Region::addItems), "entry cycle");
}

}  // namespace
}  // namespace kofferix
