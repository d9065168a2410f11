#include "platform/terminal_codes.h"

#include <cstdint>

#include "platform/curses_api.h"

namespace kofferix {
namespace {

// `code` without its padding ("$<5>", "$<2*/>"): delays for terminals at low line speeds, which the
// terminals of today ignore, and which no write may carry as text.
std::string withoutPadding(std::string code) {
    for (std::size_t start = code.find("$<"); start != std::string::npos; start = code.find("$<", start)) {
        const std::size_t end = code.find('>', start);
        if (end == std::string::npos) break;
        const bool delay = code.find_first_not_of("0123456789.*/", start + 2) == end;
        if (delay)
            code.erase(start, end - start + 1);
        else
            start += 2;
    }
    return code;
}

std::string stringCapability(const char* name) {
    const char* value = tigetstr(name);
    // The library marks a capability that is not a string with the address -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* notAString = reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1));
    if (value == nullptr || value == notAString) return {};
    return withoutPadding(value);
}

bool flagCapability(const char* name) {
    return tigetflag(name) > 0;
}

int numberCapability(const char* name) {
    const int value = tigetnum(name);
    return value > 0 ? value : 0;
}

}  // namespace

TerminalCodes TerminalCodes::ofCurrentTerminal() {
    TerminalCodes codes;
    codes.cursorAddress = stringCapability("cup");
    codes.columnAddress = stringCapability("hpa");
    codes.rowAddress = stringCapability("vpa");
    codes.cursorRight = stringCapability("cuf");
    codes.cursorRightOne = stringCapability("cuf1");
    codes.cursorLeftOne = stringCapability("cub1");
    codes.cursorDownOne = stringCapability("cud1");
    codes.carriageReturn = stringCapability("cr");
    codes.cursorHome = stringCapability("home");
    codes.clearScreen = stringCapability("clear");
    codes.clearToLineEnd = stringCapability("el");
    codes.clearToScreenEnd = stringCapability("ed");
    codes.eraseCharacters = stringCapability("ech");
    codes.resetAttributes = stringCapability("sgr0");
    codes.foreground = stringCapability("setaf");
    codes.background = stringCapability("setab");
    codes.originalColors = stringCapability("op");
    codes.bold = stringCapability("bold");
    codes.blink = stringCapability("blink");
    codes.reverse = stringCapability("rev");
    codes.enterLineDrawing = stringCapability("smacs");
    codes.exitLineDrawing = stringCapability("rmacs");
    codes.enableLineDrawing = stringCapability("enacs");
    codes.hideCursor = stringCapability("civis");
    codes.showCursor = stringCapability("cnorm");
    codes.veryVisibleCursor = stringCapability("cvvis");
    codes.enterFullScreen = stringCapability("smcup");
    codes.exitFullScreen = stringCapability("rmcup");
    codes.setCursorStyle = stringCapability("Ss");
    codes.resetCursorStyle = stringCapability("Se");
    codes.bell = stringCapability("bel");
    codes.backColorErase = flagCapability("bce");
    codes.autoMargins = flagCapability("am");
    codes.newlineGlitch = flagCapability("xenl");
    codes.colors = numberCapability("colors");
    codes.pairs = numberCapability("pairs");
    return codes;
}

std::string expand(const std::string& code, int first, int second) {
    if (code.empty()) return {};
    const char* result = tiparm(code.c_str(), first, second);
    return result == nullptr ? std::string() : withoutPadding(result);
}

}  // namespace kofferix
