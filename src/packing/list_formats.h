// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "packing/list_document.h"

// The list for a trip in the forms other programs read, each written from the same development as
// the printed report. All are UTF-8.
namespace kofferix {

// The forms the list is written in.
enum class ListFormat { text, markdown, csv, json, pdf };

// The format of the name `name` ("text", "markdown", "csv", "json", "pdf"), if it is one.
std::optional<ListFormat> listFormatNamed(std::string_view name);

// The printed report of `reportBytes` (code page 437, CR LF, ending with the form feed that ejects
// the page) as a text: UTF-8 with line feeds, without that form feed and its line end.
std::string listText(std::string_view reportBytes);

// A title line with the trip's length and date, a "##" heading per group, and a check box line per
// item with its quantity behind a multiplication sign.
std::string listMarkdown(const ListDocument& document);

// RFC 4180 records with CR LF line ends: a header of the columns a web gear-list tool imports and
// exports, then one record per item with its category's title and its quantity (1 where none
// applies); the columns the list has nothing for are empty, or 0 where they hold a number.
std::string listCsv(const ListDocument& document);

// A JSON object: the days, the date, and the categories in the order of the list, each with its
// code, title (null for the unknown category) and items with name, rate as the file holds it and
// quantity (null where none applies).
std::string listJson(const ListDocument& document);

}  // namespace kofferix
