// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace kofferix {

// Which steps a failure comes from. Region 1 holds the add-items screen's steps from its loads to
// its save, where a missing file begins a new packing-data file, and the steps of the title banner,
// the about box and the change-data-file screen, which meet no missing file. Every other step is
// in region 0, where a missing file is reported and leads to the change-data-file screen; region 2
// is the print screen's load of the category file, whose missing file is reported as such, with the
// places it was looked for, and leads there too.
enum class Region {
    general = 0,
    addItems = 1,
    frames = addItems,  // the title banner, the about box and the change-data-file screen
    categoryFile = 2,
};

// A call of a step's body without owning it: cheap to pass, valid while the call that takes it runs.
class StepBody {
public:
    template <class Body, class = std::enable_if_t<!std::is_same_v<std::decay_t<Body>, StepBody>>>
    StepBody(Body&& body)  // NOLINT(google-explicit-constructor): a lambda is passed as it stands
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(body)))),
          m_call([](void* object) { (*static_cast<std::remove_reference_t<Body>*>(object))(); }) {}

    // Runs the body.
    void operator()() const { m_call(m_object); }

private:
    void* m_object;
    void (*m_call)(void*);
};

// Runs the numbered steps of the screens: the one place every failure goes (the error trap).
class StepRunner {
public:
    // Runs one step of `region`. Returns 0 when it succeeded, or the error code it failed with once
    // the failure has been handled; a failure may also abandon the screen instead of returning.
    virtual int step(Region region, StepBody body) = 0;

    // Runs one step of region 0.
    int step(StepBody body) { return step(Region::general, body); }

protected:
    ~StepRunner() = default;
};

}  // namespace kofferix
