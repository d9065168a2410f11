// SPDX-License-Identifier: MIT
#include "platform/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/write_all.h"
#include "terminal/charset_glyphs.h"

namespace kofferix {
namespace {

// Saves the cursor, writes "é" at column 1 and asks where the cursor went.
constexpr std::string_view kProbe = "\0337\r\xC3\xA9\033[6n";
// Blanks what either kind of terminal showed (one cell or two) and puts the cursor back.
constexpr std::string_view kProbeUndo = "\r  \0338";

// Whether iconv converts between `name` and Unicode both ways.
bool iconvKnows(const std::string& name) {
    // Both directions are tried because an iconv implementation may offer a conversion one way
    // only.
    for (const auto& [to, from] :
         {std::pair{name.c_str(), "UTF-32LE"}, std::pair{"UTF-32LE", name.c_str()}}) {
        const iconv_t handle = iconv_open(to, from);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv gives this value for a failed open
        if (handle == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(handle);
    }
    return true;
}

// The column of the first cursor position report ("ESC [ row ; column R") in `input`.
std::optional<int> reportedColumn(std::string_view input) {
    // A sequence that is no report, such as an arrow key's "ESC [ A", is passed over and the
    // search goes on behind it.
    for (std::size_t start = input.find("\033["); start != std::string_view::npos;
         start = input.find("\033[", start + 1)) {
        std::size_t i = start + 2;
        int numbers[2] = {0, 0};
        int index = 0;
        bool digits = false;
        for (; i < input.size(); ++i) {
            const char c = input[i];
            if (c >= '0' && c <= '9') {
                numbers[index] = numbers[index] * 10 + (c - '0');
                digits = true;
                // Stops the number before it can overflow an int. The scan then rests on a digit,
                // so the test for R below fails.
                if (numbers[index] > 100000) break;
            } else if (c == ';' && index == 0 && digits) {
                index = 1;
                digits = false;
            } else {
                break;
            }
        }
        // "ESC [ 5 ; 2 R" fills the numbers with 5 and 2 and gives 2. A report cut off before its
        // R gives nothing yet, and the caller tries again with more input.
        if (i < input.size() && input[i] == 'R' && index == 1 && digits) return numbers[1];
    }
    return std::nullopt;
}

}  // namespace

ProbeAnswer probeUtf8(int inputFd, int outputFd, std::chrono::milliseconds patience) {
    termios saved{};
    // Fails when the input is no terminal, before anything has been written or changed.
    if (tcgetattr(inputFd, &saved) != 0) return ProbeAnswer::noAnswer;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both values 0, read returns at once with whatever is there; the waiting is left to
    // poll.
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (tcsetattr(inputFd, TCSANOW, &quiet) != 0) return ProbeAnswer::noAnswer;

    std::optional<int> column;
    // An answer is awaited only when the whole question went out.
    if (writeAll(::write, outputFd, kProbe).written == kProbe.size()) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        // Gathers all the input so far, since a report can arrive split over several reads.
        std::string input;
        while (!column) {
            // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not an early end.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd fd{inputFd, POLLIN, 0};
            // A timeout or a signal leads back to the deadline check, which ends the loop.
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(inputFd, buffer, sizeof buffer);
            if (n <= 0) break;
            input.append(buffer, static_cast<std::size_t>(n));
            column = reportedColumn(input);
        }
        static_cast<void>(writeAll(::write, outputFd, kProbeUndo));
    }
    // Reached with or without an answer, so the terminal gets its former mode back either way.
    tcsetattr(inputFd, TCSANOW, &saved);
    if (!column) return ProbeAnswer::noAnswer;
    // Two characters shown would leave the cursor at column 3.
    return *column == 2 ? ProbeAnswer::utf8 : ProbeAnswer::notUtf8;
}

std::string_view codesetOfLocaleName(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view codeset = locale.substr(dot + 1);
    // Without an "@" the find gives npos and the whole rest is kept. The result points into the
    // caller's text and must not outlive it.
    return codeset.substr(0, codeset.find('@'));
}

CharsetChoice chooseTerminalCharset(int inputFd, int outputFd, const NamedCharset& configured) {
    NamedCharset chosen = configured;
    // A variable set to nothing counts as not set and leaves the configured name in force.
    if (const char* named = std::getenv("KOFFERIX_CHARSET"); named != nullptr && *named != '\0')
        chosen = {named, "KOFFERIX_CHARSET"};
    if (!chosen.name.empty()) {
        // UTF-8 is accepted without asking iconv.
        if (isUtf8Charset(chosen.name)) return {{"UTF-8", true}, {}};
        if (!iconvKnows(chosen.name))
            return {{}, "kofferix: unknown character set \"" + chosen.name + "\" (" + chosen.source + ")"};
        return {{chosen.name, false}, {}};
    }
    // A locale the environment names as UTF-8 says it all; the locale's tables stay unloaded.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        if (isUtf8Charset(codesetOfLocaleName(value))) return {{"UTF-8", true}, {}};
        // The first variable with a value decides, even when it is not UTF-8: LC_ALL=C hides
        // LANG=de_DE.UTF-8.
        break;
    }
    // Only the character type follows the environment: numbers keep the C locale's form.
    std::setlocale(LC_CTYPE, "");
    // Copied, because a later setlocale call may overwrite the text that nl_langinfo points to.
    const std::string codeset = nl_langinfo(CODESET);
    if (isUtf8Charset(codeset)) return {{"UTF-8", true}, {}};
    // A null locale only asks for the current name. If the environment's locale could not be set,
    // this is still the one in force before.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    const std::string_view name = locale == nullptr ? "C" : locale;
    // The name is tested first, so a terminal in any other locale is never sent the probe.
    if ((name == "C" || name == "POSIX") &&
        probeUtf8(inputFd, outputFd, kCharsetProbePatience) == ProbeAnswer::utf8)
        return {{"UTF-8", true}, {}};
    // A probe without an answer ends here just as a "no" does, with the locale's own set.
    return {{codeset, false}, {}};
}

}  // namespace kofferix
