// SPDX-License-Identifier: MIT
// The packing-data file in each encoding and kind of line end people's tools write: read, printed,
// and rewritten in the form it was found in, with the file it replaced kept as the backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/recording_steps.h"
#include "data/categories.h"
#include "data/data_file_source.h"
#include "data/field_reader.h"
#include "data/items.h"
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
        {"Latin-1, line feeds", "\"Caf\xE9\",\"C\",\" 1\"\n",
         "\"Caf\xE9\",\"C\",\" 1\"\n\"Hat\",\"C\",\" 1\"\n"},
        // The curly quotes code page 437 lacks show as "?" and are written back as they were.
        {"Windows-1252 with curly quotes, line feeds",
         "\"\x93"
         "Caf\xE9\x94 au lait\",\"C\",\" 1\"\n",
         "\"\x93"
         "Caf\xE9\x94 au lait\",\"C\",\" 1\"\n\"Hat\",\"C\",\" 1\"\n"},
        {"UTF-8 with a euro sign, line feeds", "\"Caf\xC3\xA9 \xE2\x82\xAC\",\"C\",\" 1\"\n",
         "\"Caf\xC3\xA9 \xE2\x82\xAC\",\"C\",\" 1\"\n\"Hat\",\"C\",\" 1\"\n"},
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

// A file gaining a character beyond ASCII: written as the kind of desk it came from would have it.
TEST(DataFileForms, GainingAnAccentedLetter) {
    struct Case {
        const char* what;
        std::string old;        // the file as found
        std::string printed;    // the old item as the printer gets it, in code page 437
        std::string rewritten;  // after adding Caf\x82 (Café), C, 1 day
    };
    const std::string hat = "\"Hat\",\"C\",\" 1\"";
    const Case cases[] = {
        {"ASCII with line feeds: UTF-8", hat + "\n", "Hat", "\"Caf\xC3\xA9\",\"C\",\" 1\"\n" + hat + "\n"},
        {"ASCII without a line end: UTF-8 with CR LF", hat, "Hat",
         "\"Caf\xC3\xA9\",\"C\",\" 1\"\r\n" + hat + "\r\n"},
        {"ASCII with CR LF, the program's own kind: code page 437", hat + "\r\n", "Hat",
         "\"Caf\x82\",\"C\",\" 1\"\r\n" + hat + "\r\n"},
        {"Latin-1 with line feeds: Latin-1", "\"Tr\xE8s chaud\",\"C\",\" 1\"\n", "Tr\x8As chaud",
         "\"Caf\xE9\",\"C\",\" 1\"\n\"Tr\xE8s chaud\",\"C\",\" 1\"\n"},
        // Code page 437's sharp s is Windows-1252's a with acute: both letters, so the file's own
        // reading stands.
        {"a letter in both sets: code page 437",
         "\"Stra\xE1"
         "e\",\"C\",\" 1\"\n",
         "Stra\xE1"
         "e",
         "\"Caf\x82\",\"C\",\" 1\"\n\"Stra\xE1"
         "e\",\"C\",\" 1\"\n"},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        t.dir.write("KOFFERIX.DAT", c.old);
        t.dir.write("tripcats.dat", "C,Clothing\n");
        t.terminal.type("P1\r");
        t.terminal.type("A" + item("Caf\x82", "C", "1") + "X\r");
        t.run();
        EXPECT_NE(t.dir.read("lpt1.prn").find(c.printed), std::string::npos) << c.what;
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

// A data file the suite ships: the fuzz corpus of the loaders (whose first byte only chooses how the
// input arrives) and the sample data.
struct ShippedFile {
    std::string name;
    std::string bytes;
    bool categories;
};

std::vector<ShippedFile> shippedFiles() {
    namespace fs = std::filesystem;
    const fs::path source = KOFFERIX_SOURCE_DIR;
    std::vector<ShippedFile> files;
    const auto add = [&](const fs::path& path, bool corpus, bool categories) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string content = bytes.str();
        if (corpus && !content.empty()) content.erase(0, 1);
        files.push_back({path.lexically_relative(source).string(), content, categories});
    };
    for (const char* folder : {"item_loader", "category_loader", "field_reader"})
        for (const auto& entry : fs::directory_iterator(source / "fuzz" / "corpus" / folder))
            add(entry.path(), true, std::string_view(folder) == "category_loader");
    add(source / "demo" / "KOFFERIX.DAT", false, false);
    add(source / "demo" / "tripcats.dat", false, true);
    return files;
}

// The table a file loads into, and how it was found.
struct Loaded {
    ItemTable items;
    CategoryTable categories;
    FileReading reading;
};

Loaded loaded(const std::string& bytes, bool categories) {
    BytesSource source("data.dat", bytes);
    RecordingSteps steps;
    Loaded result;
    if (categories) {
        loadCategoriesFrom(source, steps, Region::general, "data.dat", result.categories, &result.reading);
    } else {
        loadItems(source, steps, Region::general, "data.dat", result.items, &result.reading);
    }
    return result;
}

std::string written(const Loaded& load, const TextFormat& format, bool categories) {
    return categories ? categoryFileBytes(load.categories, format) : itemFileBytes(load.items, format);
}

// Files with carriage returns are read as they always were: a byte-order mark or UTF-8 throughout
// makes them UTF-8, anything else is code page 437 byte for byte, however its bytes look. And what
// the program writes as its own kind, code page 437 with CR LF, reads and is written again byte for
// byte.
TEST(DataFileForms, TheProgramsOwnFilesReadAndWriteByteForByte) {
    const std::vector<ShippedFile> files = shippedFiles();
    ASSERT_GE(files.size(), 20U);
    for (const ShippedFile& file : files) {
        const std::string& bytes = file.bytes;
        if (bytes.find('\r') != std::string::npos) {
            const TextFormat format = detectTextFormat(bytes);
            const Utf8Scan scan = scanUtf8(bytes);
            const TextEncoding expected = bytes.starts_with("\xEF\xBB\xBF") ? TextEncoding::utf8WithMark
                                          : scan.valid && scan.multiByte    ? TextEncoding::utf8
                                                                            : TextEncoding::codePage437;
            EXPECT_EQ(format.encoding, expected) << file.name;
            if (format.encoding == TextEncoding::codePage437) {
                EXPECT_EQ(decodeText(bytes, format).bytes, bytes) << file.name;
            }
        }
        const Loaded first = loaded(bytes, file.categories);
        const std::string own = written(first, TextFormat{}, file.categories);
        const Loaded again = loaded(own, file.categories);
        EXPECT_EQ(written(again, again.reading.found.format, file.categories), own) << file.name;
        if (again.reading.found.format.encoding == TextEncoding::codePage437) {
            EXPECT_EQ(decodeText(own, again.reading.found.format).bytes, own) << file.name;
        }
    }
}

}  // namespace
}  // namespace kofferix
