#pragma once

namespace kofferix {

struct App;

// What the main menu chose.
enum class MenuChoice { addItems, changeFile, printList, exit };

// Clears the screen and draws the title line on row 1; leaves 7 on 0 and the cursor at row 2.
void titleBanner(App& app);

// Draws the about box shown at start-up.
void aboutBox(App& app);

// Draws the menu and waits for one of its four keys (the invalid-selection message for any other).
MenuChoice mainMenu(App& app);

}  // namespace kofferix
