// SPDX-License-Identifier: MIT
#include "packing/trip_list.h"

#include "console/textconv.h"
#include "data/categories.h"
#include "data/items.h"

namespace kofferix {

float tripDaysOf(std::string_view entry) {
    return toSingle(textToNumber(entry));
}

ListDevelopment developTripList(Session& session, DataFileSource& source, PackingList& list,
                                ListDevelopmentWatch& watch, std::vector<ListGroup>* groups) {
    StepRunner& steps = session.steps;
    // Both loads fill this one local, and the watch gets it by reference, so a watch that needs it
    // later must copy it.
    FileReading reading;

    watch.reached(ListStage::loadingItems, session.state.dataFileName);
    const LoadOutcome itemsLoad =
        loadItems(source, steps, Region::general, session.state.dataFileName, session.items, &reading);
    // A stop after either load returns before the list is cleared, so `list` and `groups` keep
    // their earlier contents although session tables may have been loaded anew.
    if (!watch.itemsLoaded(itemsLoad, reading)) return ListDevelopment::stopped;

    const std::string categoryFile = findCategoryFile(source, session.state.dataFileName);
    watch.reached(ListStage::loadingCategories, categoryFile);
    const LoadOutcome categoriesLoad =
        loadCategoriesFrom(source, steps, Region::categoryFile, categoryFile, session.categories, &reading);
    if (!watch.categoriesLoaded(categoriesLoad, reading)) return ListDevelopment::stopped;

    watch.reached(ListStage::developing, {});
    bool developed = false;
    list.setCount(0);
    if (groups != nullptr) groups->clear();
    // Two outcomes are kept apart: a nonzero code means the step failed, while a code of 0 with
    // `developed` still false means developList returned no value, which is reported as
    // noFirstCategory.
    const int failure = steps.step([&] {
        developed = developList(session.items, session.categories, list, groups, &steps).has_value();
    });
    if (failure != 0) return ListDevelopment::failed;
    return developed ? ListDevelopment::developed : ListDevelopment::noFirstCategory;
}

}  // namespace kofferix
