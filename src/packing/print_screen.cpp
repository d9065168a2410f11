// SPDX-License-Identifier: MIT
#include "packing/print_screen.h"

#include <chrono>
#include <optional>
#include <string>

#include "console/line_editor.h"
#include "console/screen_steps.h"
#include "console/textconv.h"
#include "data/console_source.h"
#include "packing/report.h"
#include "packing/trip_list.h"

namespace kofferix {

namespace {
// How long the notice of a report that was not printed stands when no key is pressed.
constexpr std::chrono::milliseconds kUnprintedNoticeLimit{10000};

// Says on row 23 why the report did not reach its printer, until a key is pressed, so that it can
// be read; the log has the error codes.
void tellWhyNotPrinted(Console& console, StepRunner& trap, const UnprintedReport& trouble) {
    showStandingNotice(console, trap, " Not printed: " + trouble.reason + " ", kUnprintedNoticeLimit);
}

// The screen's messages while the list is developed, and its notices about the packing data.
class ScreenWatch final : public ListDevelopmentWatch {
public:
    explicit ScreenWatch(Session& session) : m_session(session) {}

    void reached(ListStage stage, const std::string& fileName) override {
        Console& console = m_session.console;
        switch (stage) {
            case ListStage::loadingItems:
                m_session.steps.step([&] { showText(console, 10, 29, 0, 6, " Loading Packing Data "); });
                break;
            case ListStage::loadingCategories:
                m_session.steps.step([&] { showCategoryLoading(fileName); });
                break;
            case ListStage::developing:
                m_session.steps.step([&] { showText(console, 14, 28, 0, 6, " Developing Packing List "); });
                break;
        }
    }

    bool itemsLoaded(LoadOutcome outcome, const FileReading&) override {
        Console& console = m_session.console;
        const std::string& fileName = m_session.state.dataFileName;
        if (outcome == LoadOutcome::unreadable) {
            // Nothing was loaded: name the file rather than report its items' categories as missing.
            showNotice(console, m_session.steps, " Data file " + fileName + " cannot be opened ");
            return false;
        }
        if (outcome == LoadOutcome::cut)
            showNotice(console, m_session.steps, " Only the first 200 items were loaded ");
        if (outcome == LoadOutcome::tooLong)
            showNotice(console, m_session.steps, " " + fileName + " holds a value too long to read ");
        return true;
    }

    bool categoriesLoaded(LoadOutcome, const FileReading&) override { return true; }

private:
    // The category file is named where another place was looked at as well.
    void showCategoryLoading(const std::string& fileName) {
        Console& console = m_session.console;
        if (categoryFilePlaces(m_session.state.dataFileName).size() == 1) {
            showText(console, 12, 29, 0, 6, " Loading Category List ");
            return;
        }
        const std::string prefix = " Loading Category List from ";
        const std::string text = prefix + fitFromEnd(fileName, kRowColumns - prefix.size() - 1) + " ";
        const int column = roundToInteger(40.0 - static_cast<double>(text.size()) / 2.0);
        showText(console, 12, column < 1 ? 1 : column, 0, 6, text);
    }

    Session& m_session;
};
}  // namespace

void printListScreen(Session& session, PackingList& list) {
    Console& console = session.console;
    StepRunner& trap = session.steps;
    AppState& state = session.state;

    titleBanner(console, trap);
    trap.step([&] { showText(console, 2, 30, 15, 1, " Print Packing List "); });
    trap.step([&] { showText(console, 10, 20, 0, 6, " Enter the length of the trip in Days: "); });
    std::string entry;
    trap.step([&] {
        console.locate(10, 61);
        console.setColor(7, 0);
        entry = readLine(console);
    });
    trap.step([&] {
        // An entry whose number cannot be held (too large, or a type mark it does not meet) leaves
        // a trip of 0 days rather than the length of an earlier visit.
        state.tripDays = 0;
        state.tripDays = tripDaysOf(entry);
    });
    trap.step([&] {
        console.locate(10, 1);
        console.setColor(7, 0);
        console.printLine(repeatChar(79, 32));
    });

    ScreenWatch watch(session);
    ConsoleSource source(console, state.fileEncoding);
    const ListDevelopment developed = developTripList(session, source, list, watch);
    if (developed == ListDevelopment::stopped) return;
    if (developed != ListDevelopment::developed) {
        trap.step([&] { showText(console, 23, 28, 15, 4, " Error in Category File "); });
        trap.step([&] { console.pauseSeconds(1.5F); });
        return;
    }
    if (const std::optional<UnprintedReport> trouble = printReport(console, trap, list, state))
        tellWhyNotPrinted(console, trap, *trouble);
}

}  // namespace kofferix
