// SPDX-License-Identifier: MIT
#pragma once

namespace kofferix {

struct App;

// What the main menu chose.
enum class MenuChoice { addItems, changeFile, printList, exit };

// Draws the about box shown at start-up.
void aboutBox(App& app);

// Draws the menu and waits for one of its four keys (the invalid-selection message for any other).
MenuChoice mainMenu(App& app);

}  // namespace kofferix
