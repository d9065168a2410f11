// SPDX-License-Identifier: MIT
// The choice of the terminal's character set, on a pseudo-terminal: the locale, the override, and the
// question to the terminal where the locale says nothing.
#include "platform/terminal_charset.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "support/pty_session.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;  // generous: the machine may be slow and busy

// The report between the last two "@" of the child's output.
std::string reportOf(const PtySession& session) {
    const std::string& out = session.output();
    const auto end = out.rfind('@');
    const auto start = end == std::string::npos || end == 0 ? std::string::npos : out.rfind('@', end - 1);
    if (start == std::string::npos) return "no report in: " + out;
    return out.substr(start + 1, end - start - 1);
}

const char* nameOf(ProbeAnswer answer) {
    switch (answer) {
        case ProbeAnswer::utf8:
            return "utf8";
        case ProbeAnswer::notUtf8:
            return "not utf8";
        case ProbeAnswer::noAnswer:
            return "no answer";
    }
    return "?";
}

TEST(CharsetProbe, TheCursorReportSaysWhetherTheTerminalTakesUtf8) {
    struct Case {
        std::string_view answer;  // what the terminal sends back; empty: nothing
        std::string_view result;
    };
    const Case cases[] = {
        {"\033[7;2R", "utf8"},
        {"\033[7;3R", "not utf8"},
        {"xy\033[12;2R", "utf8"},  // keys typed meanwhile are dropped
        {"", "no answer"},
    };
    for (const Case& c : cases) {
        const auto patience = c.answer.empty() ? kCharsetProbePatience : std::chrono::milliseconds{kPatience};
        auto session = PtySession::run(
            [patience] {
                termios before{};
                tcgetattr(STDIN_FILENO, &before);
                const ProbeAnswer answer = probeUtf8(STDIN_FILENO, STDOUT_FILENO, patience);
                termios after{};
                tcgetattr(STDIN_FILENO, &after);
                const bool same = before.c_lflag == after.c_lflag &&
                                  std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
                std::printf("@%s|modes %s@", nameOf(answer), same ? "same" : "changed");
                return 0;
            },
            {});
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->waitForOutput("\033[6n", kPatience)) << session->output();
        // The letter is written at column 1 after the cursor is saved, before the question.
        EXPECT_NE(session->output().find("\0337\r\xC3\xA9\033[6n"), std::string::npos) << c.result;
        session->send(c.answer);
        ASSERT_TRUE(session->waitForExit(kPatience));
        EXPECT_EQ(reportOf(*session), std::string(c.result) + "|modes same");
        // The place is blanked and the cursor put back.
        EXPECT_NE(session->output().find("\r  \0338"), std::string::npos) << c.result;
    }
}

TEST(CharsetChoice, LocaleOverrideAndQuestion) {
    struct Case {
        std::string locale;
        std::string override;  // KOFFERIX_CHARSET; empty: not set
        std::string_view report;
        bool asks;
        std::string configured = "";  // the settings file's; empty: none
    };
    const Case cases[] = {
        {"C.UTF-8", "", "UTF-8|utf8|", false},
        {"xx_XX.UTF-8", "", "UTF-8|utf8|", false},  // named UTF-8, whether installed or not
        {"C", "ISO-8859-1", "ISO-8859-1|other|", false},
        {"C.UTF-8", "latin1", "latin1|other|", false},
        {"C", "utf8", "UTF-8|utf8|", false},
        {"C", "NO-SUCH-SET", "|other|kofferix: unknown character set \"NO-SUCH-SET\" (KOFFERIX_CHARSET)",
         false},
        {"C", "", "ANSI_X3.4-1968|other|", true},  // nobody answers the question
        {"POSIX", "", "ANSI_X3.4-1968|other|", true},
        // The settings file's set stands in for the variable, which wins over it.
        {"C", "", "ISO-8859-1|other|", false, "ISO-8859-1"},
        {"C.UTF-8", "", "latin1|other|", false, "latin1"},
        {"C", "utf8", "UTF-8|utf8|", false, "ISO-8859-1"},
        {"C", "", "|other|kofferix: unknown character set \"NO-SUCH-SET\" (kofferix.conf line 4)", false,
         "NO-SUCH-SET"},
    };
    for (const Case& c : cases) {
        PtySession::Options options;
        options.locale = c.locale;
        std::string overrideEntry = "KOFFERIX_CHARSET=" + c.override;
        if (!c.override.empty()) options.environment = {overrideEntry};
        auto session = PtySession::run(
            [&c] {
                const CharsetChoice choice = chooseTerminalCharset(STDIN_FILENO, STDOUT_FILENO,
                                                                   {c.configured, "kofferix.conf line 4"});
                std::printf("@%s|%s|%s@", choice.charset.name.c_str(), choice.charset.utf8 ? "utf8" : "other",
                            choice.error.c_str());
                return 0;
            },
            options);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->waitForExit(kPatience));
        EXPECT_EQ(reportOf(*session), c.report) << c.locale << " " << c.override << " " << c.configured;
        EXPECT_EQ(session->output().find("\033[6n") != std::string::npos, c.asks)
            << c.locale << " " << c.override;
    }
}

TEST(CharsetChoice, CodesetOfALocaleName) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"C.UTF-8", "UTF-8"},
        {"de_DE.utf8@euro", "utf8"},
        {"de_DE@euro", ""},
        {"en_US", ""},
        {"C", ""},
        {"sr_RS.ISO-8859-5@latin", "ISO-8859-5"},
    };
    for (const auto& [locale, codeset] : cases)
        EXPECT_EQ(codesetOfLocaleName(locale), codeset) << locale;
}

}  // namespace
}  // namespace kofferix
