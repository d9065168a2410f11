// SPDX-License-Identifier: MIT
#include "packing/list_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packing/develop.h"

namespace kofferix {
namespace {

// A list that holds what each format must take care of: commas, double quotes and a line end in a
// name, code page 437 letters, control codes, the unknown category, an item with no quantity and one
// whose quantity cannot be computed.
ListDocument awkwardList(float tripDays) {
    // Tables count from 1, so record i goes to slot i + 1. The count is set by hand afterwards;
    // filling slots is not relied on to raise it.
    ItemTable items;
    const std::vector<ItemRecord> records{
        {"Tent, 2 man", "C", " 0"},    {"Mug \"big\"", "C", "1"},     {"Caf\x82", "C", " 1"},
        {"Line\r\nbreak", "C", " .5"}, {"\x01 tab\there", "C", " 1"}, {"Map", "Q", "1e30"},
    };
    for (std::size_t i = 0; i < records.size(); ++i)
        items[static_cast<int>(i) + 1] = records[i];
    items.setCount(static_cast<int>(records.size()));
    CategoryTable categories;
    // The code is lower case here and upper case in the items, yet the tests expect the five C
    // items under this title: a category is found whatever its letter case. Q has no entry, which
    // makes the unknown group.
    categories[1] = CategoryRecord{"c", "Clothes, caf\x82"};
    categories.setCount(1);
    PackingList list;
    std::vector<ListGroup> groups;
    // The groups, not the printed lines in `list`, are what the document is built from. The check
    // sits in the helper, so each test that calls it also fails if no list could be developed.
    EXPECT_TRUE(developList(items, categories, list, &groups).has_value());
    return listDocument(items, categories, groups, tripDays, ClockReading{2024, 3, 9, 8, 15, 42, 0});
}

TEST(ListFormats, TheDocumentHoldsTheReportsQuantities) {
    const ListDocument document = awkwardList(2.5F);
    ASSERT_EQ(document.groups.size(), 2U);
    EXPECT_EQ(document.groups[0].code, "C");
    EXPECT_EQ(document.groups[0].title, "Clothes, caf\x82");
    EXPECT_EQ(document.groups[1].title, std::nullopt);
    const std::vector<ListedItem>& clothes = document.groups[0].items;
    // The size is asserted first because the lines below index the vector directly. The first five
    // items share the code C and stand next to each other, so they form one group; Map starts the
    // second.
    ASSERT_EQ(clothes.size(), 5U);
    EXPECT_EQ(clothes[0].quantity, std::nullopt) << "a rate of 0 gives no quantity";
    EXPECT_EQ(clothes[2].quantity, 2) << "2.5 goes to the even neighbour";
    // .5 a day for 2.5 days is 1.25, which rounds to 1. Unlike the 2.5 above it is no tie, so the
    // two lines together tell rounding to even from cutting off or rounding up.
    EXPECT_EQ(clothes[3].quantity, 1);
    const ListedItem& map = document.groups[1].items.at(0);
    EXPECT_EQ(map.quantity, std::nullopt);
    // 1e30 times 2.5 is 2.5e30, which a float still holds but no ordinary integer does. The item
    // stays in its group with an empty quantity and the error code beside it, so one bad rate does
    // not lose the list.
    EXPECT_EQ(map.quantityError, 6) << "1e30 a day overflows, as the report's quantity step does";
}

TEST(ListFormats, CsvQuotesAsRfc4180Does) {
    // A field is quoted if it has a comma, a double quote or a line end, and inner quotes are
    // doubled; the tab and control code 1 pass bare. The comma in the title makes that column
    // quoted in five rows. Items without a quantity, Tent and Map, get qty 1 here, not an empty
    // field.
    EXPECT_EQ(listCsv(awkwardList(2.5F)),
              "Item Name,Category,desc,qty,weight,unit,url,price,worn,consumable\r\n"
              "\"Tent, 2 man\",\"Clothes, caf\u00E9\",,1,0,,,0,,\r\n"
              "\"Mug \"\"big\"\"\",\"Clothes, caf\u00E9\",,2,0,,,0,,\r\n"
              "Caf\u00E9,\"Clothes, caf\u00E9\",,2,0,,,0,,\r\n"
              "\"Line\r\nbreak\",\"Clothes, caf\u00E9\",,1,0,,,0,,\r\n"
              "\x01 tab\there,\"Clothes, caf\u00E9\",,2,0,,,0,,\r\n"
              "Map,UNKNOWN CATEGORY,,1,0,,,0,,\r\n");
}

TEST(ListFormats, JsonEscapesWhatAStringMayNotHold) {
    // The rate stays a string just as it was read, leading space included, while the quantity is a
    // number. A rate of 0 and an overflow both come out as null, and so does the title of an
    // unknown category, whose code is still given.
    EXPECT_EQ(listJson(awkwardList(2.5F)),
              "{\n"
              "  \"days\": 2.5,\n"
              "  \"date\": \"2024-03-09\",\n"
              "  \"categories\": [\n"
              "    {\n"
              "      \"code\": \"C\",\n"
              "      \"title\": \"Clothes, caf\u00E9\",\n"
              "      \"items\": [\n"
              "        {\"name\": \"Tent, 2 man\", \"rate\": \" 0\", \"quantity\": null},\n"
              "        {\"name\": \"Mug \\\"big\\\"\", \"rate\": \"1\", \"quantity\": 2},\n"
              "        {\"name\": \"Caf\u00E9\", \"rate\": \" 1\", \"quantity\": 2},\n"
              "        {\"name\": \"Line\\r\\nbreak\", \"rate\": \" .5\", \"quantity\": 1},\n"
              "        {\"name\": \"\\u0001 tab\\there\", \"rate\": \" 1\", \"quantity\": 2}\n"
              "      ]\n"
              "    },\n"
              "    {\n"
              "      \"code\": \"Q\",\n"
              "      \"title\": null,\n"
              "      \"items\": [\n"
              "        {\"name\": \"Map\", \"rate\": \"1e30\", \"quantity\": null}\n"
              "      ]\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

TEST(ListFormats, JsonDaysAreNumbersAsTheTripLineShowsThem) {
    struct Case {
        float days;
        const char* text;
    };
    // Each text must also be a valid JSON number: a fraction needs a digit before its point, so
    // 0.5 and not .5, and an exponent may be written E+07. 1/11 shows seven significant digits.
    const Case cases[] = {{7, "7"},   {0.5F, "0.5"},   {-0.5F, "-0.5"},
                          {-3, "-3"}, {1e7F, "1E+07"}, {1.0F / 11, "9.090909E-02"},
                          {0, "0"}};
    for (const Case& c : cases) {
        const std::string json = listJson(ListDocument{c.days, ClockReading{2024, 3, 9}, {}});
        EXPECT_EQ(json, std::string("{\n  \"days\": ") + c.text +
                            ",\n  \"date\": \"2024-03-09\",\n  \"categories\": []\n}\n")
            << c.days;
    }
}

TEST(ListFormats, MarkdownChecksEachItemUnderItsHeading) {
    // An item without a quantity ends after its name, with no multiplication sign. The line end
    // inside a name is passed through as it is, unlike in JSON, where it is escaped.
    EXPECT_EQ(listMarkdown(awkwardList(2.5F)),
              "# Packing list, 2.5 day trip, 2024-03-09\n"
              "\n## Clothes, caf\u00E9\n\n"
              "- [ ] Tent, 2 man\n"
              "- [ ] Mug \"big\" \u00D7 2\n"
              "- [ ] Caf\u00E9 \u00D7 2\n"
              "- [ ] Line\r\nbreak \u00D7 1\n"
              "- [ ] \x01 tab\there \u00D7 2\n"
              "\n## UNKNOWN CATEGORY\n\n"
              "- [ ] Map\n");
}

TEST(ListFormats, TheTextIsTheReportWithoutItsPageEject) {
    EXPECT_EQ(listText("    *** Caf\x82 ***\r\n    [ ]  Socks -  7\r\n\f\r\n"),
              "    *** Caf\u00E9 ***\n    [ ]  Socks -  7\n");
    // The form feed is dropped with its line end where it closes the text. Here it comes first, so
    // it stays, and the line ends still become single line feeds.
    EXPECT_EQ(listText("\f\r\nno eject at the end\r\n"), "\f\nno eject at the end\n");
}

TEST(ListFormats, FormatsByName) {
    EXPECT_EQ(listFormatNamed("text"), ListFormat::text);
    EXPECT_EQ(listFormatNamed("markdown"), ListFormat::markdown);
    EXPECT_EQ(listFormatNamed("csv"), ListFormat::csv);
    EXPECT_EQ(listFormatNamed("json"), ListFormat::json);
    EXPECT_EQ(listFormatNamed("pdf"), ListFormat::pdf);
    // Names match exactly: another letter case or a short form gives no format instead of a near
    // guess.
    EXPECT_EQ(listFormatNamed("CSV"), std::nullopt);
    EXPECT_EQ(listFormatNamed("md"), std::nullopt);
}

}  // namespace
}  // namespace kofferix
