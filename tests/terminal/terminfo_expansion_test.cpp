// SPDX-License-Identifier: MIT
// The expansion of terminfo's parameter language against the terminfo library's own: the same bytes
// for every parameterised string of every entry installed, over a range of parameters, and for the
// corners of the language that entries seldom reach.
#include "terminal/terminfo_expansion.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "terminal/terminfo_library.h"

namespace kofferix {
namespace {

using testing::LibraryEntry;

// Nine parameters, as numbers and as texts, of which the format takes each as it says.
struct Parameters {
    std::array<int, 9> numbers{};
    std::array<std::string, 9> texts;
};

// Cursor positions and colours from 0 to past any screen, negative ones, and every on/off mix of nine
// (the set-attributes string takes nine).
std::vector<Parameters> parameterRange() {
    const int values[] = {0, 1, 2, 7, 8, 9, 10, 15, 16, 24, 79, 99, 100, 255, 256, 1000, -1, -100, 65535};
    const char* const texts[] = {"", "#aa5500", "rgb:ff/00/00", "x"};
    std::vector<Parameters> range;
    int turn = 0;
    for (const int first : values) {
        for (const int second : values) {
            Parameters p;
            p.numbers = {first, second, first ^ 1, second ^ 1, first & 1, second & 1, 1, 0, 1};
            for (std::size_t i = 0; i < p.texts.size(); ++i)
                p.texts[i] = texts[(static_cast<std::size_t>(turn) + i) % 4];
            range.push_back(p);
            ++turn;
        }
    }
    for (unsigned bits = 0; bits < 512; ++bits) {
        Parameters p;
        for (std::size_t i = 0; i < p.numbers.size(); ++i)
            p.numbers[i] = static_cast<int>(bits >> i & 1U);
        range.push_back(p);
    }
    return range;
}

std::vector<TerminfoParameter> asParameters(const Parameters& p, unsigned textMask) {
    std::vector<TerminfoParameter> parameters;
    for (std::size_t i = 0; i < p.numbers.size(); ++i) {
        if ((textMask >> i & 1U) != 0)
            parameters.emplace_back(std::string_view(p.texts[i]));
        else
            parameters.emplace_back(p.numbers[i]);
    }
    return parameters;
}

// Expands `format` with each of `range` both ways, the static variables living on as they do in the
// library; returns the first difference, or the empty text.
std::string firstDifference(const std::string& format, const std::vector<Parameters>& range,
                            TerminfoVariables& variables) {
    const unsigned textMask = textParameters(format);
    for (const Parameters& p : range) {
        const auto library = testing::libraryExpansion(format, textMask, p.numbers, p.texts);
        const std::string ours = expandTerminfo(format, asParameters(p, textMask), variables);
        if (!library || ours != *library) {
            return "parameters " + std::to_string(p.numbers[0]) + ", " + std::to_string(p.numbers[1]) +
                   ": the library gives \"" + library.value_or("(nothing)") + "\", the expansion \"" + ours +
                   "\"";
        }
    }
    return {};
}

TEST(TerminfoExpansion, GivesTheLibrarysBytesForEveryStringOfEveryInstalledEntry) {
    const std::vector<Parameters> range = parameterRange();
    const std::vector<std::string> installed = testing::installedTerminfoEntries();
    // The types the tests and the benchmarks run the program on are among them.
    for (const char* used : {"xterm", "xterm-256color", "screen", "screen-256color", "tmux-256color", "linux",
                             "vt100", "rxvt-unicode-256color"})
        EXPECT_NE(std::find(installed.begin(), installed.end(), used), installed.end()) << used;
    std::size_t compared = 0;
    for (const std::string& name : installed) {
        const LibraryEntry entry(name);
        if (!entry.loaded()) continue;
        TerminfoVariables variables;
        for (const LibraryEntry::String& string : entry.parameterisedStrings()) {
            EXPECT_EQ(firstDifference(string.text, range, variables), "")
                << name << " " << string.name << " \"" << string.text << "\"";
            ++compared;
        }
    }
    EXPECT_GT(compared, 100U);
}

TEST(TerminfoExpansion, GivesTheLibrarysBytesInTheCornersOfTheLanguage) {
    const std::vector<std::string> formats = {
        "%p1%c%p2%c",           // a character of 0 goes as 0200
        "%p1%{256}%+%c;after",  // one of 256 is a byte 0, which ends the text
        "\033[%i%d;%dH",        // no %p: the parameters are on the stack, the first on top
        "%d%d%d%d",             // ... two of them at most
        "%i%p1%d;%p2%d;%p3%d",  // %i counts the first two from 1, once
        "%i%i%p1%d",            //
        "%p1%02d|%p1%:-5d|%p1%#x|%p1%X|%p1%o|%p1% d|%p1%3.2d|%p1%.0d",  // printf flags and widths
        "%p1%1.2.3d|%p1%10001d",  // a second dot or a width past 10000 drops the flags
        "%p1%p2%/|%p1%p2%m|%p1%p2%-|%p1%p2%*|%p1%p2%&|%p1%p2%||%p1%p2%^",  // arithmetic, y last
        "%p1%p2%=%d%p1%p2%<%d%p1%p2%>%d%p1%p2%A%d%p1%p2%O%d%p1%!%d%p1%~%d",
        "%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",  // else-if chains
        "%?%p1%t%?%p2%tboth%eone%;%enone%;",                             // nested conditionals
        "%{12}%{-3}%d%d|%'A'%d|%'%'%c",                                  // constants: a - is no digit
        "%p1%Pa%ga%ga%+%d|%gb%d",  // dynamic variables start at 0 in every expansion
        "%gA%d%p1%PA",             // static ones keep what the last expansion stored
        "%s%d|%c|%d",              // pops of an empty stack
        "%p1%p2%p3%p4%p5%p6%p7%p8%p9%p1%p2%p3%p4%p5%p6%p7%p8%p9%p1%p2%p3%d%d%d",  // a full stack
        "%p0%p%pa%Q%[%:%",                  // sequences the language lacks, and one cut short
        "%p1%s|%p2%:-10s|%p2%.2s|%p1%l%d",  // texts
        "\033]12;%p1%s\007",                // the cursor colour
    };
    const std::vector<Parameters> range = parameterRange();
    for (const char* name : {"xterm-256color", "linux"}) {
        const LibraryEntry entry(name);
        ASSERT_TRUE(entry.loaded()) << name;
        TerminfoVariables variables;
        for (const std::string& format : formats)
            EXPECT_EQ(firstDifference(format, range, variables), "") << name << " \"" << format << "\"";
    }
}

TEST(TerminfoExpansion, WorkedExamples) {
    TerminfoVariables variables;
    EXPECT_EQ(expandTerminfo("\033[%i%p1%d;%p2%dH", {4, 9}, variables), "\033[5;10H");
    EXPECT_EQ(expandTerminfo("\033]12;%p1%s\007", {std::string_view("#ffff55")}, variables),
              "\033]12;#ffff55\007");
    EXPECT_EQ(expandTerminfo("%p1%{8}%<%t%p1%d%e%p1%{8}%-%d%;", {12}, variables), "4");
    // A parameter of the wrong kind counts as 0 or the empty text.
    EXPECT_EQ(expandTerminfo("[%p1%s][%p2%d]", {5, std::string_view("x")}, variables), "[][0]");
    // A text popped from an empty stack leaves it one short: the next push is lost. (The library
    // writes that push outside its stack, so it is not asked.)
    EXPECT_EQ(expandTerminfo("%s%{5}%d%{6}%d%p1%d", {3}, variables), "063");
    // The smallest number divided by -1 wraps (the library traps).
    EXPECT_EQ(expandTerminfo("%p1%{1}%-%p2%/%d|%p1%{1}%-%p2%m%d", {-2147483647, -1}, variables),
              "-2147483648|0");
}

TEST(TerminfoExpansion, StaticVariablesAreSeenOnlyThroughTheirOwnSet) {
    TerminfoVariables first;
    TerminfoVariables second;
    expandTerminfo("%p1%PA", {7}, first);
    EXPECT_EQ(expandTerminfo("%gA%d", {}, first), "7");
    EXPECT_EQ(expandTerminfo("%gA%d", {}, second), "0");
    EXPECT_TRUE(usesStaticVariables("%p1%PA"));
    EXPECT_TRUE(usesStaticVariables("%:gZ"));
    EXPECT_FALSE(usesStaticVariables("%p1%Pa%ga%d"));
    EXPECT_FALSE(usesStaticVariables("%%PA"));
}

}  // namespace
}  // namespace kofferix
