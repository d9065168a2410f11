// SPDX-License-Identifier: MIT
// The real program on a pseudo-terminal against what it cannot control: a printer that takes no
// bytes, a file-size limit. It ends when told to, gives the terminal back, and reports a write past
// the limit as a full disk without leaving anything half written behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/error_log.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;  // generous: the machine may be slow and busy

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

// A directory holding the demo's category file and `items` as the packing data, with lpt1: leading
// to `printer`.
PtySession::Options demoDirectory(const testing::TempDir& dir, const std::string& items,
                                  const std::string& printer) {
    dir.write("KOFFERIX.DAT", items);
    std::filesystem::copy_file(std::filesystem::path(KOFFERIX_SOURCE_DIR) / "demo" / "tripcats.dat",
                               dir.path() / "tripcats.dat");
    PtySession::Options options;
    options.workingDirectory = dir.path().string();
    options.environment = {"KOFFERIX_LPT1=" + printer, "KOFFERIX_LPT2=lpt2.prn"};
    return options;
}

std::string demoItems() {
    testing::TempDir demo;
    std::filesystem::path source = std::filesystem::path(KOFFERIX_SOURCE_DIR) / "demo" / "KOFFERIX.DAT";
    std::filesystem::copy_file(source, demo.path() / "items");
    return demo.read("items");
}

// The names in `dir`, hidden ones included.
std::set<std::string> namesIn(const testing::TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Waits for the main menu drawn after output position `from`.
bool menuAfter(PtySession& session, std::size_t from) {
    return session.waitForOutput("xit KOFFERIX", kPatience, from);
}

// Starts the report from the main menu, for a trip of 3 days.
void startReport(PtySession& session) {
    const std::size_t from = session.output().size();
    session.send("p");
    ASSERT_TRUE(session.waitForOutput("length of the trip", kPatience, from));
    session.send("3\r");
}

TEST(ProgramLimits, TerminationRequestEndsAReportThatAPrinterHolds) {
    testing::TempDir dir;
    // A named pipe whose reader (this test) never reads, filled to the brim before the report.
    const std::filesystem::path pipePath = dir.path() / "printer";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    const int reader = ::open(pipePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string fill(4096, 'f');
    while (::write(reader, fill.data(), fill.size()) > 0) {
    }

    auto session = PtySession::spawn({KOFFERIX_BINARY}, demoDirectory(dir, demoItems(), "printer"));
    ASSERT_TRUE(session);
    const auto before = session->initialModes();
    ASSERT_TRUE(before);
    ASSERT_TRUE(menuAfter(*session, 0));
    startReport(*session);
    ASSERT_TRUE(session->waitForOutput("Printing Packing List", kPatience));
    session->drain(200ms);  // the report is now held by the printer
    const std::size_t held = session->output().size();
    session->signal(SIGTERM);

    const auto status = session->waitForExit(kPatience);
    ::close(reader);
    ASSERT_TRUE(status) << "the printer held the program";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status;
    const auto after = session->modes();
    ASSERT_TRUE(after);
    EXPECT_TRUE(sameModes(*before, *after));
    EXPECT_NE(session->output().find("\033[?1049l", held), std::string::npos)
        << "the alternate screen was not left";
    EXPECT_EQ(testing::logLines(dir), std::vector<std::string>{}) << "an end is no failure of a step";
}

TEST(ProgramLimits, SavePastTheFileSizeLimitFailsWithDiskFullAndKeepsTheOldFile) {
    testing::TempDir dir;
    std::string items;
    for (int i = 1; i <= 200; ++i)
        items += "\"Item number " + std::to_string(1000 + i) + "\",\"C\",\" .5\"\r\n";
    PtySession::Options options = demoDirectory(dir, items, "lpt1.prn");
    options.fileSizeLimit = 2048;  // the file holds more
    auto session = PtySession::spawn({KOFFERIX_BINARY}, options);
    ASSERT_TRUE(session);
    ASSERT_TRUE(menuAfter(*session, 0));
    const std::size_t menu = session->output().size();
    session->send("a");
    ASSERT_TRUE(session->waitForOutput("Add Data to Master File", kPatience, menu));
    session->drain(300ms);
    const std::size_t form = session->output().size();
    session->send("x\r");
    ASSERT_TRUE(menuAfter(*session, form));
    session->send("e");

    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_EQ(dir.read("KOFFERIX.DAT"), items);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"KOFFERIX.DAT", "tripcats.dat", "kofferix.err"}))
        << "a temporary file was left behind";
    const std::vector<std::string> log = testing::logLines(dir);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("Untrapped Error Code  61 ", 0), 0U) << log[0];
}

TEST(ProgramLimits, ReportPastTheFileSizeLimitFailsWithDiskFullAndSaysWhyOnStandardErrorAtTheEnd) {
    testing::TempDir dir;
    constexpr std::size_t kLimit = 16384;
    PtySession::Options options = demoDirectory(dir, demoItems(), "lpt1.prn");
    options.fileSizeLimit = kLimit;
    const std::string earlier(kLimit - 100, 'e');  // earlier reports, which leave little room
    dir.write("lpt1.prn", earlier);
    auto session = PtySession::spawn({KOFFERIX_BINARY}, options);
    ASSERT_TRUE(session);
    ASSERT_TRUE(menuAfter(*session, 0));
    const std::size_t menu = session->output().size();
    startReport(*session);
    ASSERT_TRUE(session->waitForOutput("Printing Packing List", kPatience, menu));
    // The notice stands until a key is pressed.
    constexpr std::string_view kReason = "\"lpt1.prn\" may grow no larger";
    ASSERT_TRUE(session->waitForOutput("Not printed: " + std::string(kReason), kPatience, menu));
    const std::size_t notice = session->output().size();
    session->send(" ");
    ASSERT_TRUE(menuAfter(*session, notice));
    const std::size_t back = session->output().size();
    session->send("e");

    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    // After the terminal is given back: one line on standard error with the report's time.
    const std::string after = session->output().substr(back);
    const std::size_t restored = after.find("\033[?1049l");
    const std::size_t line = after.find("kofferix: the packing list of ");
    ASSERT_NE(line, std::string::npos) << after;
    EXPECT_GT(line, restored) << "said after the terminal was given back";
    // "kofferix: the packing list of HH:MM was not printed: " and the reason, as the terminal shows a line.
    const std::string said = after.substr(line + 30, after.find('\n', line) - line - 30);
    ASSERT_GE(said.size(), 5U) << said;
    EXPECT_EQ(said[2], ':') << said;
    EXPECT_EQ(said.substr(5), " was not printed: " + std::string(kReason) + "\r");
    const std::string printed = dir.read("lpt1.prn");
    EXPECT_EQ(printed.size(), kLimit) << "the report filled the room it had";
    EXPECT_EQ(printed.substr(0, earlier.size()), earlier);
    const std::vector<std::string> log = testing::logLines(dir);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("Untrapped Error Code  61 ", 0), 0U) << log[0];
    EXPECT_EQ(testing::countCode(log, 52), static_cast<int>(log.size()) - 1) << "the rest fail as not open";
}

}  // namespace
}  // namespace kofferix
