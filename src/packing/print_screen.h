#pragma once

namespace kofferix {

struct App;

// Asks for the trip length, loads both files, develops the packing list and prints the report.
void printListScreen(App& app);

}  // namespace kofferix
