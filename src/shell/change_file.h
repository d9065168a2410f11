// SPDX-License-Identifier: MIT
#pragma once

namespace kofferix {

struct App;

// Shows the current packing-data file name and takes a new one; an empty entry keeps the old name.
void changeFileScreen(App& app);

}  // namespace kofferix
