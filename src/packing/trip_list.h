// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/app_state.h"
#include "data/data_file_source.h"
#include "data/file_reading.h"
#include "data/load_outcome.h"
#include "packing/develop.h"
#include "packing/packing_list.h"

namespace kofferix {

// The trip length that the entry `entry` gives, as the print screen takes it: the number it begins
// with, 0 when it begins with none, held in single precision. Raises 6 or 13 where textToNumber or
// the single precision refuses it.
float tripDaysOf(std::string_view entry);

// The stages of a development of the list for a trip, in their order.
enum class ListStage { loadingItems, loadingCategories, developing };

// Whoever asked for a development of the list is told of each stage and of each load as it ends, and
// may stop the development after a load.
class ListDevelopmentWatch {
public:
    // The development reaches `stage`, which reads the file `fileName`: the packing data, the
    // category file as it was found; empty for the development itself.
    virtual void reached(ListStage stage, const std::string& fileName) = 0;
    // The packing data was loaded as `outcome` says, `reading` holding what the load found about the
    // file; false stops the development.
    virtual bool itemsLoaded(LoadOutcome outcome, const FileReading& reading) = 0;
    // The category file was loaded, likewise.
    virtual bool categoriesLoaded(LoadOutcome outcome, const FileReading& reading) = 0;

protected:
    ~ListDevelopmentWatch() = default;
};

// How a development of the list for a trip ended.
enum class ListDevelopment {
    developed,        // the list stands in the packing list
    stopped,          // the watch stopped it after a load
    noFirstCategory,  // no first item, or its category is not in the category file
    failed,           // the development itself failed; the failure went to the step runner
};

// The print screen's way from the trip length to the list, which every other way to the list takes
// too: loads the packing data named by the session's dataFileName and its category file (the
// current folder's, else the one beside it) afresh from `source` into the session's tables, the
// category file in the region of its own missing file, then develops `list` from them (and `groups`, when
// given), each step on the session's step runner as a step of the print screen.
ListDevelopment developTripList(Session& session, DataFileSource& source, PackingList& list,
                                ListDevelopmentWatch& watch, std::vector<ListGroup>* groups = nullptr);

}  // namespace kofferix
