// SPDX-License-Identifier: MIT
#include "entry/add_items.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/code_page.h"
#include "console/line_editor.h"
#include "console/screen_steps.h"
#include "console/textconv.h"
#include "data/console_source.h"
#include "entry/sort_save.h"

namespace kofferix {

namespace {
constexpr Region kRegion = Region::addItems;
constexpr int kNameFieldWidth = 25;
constexpr int kLightShade = 176;
constexpr int kFirstListRow = 14;
constexpr int kLastListRow = 23;
constexpr std::size_t kBlankRowWidth = 79;  // columns 1 to 79: a blank row never reaches the wrap

// Why an entry cannot be stored as typed, as the notice that says so; empty when it can. A double
// quote ends a quoted field and a Ctrl-Z ends the data when the file is read back; a character the
// file's single-byte set lacks could not be written in it.
std::string refusalOf(Session& session, std::string_view entry) {
    if (entry.find('"') != std::string_view::npos || entry.find('\x1A') != std::string_view::npos)
        return " Double quotes and Ctrl-Z cannot be stored ";
    const TextEncoding encoding = savedFormat(session.state).encoding;
    if (const std::optional<char32_t> lacking = characterNotHeld(entry, encoding)) {
        const std::optional<std::uint8_t> code = codeOfGlyph(*lacking);
        return " " + std::string(1, static_cast<char>(code.value_or('?'))) + " cannot be stored in a " +
               encodingName(encoding) + " file ";
    }
    return {};
}

// Takes the packing-data file for this screen: locked against the add-items screens of other
// programs until the save ends. False when another program holds it.
bool holdDataFile(Session& session) {
    DataFileHold& hold = session.state.dataFileHold;
    hold = DataFileHold{};
    LockAttempt attempt = session.console.lockForUpdate(session.state.dataFileName);
    if (attempt.state == LockState::inUse) {
        showNotice(session.console, session.steps,
                   " " + session.state.dataFileName + " is in use by another KOFFERIX ");
        return false;
    }
    hold.lock = std::move(attempt.lock);
    return true;
}

// Loads the items and the categories and makes the count of list places even. False when the
// packing data could not be read whole and as it stands: then nothing may be entered and saved
// over it.
bool loadingPhase(Session& session) {
    Console& console = session.console;
    StepRunner& trap = session.steps;
    const std::string& fileName = session.state.dataFileName;

    titleBanner(console, trap);
    trap.step(Region::general, [&] {
        console.locate(10, 29);
        console.printLine(" Loading Packing Data ");
    });
    if (!holdDataFile(session)) return false;
    FileReading& reading = session.state.dataFileHold.reading;
    ConsoleSource source(console, session.state.fileEncoding);
    const LoadOutcome itemsLoad = loadItems(source, trap, kRegion, fileName, session.items, &reading);
    std::string refusal;
    if (itemsLoad == LoadOutcome::cut) {
        refusal = " The packing data holds more than 200 items ";
    } else if (itemsLoad == LoadOutcome::unreadable) {
        refusal = " Data file " + fileName + " cannot be opened ";
    } else if (itemsLoad == LoadOutcome::tooLong) {
        refusal = " " + fileName + " holds a value too long to read ";
    } else if (!reading.readCleanly()) {
        refusal = notReadCleanlyNotice(fileName);
    }
    if (!refusal.empty()) {
        session.state.dataFileHold = DataFileHold{};
        showNotice(console, trap, refusal);
        return false;
    }
    loadCategories(source, trap, kRegion, fileName, session.categories);
    trap.step(kRegion, [&] {
        CategoryTable& categories = session.categories;
        if (categories.count() % 2 != 0) categories.setCount(categories.count() + 1);
    });
    return true;
}

// The fixed part of the entry form.
void drawForm(Session& session) {
    Console& console = session.console;
    StepRunner& trap = session.steps;
    const std::string& fileName = session.state.dataFileName;

    trap.step(kRegion, [&] { showText(console, 2, 28, 15, 1, " Add Data to Master File "); });
    trap.step(kRegion, [&] {
        const double centre = 40.0 - static_cast<double>(textLength(fileName) + 28) / 2.0;
        console.locate(5, roundToInteger(centre));
    });
    trap.step(kRegion, [&] {
        console.setColor(14, 0);
        console.printText("The current data file is: ");
    });
    trap.step(kRegion, [&] {
        console.setColor(14, 1);
        console.printLine(joinTexts({" ", fileName, " "}));
    });
    trap.step(kRegion, [&] {
        console.locate(6, 29);
        console.setColor(15, 0);
        console.printText("and contains ");
    });
    trap.step(kRegion, [&] {
        console.setColor(9, 0);
        console.printUsing("###", session.items.count());
    });
    trap.step(kRegion, [&] {
        console.setColor(15, 0);
        console.printLine(" items");
    });
    trap.step(kRegion, [&] {
        console.locate(10, 15);
        console.setColor(15, 0);
        console.printText("Enter Item Name: " + repeatChar(kNameFieldWidth, kLightShade));
    });
    trap.step(kRegion, [&] { showText(console, 23, 30, 15, 4, " Enter X to Quit "); });
}

// One entry of the category list: the code, " - " and the title, from `column` of `row`.
void printCategory(Console& console, const CategoryRecord& category, int row, int column) {
    console.locate(row, column);
    console.printText(category.code);
    console.printText(" - ");
    console.printLine(category.title);
}

// The codes to choose from, in two columns from row 14. The left column takes the first
// half, one row more when the count is odd, so that every category stands in the list once.
void showCategoryList(Session& session) {
    Console& console = session.console;
    StepRunner& trap = session.steps;
    const CategoryTable& categories = session.categories;
    const int listed = categories.count();
    const int leftRows = (listed + 1) / 2;

    trap.step(kRegion, [&] { console.setColor(14, 0); });
    for (int k = 1; k <= leftRows; ++k) {
        trap.step(kRegion, [&] { printCategory(console, categories[k], kFirstListRow - 1 + k, 15); });
        trap.step(kRegion, [&] {
            const int r = leftRows + k;
            if (r > listed || categories[r].code.empty()) return;
            printCategory(console, categories[r], kFirstListRow - 1 + k, 45);
        });
    }
}

// The category-code prompt and entry: the code as typed, upper-cased.
std::string readCode(Session& session) {
    Console& console = session.console;
    std::string code;
    session.steps.step(kRegion, [&] {
        console.setColor(15, 0);
        console.locate(12, 15);
        console.printText("Enter Category Code: ");
    });
    session.steps.step(kRegion, [&] { code = upperCase(readLine(console)); });
    return code;
}

// Blanks rows `first` to 23 in the current colours.
void blankRows(Session& session, int first) {
    for (int row = first; row <= kLastListRow; ++row) {
        session.steps.step(kRegion, [&] {
            session.console.locate(row, 1);
            session.console.printLine(std::string(kBlankRowWidth, ' '));
        });
    }
}

// The number of items needed per day, as text. An interval, or a reciprocal, beyond the
// single-precision range is logged by the trap and leaves " 0".
std::string rateTextOf(StepRunner& steps, const std::string& interval) {
    std::string rate = numberToText(0.0F);
    steps.step(kRegion, [&] {
        const float days = toSingle(textToNumber(interval));
        if (days != 0.0F) rate = numberToText(toSingle(1.0 / static_cast<double>(days)));
    });
    return rate;
}

// One pass of the entry cycle, from the fresh form to the stored item. False when the entry ends.
bool entryPass(Session& session) {
    Console& console = session.console;
    StepRunner& trap = session.steps;
    ItemTable& items = session.items;

    titleBanner(console, trap);
    drawForm(session);
    if (items.count() >= ItemTable::kCapacity) {
        showNotice(console, trap, " The packing data is full: 200 items ");
        return false;
    }

    std::string name;
    trap.step(kRegion, [&] {
        console.setColor(15, 0);
        console.locate(10, 32);
        name = readLine(console);
    });
    trap.step(kRegion, [&] {
        console.locate(23, 1);
        console.printLine(std::string(kBlankRowWidth, ' '));
    });
    if (const std::string refusal = refusalOf(session, name); !refusal.empty()) {
        showNotice(console, trap, refusal);
        return true;  // the same field again, on a fresh form
    }
    if (upperCase(name) == "X") return false;

    std::string code;
    for (;;) {
        showCategoryList(session);
        code = readCode(session);
        const std::string refusal = refusalOf(session, code);
        if (refusal.empty()) break;
        blankRows(session, 12);
        showNotice(console, trap, refusal);
    }
    trap.step(kRegion, [&] {
        console.locate(12, 36);
        console.printLine(code);
    });
    blankRows(session, kFirstListRow);

    const double placeholder = static_cast<double>(textLength(name)) + 30.0;
    trap.step(kRegion, [&] {
        console.locate(14, 15);
        console.setColor(15, 0);
        console.printText("Fresh ");
    });
    trap.step(kRegion, [&] {
        console.setColor(11, 0);
        console.printText(name);
    });
    trap.step(kRegion, [&] {
        console.setColor(15, 0);
        console.printLine(" will be needed every  _ days");
    });
    trap.step(kRegion, [&] { console.locate(14, roundToInteger(placeholder + 13.0)); });
    std::string interval;
    trap.step(kRegion, [&] {
        console.setColor(15, 0);
        interval = readLine(console);
    });
    const std::string rate = rateTextOf(trap, interval);

    trap.step(kRegion, [&] { items.setCount(items.count() + 1); });
    trap.step(kRegion, [&] {
        console.locate(6, 42);
        console.setColor(9, 0);
        console.printUsing("###", session.items.count());
    });
    trap.step(kRegion, [&] { console.setColor(15, 0); });
    trap.step(kRegion, [&] { items[items.count()] = ItemRecord{name, code, rate}; });
    trap.step(kRegion, [&] { console.setColor(7, 0); });
    return true;
}
}  // namespace

std::string notReadCleanlyNotice(const std::string& fileName) {
    constexpr std::string_view kSaid = " was not read cleanly: see kofferix --check";
    constexpr std::size_t kShortestShown = 12;             // of the name that begins the notice
    constexpr std::size_t kFixedWidth = kSaid.size() + 2;  // with the blank at either end
    std::string command = fileName == kDefaultDataFileName ? "" : " " + fileName;
    if (kFixedWidth + command.size() + kShortestShown > kRowColumns) command.clear();
    const std::size_t room = kRowColumns - kFixedWidth - command.size();
    return " " + fitFromEnd(fileName, room) + std::string(kSaid) + command + " ";
}

void addItemsScreen(Session& session, AddItemsStart start) {
    if (start == AddItemsStart::loading && !loadingPhase(session)) return;
    while (entryPass(session)) {
    }
    sortAndSave(session);
}

}  // namespace kofferix
