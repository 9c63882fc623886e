#pragma once
// A link on fake surroundings: ports 1..n named "/dev/fakeN"; the free ones are openable.
#include "tests/support/FakeLink.h"
#include "link/ZQ_RS232.h"

#include <memory>

namespace mk::test {

inline std::string FakePath(int n) { return "/dev/fake" + std::to_string(n); }

struct Rig {
    FakeClock clock;
    FakePort port{clock};
    FakeNames names;
    FakeUi ui;
    FakePump pump;
    std::unique_ptr<TZQ_RS> link;

    // Ports 1..tableSize exist; those in `free` can be opened.
    explicit Rig(std::set<int> free = {1}, int tableSize = 8) {
        for (int n = 1; n <= tableSize; ++n) names.paths[n] = FakePath(n);
        for (int n : free) port.openable.insert(FakePath(n));
        link = std::make_unique<TZQ_RS>(port, names, clock, &pump, &ui);
    }

    // The port opened, ready for exchanges.
    TZQ_RS& Open() {
        link->OpenPort();
        return *link;
    }
};

} // namespace mk::test
