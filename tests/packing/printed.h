// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The bytes a printed report is expected to hold, written out line by line.
namespace kofferix::testing {

inline constexpr std::string_view kCrLf = "\r\n";

// One printed line put together by columns: each text starts at its 1-based column, blanks before.
class PrintedLine {
public:
    PrintedLine& at(int column, std::string_view text) {
        m_bytes.resize(static_cast<std::size_t>(column - 1), ' ');
        m_bytes += text;
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The heading: the title at column 14, the trip line at `tripColumn`, the date at 35, three empty
// lines.
inline std::string printedHeading(std::string_view tripLine, int tripColumn, std::string_view date) {
    std::string out = PrintedLine().at(14, "<<<   KOFFERIX - The Trip Packing-List Program   >>>").bytes();
    out += kCrLf;
    out += PrintedLine().at(tripColumn, tripLine).bytes();
    out += kCrLf;
    out += PrintedLine().at(35, date).bytes();
    out += kCrLf;
    out += "\r\n\r\n\r\n";
    return out;
}

// A whole report: the heading, each row followed by CR LF, and the form feed with its line end.
inline std::string printedReport(std::string_view tripLine, int tripColumn,
                                 const std::vector<std::string>& rows, std::string_view date = "03-09-2024") {
    std::string out = printedHeading(tripLine, tripColumn, date);
    for (const auto& row : rows) {
        out += row;
        out += kCrLf;
    }
    out += "\f\r\n";
    return out;
}

// A row of the two columns: the left text from column 5, the right text from column 45.
inline std::string printedRow(std::string_view left, std::string_view right) {
    return PrintedLine().at(5, left).at(45, right).bytes();
}

}  // namespace kofferix::testing
