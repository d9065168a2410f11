// SPDX-License-Identifier: MIT
// The packing-data file in each encoding and kind of line end people's tools write: read, printed,
// and rewritten in the form it was found in, with the file it replaced kept as the backup.
#include <gtest/gtest.h>

#include <string>

#include "support/test_app.h"

namespace kofferix {
namespace {

// The keys that enter one item: its name, its code and its interval, each ended with Enter.
std::string item(const std::string& name, const std::string& code, const std::string& interval) {
    return name + "\r" + code + "\r" + interval + "\r";
}

TEST(DataFileForms, ReadPrintedAndRewrittenAsFound) {
    struct Case {
        const char* what;
        std::string old;        // the file as found
        std::string rewritten;  // after adding Hat, C, 1 day
    };
    const std::string bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"code page 437, CR LF", "\"Caf\x82\",\"C\",\" 1\"\r\n",
         "\"Caf\x82\",\"C\",\" 1\"\r\n\"Hat\",\"C\",\" 1\"\r\n"},
        {"code page 437, line feeds", "\"Caf\x82\",\"C\",\" 1\"\n",
         "\"Caf\x82\",\"C\",\" 1\"\n\"Hat\",\"C\",\" 1\"\n"},
        {"UTF-8, CR LF", "\"Caf\xC3\xA9\",\"C\",\" 1\"\r\n",
         "\"Caf\xC3\xA9\",\"C\",\" 1\"\r\n\"Hat\",\"C\",\" 1\"\r\n"},
        {"UTF-8, line feeds, unquoted", "Caf\xC3\xA9,C,1\n",
         "\"Caf\xC3\xA9\",\"C\",\"1\"\n\"Hat\",\"C\",\" 1\"\n"},
        {"UTF-8 with its mark, line feeds", bom + "\"Caf\xC3\xA9\",\"C\",\" 1\"\n",
         bom + "\"Caf\xC3\xA9\",\"C\",\" 1\"\n\"Hat\",\"C\",\" 1\"\n"},
        {"UTF-8 with its mark, CR LF", bom + "\"Caf\xC3\xA9\",\"C\",\" 1\"\r\n",
         bom + "\"Caf\xC3\xA9\",\"C\",\" 1\"\r\n\"Hat\",\"C\",\" 1\"\r\n"},
        {"a mark alone", bom, bom + "\"Hat\",\"C\",\" 1\"\r\n"},
        {"an empty file", "", "\"Hat\",\"C\",\" 1\"\r\n"},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        t.dir.write("KOFFERIX.DAT", c.old);
        t.dir.write("tripcats.dat", "C,Clothing\n");
        t.terminal.type("P1\r");
        t.terminal.type("A" + item("Hat", "C", "1") + "X\r");
        t.run();
        const std::string printed = t.dir.read("lpt1.prn");
        if (!c.old.empty() && c.old != bom) {
            EXPECT_NE(printed.find("Caf\x82"), std::string::npos) << c.what << ": printed " << printed;
            EXPECT_NE(printed.find("*** Clothing ***"), std::string::npos) << c.what;
        }
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), c.rewritten) << c.what;
        EXPECT_EQ(t.dir.read("KOFFERIX.BAK"), c.old) << c.what;
    }
}

TEST(DataFileForms, ANewFileIsCodePage437WithCrLfAndHasNoBackup) {
    testing::TestApp t;
    t.terminal.type("A" + item("Caf\x82", "C", "1") + "X\r");
    t.run();
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), "\"Caf\x82\",\"C\",\" 1\"\r\n");
    EXPECT_FALSE(t.dir.exists("KOFFERIX.BAK"));
}

TEST(DataFileForms, TheScreensShowTheCodePageCharacters) {
    testing::TestApp t;
    t.dir.write("KOFFERIX.DAT", "\"Caf\xC3\xA9\",\"\xC3\x84\",\" 1\"\n");
    t.dir.write("tripcats.dat", "\xC3\x84,\xC3\x84pfel und Birnen\n");
    t.terminal.type("AHat\r");
    t.run();
    EXPECT_EQ(t.trimmedRow(14), std::string(14, ' ') + "Ä - Äpfel und Birnen");
    EXPECT_EQ(t.trimmedRow(6), std::string(28, ' ') + "and contains   1 items");
}

}  // namespace
}  // namespace kofferix
