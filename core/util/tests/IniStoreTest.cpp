/*
 * Checks how stored texts read back as integers and booleans, using the in-memory store.
 */
#include "util/IniStore.h"

#include <gtest/gtest.h>

using namespace mk;

TEST(IniStore, IntegersAndBooleansAsTheFileHoldsThem) {
    MemoryIniStore ini;
    struct Case {
        const char* text;
        int integer;  // ReadInteger with default -1
        bool flag;    // ReadBool with default true
    };
    // "08" must give 8: with the base detected from the prefix it would be octal and stop at the
    // 8. "x" and the empty text fall back to the defaults, -1 and true.
    const Case cases[] = {
        {"7", 7, true}, {"010", 10, true}, {"08", 8, true}, {"0", 0, false}, {"-20", -20, true},
        {"x", -1, true}, {"", -1, true}, {"2", 2, true},
    };
    for (const Case& c : cases) {
        ini.WriteString("S", "K", c.text);
        EXPECT_EQ(ini.ReadInteger("S", "K", -1), c.integer) << c.text;
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.flag) << c.text;
    }
    // An absent key gives the default too.
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 5), 5);
    ini.WriteBool("S", "B", true);
    EXPECT_EQ(ini.ReadString("S", "B", ""), "1");
    ini.WriteBool("S", "B", false);
    EXPECT_EQ(ini.ReadString("S", "B", ""), "0");
}
