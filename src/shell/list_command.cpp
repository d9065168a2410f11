// SPDX-License-Identifier: MIT
#include "shell/list_command.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "console/failure.h"
#include "console/recording_steps.h"
#include "console/textconv.h"
#include "data/app_state.h"
#include "data/data_file_source.h"
#include "packing/list_document.h"
#include "packing/report.h"
#include "packing/trip_list.h"
#include "shell/command_console.h"
#include "shell/program.h"
#include "shell/report_ports.h"

namespace kofferix {

namespace {
constexpr const char* kHelpHint = "Try 'kofferix --help' for more.\n";

// The usage error of `message`, said on standard error; its exit status.
int usageError(CommandIo& io, const std::string& message) {
    io.err("kofferix: " + message + "\n" + kHelpHint);
    return 2;
}

// What the development was working with: the program-wide state and tables of one run.
struct Development {
    AppState state;
    ItemTable items;
    CategoryTable categories;
    PackingList list;
    std::vector<ListGroup> groups;
    RecordingSteps steps;
    std::string categoryFile = kCategoryFileName;  // as it was found
};

// What the loads found, said as the command goes: a file that could not be read stops the
// development with an error; a file read but not as it stands is listed all the same, with a
// warning, as the print screen lists it.
class CommandWatch final : public ListDevelopmentWatch {
public:
    CommandWatch(Development& development, CommandIo& io) : m_development(development), m_io(io) {}

    void reached(ListStage stage, const std::string& fileName) override {
        m_failuresBefore = m_development.steps.failures.size();
        if (stage == ListStage::loadingCategories) m_development.categoryFile = fileName;
    }
    bool itemsLoaded(LoadOutcome outcome, const FileReading& reading) override {
        return loaded(m_development.state.dataFileName, "items", ItemTable::kCapacity, outcome, reading);
    }
    bool categoriesLoaded(LoadOutcome outcome, const FileReading& reading) override {
        // A missing category file is said with where it was looked for.
        return loaded(m_development.categoryFile, "categories", CategoryTable::kCapacity, outcome, reading,
                      " (looked " + categoryFileSearch(m_development.state.dataFileName) + ")");
    }

private:
    bool loaded(const std::string& name, const char* records, int capacity, LoadOutcome outcome,
                const FileReading& reading, const std::string& whereLooked = {}) {
        const std::vector<int>& failures = m_development.steps.failures;
        const auto first = failures.begin() + static_cast<std::ptrdiff_t>(m_failuresBefore);
        if (!reading.opened || outcome == LoadOutcome::unreadable) {
            // The first failure says why; running past the end of a file that was not read is its echo.
            const auto cause =
                std::find_if(first, failures.end(), [](int code) { return code != error::kInputPastEnd; });
            const int code = cause != failures.end() ? *cause : error::kDeviceIoError;
            const std::string where = code == error::kFileNotFound ? whereLooked : std::string();
            m_io.err("kofferix: " + name + ": " + std::string(errorMessage(code)) + where + "\n");
            return false;
        }
        const std::string warning = "kofferix: " + name + ": warning: ";
        const std::string check = "; kofferix --check says where\n";
        if (outcome == LoadOutcome::cut) {
            const std::string most = std::to_string(capacity);
            m_io.err(warning + "more than " + most + " " + records + ": the first " + most + " are used\n");
        } else if (outcome == LoadOutcome::tooLong) {
            m_io.err(warning + "a value too long to read: the " + records + " before it are used" + check);
        } else if (!reading.readCleanly()) {
            m_io.err(warning + "not read cleanly: the " + records + " are used as they were read" + check);
        }
        return true;
    }

    Development& m_development;
    CommandIo& m_io;
    std::size_t m_failuresBefore = 0;
};

// The trip length DAYS gives, or nothing after the usage error naming it.
std::optional<float> tripDaysFromWord(const std::string& days, CommandIo& io) {
    try {
        return tripDaysOf(days);
    } catch (const Failure& failure) {
        usageError(io, "not a trip length: '" + days + "' (" + std::string(errorMessage(failure.code)) + ")");
        return std::nullopt;
    }
}

// Develops the list for the trip and data file that `development.state` holds, reading the files of
// `files` as the print screen reads them (in the encoding set for every file, when one is); `console` is the
// one its report is printed on. True when the list stands; otherwise it has said why on standard error.
bool develop(FileSystem& files, Console& console, Development& development, CommandIo& io) {
    Session session{console, development.steps, development.state, development.items, development.categories};
    CommandWatch watch(development, io);
    FileSystemSource source(files, development.state.fileEncoding);
    const ListDevelopment developed =
        developTripList(session, source, development.list, watch, &development.groups);
    switch (developed) {
        case ListDevelopment::developed:
            return true;
        case ListDevelopment::stopped:
            return false;
        case ListDevelopment::noFirstCategory:
            if (development.items.count() == 0) {
                io.err("kofferix: " + development.state.dataFileName + ": no items to list\n");
            } else {
                io.err("kofferix: Error in Category File: the first item's category '" +
                       utf8Text(development.items[1].categoryCode) + "' is not in " +
                       development.categoryFile + "\n");
            }
            return false;
        case ListDevelopment::failed:
            break;
    }
    const int code =
        development.steps.failures.empty() ? error::kDeviceIoError : development.steps.failures.back();
    io.err("kofferix: the list cannot be developed: " + std::string(errorMessage(code)) + "\n");
    return false;
}

// The items whose quantity the report cannot print, each named on standard error.
void warnOfQuantities(const ListDocument& document, CommandIo& io) {
    for (const ListedGroup& group : document.groups) {
        for (const ListedItem& item : group.items) {
            if (item.quantityError == 0) continue;
            io.err("kofferix: warning: no quantity for '" + utf8Text(item.name) + "' (rate '" +
                   utf8Text(item.rateText) + "'): " + std::string(errorMessage(item.quantityError)) + "\n");
        }
    }
}

// Prints the report of the developed list on the console's printer port and finishes the port. The
// first refusal of the port, or 0.
int printDeveloped(Console& console, Development& development, const WatchedPorts& ports) {
    printReport(console, development.steps, development.list, development.state);
    development.steps.step([&] { console.closeAllFiles(); });
    return ports.failure();
}

// What keeps a document from `path` (standard output when empty), in words.
std::string notWritten(const std::string& path, int code) {
    const std::string where = path.empty() ? std::string("standard output") : path;
    const std::string why =
        code == error::kDeviceUnavailable && !path.empty()
            ? std::string("not a file that can be replaced, or its folder takes no new file")
            : std::string(errorMessage(code));
    return "kofferix: " + where + ": not written: " + why + "\n";
}

// Writes `bytes` to standard output or to the file `path`, which they replace whole. The exit status.
int writeDocument(const std::string& bytes, const std::string& path, CommandOutputs& outputs, CommandIo& io) {
    Opened<OutputTarget> opened = path.empty() ? outputs.openStandardOutput() : outputs.openReplacing(path);
    int code = opened.error;
    if (opened.target) {
        code = opened.target->write(bytes).error;
        if (code == 0) code = opened.target->endInput();
        if (code == 0) code = opened.target->finish();
    }
    if (code == 0) return 0;
    io.err(notWritten(path, code));
    return 1;
}
}  // namespace

int listCommand(const std::vector<std::string>& arguments, ListCommandPlatform& platform) {
    CommandIo& io = platform.io;
    const std::variant<ListRequest, std::string> parsed = parseListArguments(arguments);
    if (const std::string* message = std::get_if<std::string>(&parsed)) return usageError(io, *message);
    const ListRequest& request = std::get<ListRequest>(parsed);
    const std::optional<float> days = tripDaysFromWord(request.days, io);
    if (!days) return 2;
    if (request.format == ListFormat::pdf && request.outputFile.empty() &&
        platform.outputs.standardOutputIsTerminal())
        return usageError(io, "a PDF is not written to a terminal: name a file with -o FILE");

    // The report's formats go through the report to a port: the text's keeps the bytes, the PDF's
    // makes the document as a PDF printer port does.
    KeepingPorts kept;
    PdfPorts pdf(platform.outputs, request.outputFile);
    WatchedPorts ports(request.format == ListFormat::pdf ? static_cast<PrinterPorts&>(pdf) : kept);
    CommandConsole command(platform.files, platform.clock, ports);
    const auto development = std::make_unique<Development>();
    development->state.tripDays = *days;
    development->state.fileEncoding = platform.fileEncoding;
    development->state.dataFileName = request.dataFile.empty() ? kDefaultDataFileName : request.dataFile;
    if (!develop(platform.files, command.console, *development, io)) return 1;

    const ListDocument document = listDocument(development->items, development->categories,
                                               development->groups, *days, command.console.now());
    warnOfQuantities(document, io);
    switch (request.format) {
        case ListFormat::text:
            printDeveloped(command.console, *development, ports);
            return writeDocument(listText(kept.bytes), request.outputFile, platform.outputs, io);
        case ListFormat::markdown:
            return writeDocument(listMarkdown(document), request.outputFile, platform.outputs, io);
        case ListFormat::csv:
            return writeDocument(listCsv(document), request.outputFile, platform.outputs, io);
        case ListFormat::json:
            return writeDocument(listJson(document), request.outputFile, platform.outputs, io);
        case ListFormat::pdf:
            break;
    }
    const int refused = printDeveloped(command.console, *development, ports);
    if (refused == 0) return 0;
    io.err(notWritten(request.outputFile, refused));
    return 1;
}

int printCommand(const std::vector<std::string>& arguments, ListCommandPlatform& platform) {
    CommandIo& io = platform.io;
    if (arguments.empty()) return usageError(io, "--print needs the length of the trip in days");
    const std::optional<float> days = tripDaysFromWord(arguments[0], io);
    if (!days) return 2;

    // The words after DAYS are the command tail, taken as the full-screen program takes its own.
    WatchedPorts ports(platform.printers);
    CommandConsole command(platform.files, platform.clock, ports,
                           std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    const auto development = std::make_unique<Development>();
    try {
        development->state.commandTail = command.console.readCommandTail();
    } catch (const Failure&) {
        return usageError(io, "the command tail after DAYS is too long");
    }
    development->state.dataFileName = dataFileNameFromTail(development->state.commandTail);
    development->state.tripDays = *days;
    development->state.fileEncoding = platform.fileEncoding;
    if (!develop(platform.files, command.console, *development, io)) return 1;

    warnOfQuantities(listDocument(development->items, development->categories, development->groups, *days,
                                  command.console.now()),
                     io);
    const int refused = printDeveloped(command.console, *development, ports);
    if (refused == 0) return 0;
    const std::string port = rightPart(development->state.commandTail, 1) == "2" ? "lpt2:" : "lpt1:";
    // The port's words for the first refusal, where it gave them.
    const std::optional<UnprintedReport>& trouble = command.console.printerTrouble();
    io.err("kofferix: the packing list was not printed on " + port + " " +
           (trouble ? trouble->reason : std::string(errorMessage(refused))) + "\n");
    return 1;
}

}  // namespace kofferix
