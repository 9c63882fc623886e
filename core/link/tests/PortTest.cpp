// Free ports, the port in use, its line settings, the settings file and the manual choice.
#include "tests/support/Rig.h"
#include "util/IniStore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mk;
using namespace mk::test;

namespace {

// The link has already scanned once when the rig is ready, so the count is 2 before the explicit
// ScanPorts. FreePorts keeps port n at index n - 1, so port 3 is found at FreePorts[2].
TEST(Ports, ScanFindsTheFreePorts) {
    Rig rig({3, 5});
    EXPECT_EQ(rig.link->FreePortCount, 2);
    EXPECT_EQ(rig.link->ScanPorts(), 2);
    EXPECT_EQ(rig.link->FirstFreePort(), 3);
    EXPECT_EQ(rig.link->PortNumber, 3);
    for (int n = 1; n <= 32; ++n) EXPECT_EQ(rig.link->FreePorts[n - 1], n == 3 || n == 5) << n;
    // At least two refreshes for two scans: the name table is read anew and not kept from the
    // first scan.
    EXPECT_GE(rig.names.refreshes, 2);
}

// A port is free only if it has a name in the table and can also be opened. Port 4 keeps its name
// but no longer opens, port 2 would open but has lost its name, so both drop out.
TEST(Ports, PortInUseOrMissingIsNotFree) {
    Rig rig({2, 4});
    // Port 4 is taken by another program now; port 2 vanished from the table.
    rig.port.openable.erase(FakePath(4));
    rig.names.paths.erase(2);
    EXPECT_EQ(rig.link->ScanPorts(), 0);
    // 0 means no free port.
    EXPECT_EQ(rig.link->FirstFreePort(), 0);
}

// Windows hands out COM numbers far above 32 on a PC that has seen many adapters: they are
// scanned, chosen and opened like the low ones, up to the last number there is.
TEST(Ports, HighPortNumbersAreFoundAndOpened) {
    Rig rig({40, kMaxPortNumber}, kMaxPortNumber + 4);
    EXPECT_EQ(rig.link->FreePortCount, 2);
    EXPECT_EQ(rig.link->PortNumber, 40);
    EXPECT_TRUE(rig.link->FreePorts[40 - 1]);
    // The last path tried belongs to the highest number, so the scan ends there and does not stop
    // at the first free port.
    EXPECT_EQ(rig.port.probed.back(), FakePath(kMaxPortNumber));
    rig.link->SelectPort(kMaxPortNumber);
    EXPECT_EQ(rig.link->PortNumber, kMaxPortNumber);
    ASSERT_TRUE(rig.link->IsPortOpen());
    EXPECT_EQ(rig.port.openPath, FakePath(kMaxPortNumber));
    const std::vector<PortChoice> items = rig.link->FreePortChoices();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].number, 40);
    EXPECT_EQ(items[0].text, "COM40 (" + FakePath(40) + ")");
    // Beyond the last number there is no port: never probed, never opened.
    rig.port.openable.insert(FakePath(kMaxPortNumber + 1));
    // A number past the end is handled like any port that is not free: the port open until now is
    // closed and PortNumber falls back to the first free one, 40.
    rig.link->SelectPort(kMaxPortNumber + 1);
    EXPECT_EQ(rig.link->PortNumber, 40);
    EXPECT_FALSE(rig.link->IsPortOpen());
    // The path was made openable above, so only the missing probe shows that the limit holds.
    EXPECT_EQ(std::count(rig.port.probed.begin(), rig.port.probed.end(), FakePath(kMaxPortNumber + 1)), 0);
}

// Every free port counts, however many the machine has.
TEST(Ports, AllPortsFreeAreCounted) {
    std::set<int> all;
    for (int n = 1; n <= kMaxPortNumber; ++n) all.insert(n);
    Rig rig(all, kMaxPortNumber);
    EXPECT_EQ(rig.link->ScanPorts(), kMaxPortNumber);
    EXPECT_EQ(rig.link->FreePortChoices().size(), size_t(kMaxPortNumber));
}

TEST(Ports, ConstructorWithoutFreePortShowsTheErrorBox) {
    Rig none(std::set<int>{});
    EXPECT_EQ(none.ui.errors, std::vector<std::string>{kErrNoFreePort});
    EXPECT_EQ(none.link->PortNumber, 0);
    EXPECT_EQ(none.link->SectionName, "RS232");
    EXPECT_EQ(none.link->BaudRate, 115200u);

    Rig some({6});
    EXPECT_TRUE(some.ui.errors.empty());
    EXPECT_EQ(some.link->PortNumber, 6);
    // With a free port the constructor only takes its number; opening is left to SelectPort or
    // OpenPort.
    EXPECT_FALSE(some.link->IsPortOpen());
}

// Opening applies the whole line format and DTR, and purges the input once, so that bytes received
// earlier are not read as part of a reply.
TEST(Ports, SelectPortOpensWithTheLineFormat) {
    Rig rig({3, 5});
    rig.link->SelectPort(5);
    EXPECT_EQ(rig.link->PortNumber, 5);
    ASSERT_TRUE(rig.link->IsPortOpen());
    EXPECT_EQ(rig.port.openPath, FakePath(5));
    EXPECT_EQ(rig.port.baud, 115200u);
    EXPECT_EQ(rig.port.byteSize, 8);
    EXPECT_EQ(rig.port.parity, 0);
    EXPECT_EQ(rig.port.stopBits, 2);
    EXPECT_TRUE(rig.port.dtr);
    EXPECT_EQ(rig.port.inputPurges, 1);
    // Selecting again closes first and opens the new one.
    rig.link->SelectPort(3);
    EXPECT_EQ(rig.port.opened, (std::vector<std::string>{FakePath(5), FakePath(3)}));
}

// The fallback only changes PortNumber. Port 3 is not the one asked for, so it stays closed until
// OpenPort is called, and no error box appears because a free port exists.
TEST(Ports, SelectingAPortThatIsNotFreeFallsBackWithoutOpening) {
    Rig rig({3});
    rig.link->SelectPort(7);
    EXPECT_EQ(rig.link->PortNumber, 3);
    EXPECT_FALSE(rig.link->IsPortOpen());
    EXPECT_TRUE(rig.ui.errors.empty());
    rig.link->OpenPort();
    EXPECT_EQ(rig.port.openPath, FakePath(3));
}

// Unlike a positive number that is not free, 0 and -1 cause no fallback: the open port stays open
// and keeps its number.
TEST(Ports, SelectingZeroOrLessChangesNothing) {
    Rig rig({3, 5});
    rig.link->SelectPort(5);
    for (int n : {0, -1}) {
        rig.link->SelectPort(n);
        EXPECT_EQ(rig.link->PortNumber, 5);
        EXPECT_EQ(rig.port.openPath, FakePath(5));
    }
}

// The rescan empties the free list first, so SelectPort has nothing to fall back to. Scan and
// selection together show exactly one box.
TEST(Ports, NoFreePortAtAllShowsTheErrorBox) {
    Rig rig({3});
    rig.port.openable.clear();
    rig.link->ScanPorts();
    rig.link->SelectPort(3);
    EXPECT_EQ(rig.ui.errors, std::vector<std::string>{kErrNoFreePort});
    EXPECT_FALSE(rig.link->IsPortOpen());
}

// Without a rescan the link still holds port 3 as free, so the selection is accepted and the open
// itself fails. That keeps the number and shows no box, unlike the case above.
TEST(Ports, FailedOpenLeavesThePortClosedSilently) {
    Rig rig({3});
    rig.port.openable.clear();  // vanished since the scan
    rig.link->SelectPort(3);
    EXPECT_EQ(rig.link->PortNumber, 3);
    EXPECT_FALSE(rig.link->IsPortOpen());
    EXPECT_TRUE(rig.ui.errors.empty());
}

// A rate the driver reports replaces the requested one, so asking for 115200 and hearing 57600
// leaves 57600. A report of 0 carries no rate, and the requested one stays.
TEST(Ports, BaudRateKeepsWhatTheDriverReports) {
    struct Case {
        uint32_t reported;
        uint32_t expected;
    };
    for (const auto& c : std::vector<Case>{{115200, 115200}, {0, 115200}, {57600, 57600}}) {
        Rig rig({1});
        rig.Open();
        rig.port.reportedBaud = c.reported;
        rig.link->SetBaudRate(115200);
        EXPECT_EQ(rig.link->BaudRate, c.expected) << c.reported;
    }
}

// A closed port is not touched, so the fake's rate stays 0; the link remembers 9600 and hands it
// over in OpenPort.
TEST(Ports, BaudRateOnAClosedPortIsAppliedAtTheNextOpen) {
    Rig rig({1});
    rig.link->SetBaudRate(9600);
    EXPECT_EQ(rig.port.baud, 0u);
    EXPECT_EQ(rig.link->BaudRate, 9600u);
    rig.link->OpenPort();
    EXPECT_EQ(rig.port.baud, 9600u);
}

// A scan leaves the port closed even if it was open before, so the caller has to open it again.
// ClosePort keeps PortNumber for that later open.
TEST(Ports, ScanAndCloseCloseThePort) {
    Rig rig({1});
    rig.Open();
    rig.link->ScanPorts();
    EXPECT_FALSE(rig.link->IsPortOpen());
    rig.Open();
    rig.link->ClosePort();
    EXPECT_FALSE(rig.link->IsPortOpen());
    EXPECT_EQ(rig.link->PortNumber, 1);
}

// An empty optional means the key is not written at all, which is a different case from an empty
// string. expectedPort is checked twice: after loading and in the file after saving.
struct SettingsCase {
    const char* name;
    std::optional<std::string> stored;  // "Port" in [RS232]
    int expectedPort;
    bool open;
};

// Text that is no number counts as absent, so the current port 3 is opened. A number that is not
// free goes the way of SelectPort: fallback to 3, not opened. Here 40 fails because only 3 and 7
// are free, not because of its size.
TEST(PortSettings, LoadSelectsTheStoredPort) {
    const std::vector<SettingsCase> cases = {
        {"no section", std::nullopt, 3, true},
        {"free port", "7", 7, true},
        {"port not free", "5", 3, false},
        {"not a number", "COM7", 3, true},
        {"empty", "", 3, true},
        {"above 32", "40", 3, false},
    };
    for (const auto& c : cases) {
        Rig rig({3, 7});
        MemoryIniStore ini;
        if (c.stored) ini.WriteString("RS232", "Port", *c.stored);
        rig.link->LoadPortSettings(ini);
        EXPECT_EQ(rig.link->PortNumber, c.expectedPort) << c.name;
        EXPECT_EQ(rig.link->IsPortOpen(), c.open) << c.name;
        // Saving writes the port in effect, so a stored 5 that fell back becomes 3 in the file.
        rig.link->SavePortSettings(ini);
        EXPECT_EQ(ini.ReadString("RS232", "Port", "?"), std::to_string(c.expectedPort)) << c.name;
    }
}

// Only decimal 252 to 254 is accepted; the neighbours 251 and 255 and the hexadecimal text load as
// 0, meaning no address. Saving with 0 writes no key, which is checked in a fresh store because
// the first one still holds the loaded text.
TEST(PortSettings, LastAddressIsKeptBesideThePort) {
    struct Case {
        std::optional<std::string> stored;
        uint8_t loaded;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0}, {"252", 0xFC}, {"253", 0xFD}, {"254", 0xFE}, {"251", 0}, {"255", 0}, {"0xFE", 0},
    };
    for (const auto& c : cases) {
        Rig rig({3});
        MemoryIniStore ini;
        if (c.stored) ini.WriteString("RS232", "LastAddress", *c.stored);
        rig.link->LoadPortSettings(ini);
        EXPECT_EQ(rig.link->LastAddress, c.loaded) << c.stored.value_or("none");
        MemoryIniStore saved;
        rig.link->SavePortSettings(saved);
        EXPECT_EQ(saved.ReadString("RS232", "LastAddress", "none"), c.loaded ? std::to_string(c.loaded) : "none");
        rig.link->LastAddress = 0xFD;
        rig.link->SaveLastAddress(saved);
        EXPECT_EQ(saved.ReadString("RS232", "LastAddress", "none"), "253");
    }
}

TEST(PortDialog, ListsFreePortsWithTheCurrentOneSelected) {
    Rig rig({3, 7});
    rig.link->SelectPort(7);
    // Returning the preselected item's number stands for OK without a change; it needs a valid
    // index, which port 7 has here.
    rig.ui.choose = [](const std::vector<PortChoice>& items, int selected) { return items[selected].number; };
    rig.link->SelectPortDialog();
    ASSERT_EQ(rig.ui.shownItems.size(), 2u);
    EXPECT_EQ(rig.ui.shownItems[0].number, 3);
    EXPECT_EQ(rig.ui.shownItems[0].text, "COM3 (" + FakePath(3) + ")");
    EXPECT_EQ(rig.ui.shownItems[1].number, 7);
    EXPECT_EQ(rig.ui.shownSelected, 1);
    EXPECT_EQ(rig.link->PortNumber, 7);
    EXPECT_EQ(rig.port.openPath, FakePath(7));
}

// The dialog returns a port number, not a list index. Index 0 is preselected because port 3, the
// first free one, is current.
TEST(PortDialog, ChoiceOpensTheChosenPort) {
    Rig rig({3, 7});
    rig.ui.choose = [](const auto&, int) { return 7; };
    rig.link->SelectPortDialog();
    EXPECT_EQ(rig.ui.shownSelected, 0);
    EXPECT_EQ(rig.link->PortNumber, 7);
    EXPECT_EQ(rig.port.openPath, FakePath(7));
}

// The dialog scans before it lists, so port 5 is gone from the items although it was the current
// one; index -1 means nothing is preselected.
TEST(PortDialog, NoPreselectionWhenTheCurrentPortIsNotFree) {
    Rig rig({3, 5, 7});
    rig.link->SelectPort(5);
    rig.port.openable.erase(FakePath(5));  // taken by another program meanwhile
    rig.link->SelectPortDialog();          // OK without choosing
    EXPECT_EQ(rig.ui.shownSelected, -1);
    EXPECT_EQ(rig.ui.shownItems.size(), 2u);
    EXPECT_EQ(rig.link->PortNumber, 3);    // the following SelectPort(5) fell back
    EXPECT_FALSE(rig.link->IsPortOpen());
}

// 0 stands for Cancel. The scan for the list closes the port, so it has to be opened again even
// though nothing was chosen.
TEST(PortDialog, CancelReopensTheSamePort) {
    Rig rig({3, 7});
    rig.link->SelectPort(7);
    rig.ui.choose = [](const auto&, int) { return 0; };
    rig.link->SelectPortDialog();
    EXPECT_EQ(rig.link->PortNumber, 7);
    EXPECT_EQ(rig.port.openPath, FakePath(7));
}

// With an empty list the dialog is not opened at all, and PortNumber stays 3 instead of becoming
// 0.
TEST(PortDialog, NoFreePortShowsTheErrorBoxAndChangesNothing) {
    Rig rig({3});
    rig.port.openable.clear();
    rig.link->SelectPortDialog();
    EXPECT_EQ(rig.ui.dialogs, 0);
    EXPECT_EQ(rig.ui.errors, std::vector<std::string>{kErrNoFreePort});
    EXPECT_EQ(rig.link->PortNumber, 3);
}

// The path in brackets is left out when it would only repeat the COM name.
TEST(PortDialog, ItemIsJustComNWhenThatIsTheDevicePath) {
    Rig rig(std::set<int>{});
    rig.names.paths[4] = "COM4";
    rig.port.openable.insert("COM4");
    rig.link->ScanPorts();
    const auto items = rig.link->FreePortChoices();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "COM4");
}

} // namespace
