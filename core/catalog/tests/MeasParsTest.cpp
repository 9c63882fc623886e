/*
 * Checks how the display-parameter list is assembled from capabilities and language, and which
 * texts, limits and scales its objects carry. Tests about order, presence or replacement build a
 * whole list through Built, while tests about one class create a single object from its table row
 * through Make. Limit texts exist only after PrepareData, so the tests that read them call it
 * first. The tests share nothing but the constant identifier order, and can run in any order.
 */
#include "catalog/MeasPars.h"

#include <gtest/gtest.h>

#include <set>

using namespace mk;

namespace {

CapSet Caps(std::initializer_list<Cap> caps) {
    CapSet s;
    for (Cap c : caps) SetCap(s, c);
    return s;
}

// Runs the full build, so the capabilities decide which objects appear. Make bypasses that choice
// and can create a class that the given device would not list.
TMeasParList Built(const CapSet& caps, bool english) {
    TMeasParList list;
    list.BuildParameterList(caps, english);
    return list;
}

// An unknown class name records a failure and returns nullptr. EXPECT is used because the fatal
// ASSERT macros work only in functions returning void; the looping callers assert on the result
// themselves.
std::unique_ptr<TMeasParBase> Make(std::string_view cls, bool english = true, bool marine = false) {
    const MeasParRow* row = FindMeasParRow(cls);
    EXPECT_NE(row, nullptr) << cls;
    return row ? CreateMeasPar(*row, english, marine) : nullptr;
}

// Identifiers in list order on a device without LowBeamControl (position 34 absent).
const std::vector<int> kIdsInOrder = {12, 13, 16, 14, 15, 10, 8, 9, 7, 11, 17, 18, 19, 20, 33, 21,
                                      25, 26, 27, 28, 29, 24, 31, 30, 22, 23, 1, 5, 4, 2, 3, 6,
                                      32, 35, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
                                      51, 52, 53, 54, 55, 56, 86, 87, 88, 89, 90, 91, 92, 93, 94};

// A field of the object with this identifier, "(none)" when the list has none.
std::string ClassOf(const TMeasParList& list, int id) {
    const TMeasParBase* p = list.FindParameter(id);
    return p ? p->ClassName : "(none)";
}
std::string CaptionOf(const TMeasParList& list, int id) {
    const TMeasParBase* p = list.FindParameter(id);
    return p ? p->Caption : "(none)";
}

std::vector<int> Ids(const TMeasParList& list) {
    std::vector<int> ids;
    for (const auto& p : list) ids.push_back(p->Id);
    return ids;
}

} // namespace

// Two capabilities give four combinations. LowBeamControl alone adds identifier 34; together with
// NoAirTemperCorr it swaps the object at position 10 instead, and NoAirTemperCorr alone changes
// nothing.
TEST(MeasPars, ListOrderAndAlternativesFollowCapabilities) {
    struct Case {
        CapSet caps;
        const char* position10;
        bool hasFlag34;
    } cases[] = {
        {Caps({}), "TTemperAir", false},
        {Caps({Cap::NoAirTemperCorr}), "TTemperAir", false},
        {Caps({Cap::LowBeamControl}), "TTemperAir", true},
        {Caps({Cap::NoAirTemperCorr, Cap::LowBeamControl}), "TLightsFlag", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position10 + std::string(c.hasFlag34 ? " +34" : ""));
        TMeasParList list = Built(c.caps, true);
        std::vector<int> expected = kIdsInOrder;
        // The first 33 identifiers end with 32, so begin() + 33 places 34 between 32 and 35.
        if (c.hasFlag34) expected.insert(expected.begin() + 33, 34);  // position 34
        EXPECT_EQ(Ids(list), expected);
        EXPECT_EQ(list[9].ClassName, c.position10);
        // Comparing addresses shows that the lookup returns the list's own object, whichever class
        // fills position 10.
        EXPECT_EQ(list.FindParameter(11), &list[9]);
        EXPECT_EQ(ClassOf(list, 34), c.hasFlag34 ? "TLightsFlag1" : "(none)");
    }
}

// Both classes use identifier 11, so code that looks up 11 gets the low beam flag on such a
// device. Identifier 34 must then be absent, or the flag would be offered twice.
TEST(MeasPars, LowBeamFlagReplacesAirTemperature) {
    const CapSet caps = Caps({Cap::NoAirTemperCorr, Cap::LowBeamControl});
    TMeasParList en = Built(caps, true), ru = Built(caps, false);
    ASSERT_NE(en.FindParameter(11), nullptr);
    EXPECT_EQ(ClassOf(en, 11), "TLightsFlag");
    EXPECT_EQ(CaptionOf(en, 11), "LowBmCntr");
    EXPECT_EQ(en.FindParameter(11)->SampleText, "1");
    EXPECT_EQ(CaptionOf(ru, 11), "\u0423\u043f\u0440.\u0411\u0421\u0432\u0435\u0442");  // Упр.БСвет
    EXPECT_EQ(en.FindParameter(34), nullptr);
}

// MakeDescriptor adds 40 to Params when UniversalInput is present, yet the list has no object for
// it. Code that walks a descriptor's Params and looks up each identifier therefore has to accept
// nullptr.
TEST(MeasPars, Identifier40HasNoObjectOnAnyDevice) {
    for (const CapSet& caps : {Caps({}), Caps({Cap::UniversalInput}), Caps({Cap::LowBeamControl, Cap::Marine}),
                               Caps({Cap::NoAirTemperCorr, Cap::LowBeamControl, Cap::UniversalInput})}) {
        TMeasParList list = Built(caps, false);
        EXPECT_EQ(list.FindParameter(40), nullptr);
        EXPECT_EQ(list.FindParameter(0), nullptr);
        std::set<int> unique;
        // insert reports false in second for an identifier already seen. Lookup by identifier is
        // only unambiguous while this holds.
        for (const auto& p : list) EXPECT_TRUE(unique.insert(p->Id).second) << "duplicate id " << int(p->Id);
    }
}

// Builds twice into the same list, changing both capabilities and language. The sizes are 63
// common objects plus 34, then 63; a build that appended would end at 127.
TEST(MeasPars, RebuildReplacesThePreviousObjects) {
    TMeasParList list;
    list.BuildParameterList(Caps({Cap::LowBeamControl}), true);
    ASSERT_EQ(list.size(), 64u);
    list.BuildParameterList(Caps({}), false);
    EXPECT_EQ(list.size(), 63u);
    EXPECT_EQ(list.FindParameter(34), nullptr);
    // The Russian caption shows that the objects kept by both builds were recreated too, not just
    // that 34 was removed.
    EXPECT_EQ(CaptionOf(list, 12), "\u0421\u043a\u043e\u0440\u043e\u0441\u0442\u044c");  // Скорость
}

// The limits are stored as scaled integers and the texts place the decimal point:
// TMomentaryExpenseH has Max 800 with 2 decimals, giving "8.00", and THVBCurrent has Min -2000
// with 1 decimal, giving "-200.0".
TEST(MeasPars, PrepareDataFormatsLimits) {
    struct Case {
        const char* cls;
        const char* minText;
        const char* maxText;
    } cases[] = {
        {"TInjectionTime", "0.00", "24.00"}, {"TUOZ", "-84.0", "84.0"},      {"TVelocity", "0", "160"},
        {"THVBChargeLimit", "-50", "0"},     {"THVBCurrent", "-200.0", "200.0"}, {"TAccVoltage", "0.0", "16.0"},
        {"TMomentaryExpenseH", "0.00", "8.00"},
    };
    for (const auto& c : cases) {
        auto p = Make(c.cls);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->MinText.empty() && p->MaxText.empty()) << c.cls;  // only PrepareData fills them
        p->PrepareData();
        EXPECT_EQ(p->MinText, c.minText) << c.cls;
        EXPECT_EQ(p->MaxText, c.maxText) << c.cls;
        EXPECT_FALSE(p->WideScale) << c.cls;
    }
}

// PrepareData changes the numeric scale of this class as well as its texts. Before the call, Max
// 240 stands for 24.0; afterwards 800 stands for 80.0, and WideScale records the change. Reading
// Max or AxisMax before PrepareData gives the narrow scale.
TEST(MeasPars, MomentaryExpensePerDistanceWidensItsScale) {
    TMeasParList list = Built(Caps({}), true);
    TMeasParBase* p = list.FindParameter(14);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Max, 240);
    EXPECT_EQ(p->AxisMax, 24);
    EXPECT_FALSE(p->WideScale);
    p->PrepareData();
    EXPECT_TRUE(p->WideScale);
    EXPECT_EQ(p->Max, 800);
    EXPECT_EQ(p->AxisMin, 0);
    EXPECT_EQ(p->AxisMax, 80);
    EXPECT_EQ(p->MinText, "0.0");
    EXPECT_EQ(p->MaxText, "80.0");
    EXPECT_TRUE(p->GaugeCircle);
    // The per-hour expense keeps its scale.
    TMeasParBase* h = list.FindParameter(15);
    h->PrepareData();
    // The same raw 800 means 8.00 here because this class has two decimals, so equal Max values do
    // not imply equal axes.
    EXPECT_EQ(h->Max, 800);
    EXPECT_EQ(h->AxisMax, 8);
    EXPECT_FALSE(h->WideScale);
}

// Pins values as they are straight after construction, before PrepareData. Several fields cannot
// be derived from one another: TTurboPress has Max 150 but an axis ending at 100 with no decimals,
// and TWorkTimeEngine has a sample of 10000 above its Max of 800. SampleText is usually the raw
// sample padded to Width, as in " 60" for width 3, but TTime and TMomentaryExpenseL show that a
// class may have its own form.
TEST(MeasPars, ConstructorValues) {
    struct Case {
        const char* cls;
        int id, sample;
        const char* sampleText;
        int min, max, axisMin, axisMax, width, decimals, bar, gaugeGroup, graph;
        bool circle;
    } cases[] = {
        {"TVelocity", 12, 60, " 60", 0, 160, 0, 160, 3, 0, 1, 2, 1, false},
        {"TMomentaryExpenseH", 15, 100, "  100", 0, 800, 0, 8, 5, 2, 1, 2, 1, false},
        {"TTime", 7, 0, "15:30", 0, 100, 0, 100, 3, 0, 0, 0, 0, false},
        {"TTemperAir", 11, 20, " 20", -20, 60, -20, 60, 3, 0, 1, 0, 0, false},
        {"TThrottle2", 33, 20, "", 0, 100, 0, 100, 3, 0, 1, 1, 1, false},
        {"TCorrLeft", 31, 100, "1.00-", 0, 400, 0, 4, 4, 2, 1, 1, 1, false},
        {"TCorrRight", 30, 100, "1.00+", 0, 400, 0, 4, 4, 2, 1, 1, 1, false},
        {"TLightsFlag1", 34, 0, "1", 0, 100, 0, 100, 3, 0, 0, 0, 0, false},
        {"TAKPPMode", 37, 0, "0", 0, 100, 0, 100, 1, 0, 0, 0, 0, false},
        {"TTurboPress", 39, 20, "  20", 0, 150, 0, 100, 4, 0, 1, 0, 1, false},
        {"TWorkTimeEngine", 42, 10000, "10000", 0, 800, 0, 800, 5, 0, 0, 0, 0, false},
        {"THVBCurrent", 53, 40, "   40", -2000, 2000, -2000, 2000, 5, 1, 1, 0, 1, false},
        {"TTemperCylRight", 90, 0, "  0", 0, 160, 0, 80, 3, 0, 1, 2, 1, false},
        {"TMomentaryExpenseL", 94, 100, " 10.0", 0, 100, 0, 100, 5, 1, 1, 0, 0, true},
    };
    for (const auto& c : cases) {
        auto p = Make(c.cls);
        ASSERT_TRUE(p);
        // Adds the class name to every failure below, since the field checks do not print it
        // themselves.
        SCOPED_TRACE(c.cls);
        EXPECT_EQ(p->ClassName, c.cls);
        EXPECT_EQ(p->Id, c.id);
        EXPECT_EQ(p->Sample, c.sample);
        EXPECT_EQ(p->SampleText, c.sampleText);
        EXPECT_EQ(p->Min, c.min);
        EXPECT_EQ(p->Max, c.max);
        EXPECT_EQ(p->AxisMin, c.axisMin);
        EXPECT_EQ(p->AxisMax, c.axisMax);
        EXPECT_EQ(p->Width, c.width);
        EXPECT_EQ(p->Decimals, c.decimals);
        EXPECT_EQ(p->Bar, c.bar);
        EXPECT_EQ(p->GaugeGroup, c.gaugeGroup);
        EXPECT_EQ(p->Graph, c.graph);
        EXPECT_EQ(p->GaugeCircle, c.circle);
    }
}

// Texts are spelt with escapes so that a Cyrillic letter swapped for a Latin one (or back)
// cannot pass unseen.
TEST(MeasPars, RussianTextsKeepTheirLatinLetters) {
    // Passing false selects the Russian texts. Name4 and GaugeName start with Latin T while
    // Caption starts with the Cyrillic letter that looks the same, so correcting one to match the
    // other breaks the test.
    auto air = Make("TTemperAir", false);
    EXPECT_EQ(air->Name4, "T\u0432\u043e\u0437\u0434");           // Latin T
    EXPECT_EQ(air->GaugeName, "T\u0432\u043e\u0437\u0434");
    EXPECT_EQ(air->Caption, "\u0422\u0432\u043e\u0437/\u0432\u043e\u0434/\u0434\u0432");  // Cyrillic Т
    EXPECT_EQ(air->GraphCaption, "");
    auto hours = Make("TWorkTimeEngine", false);
    EXPECT_EQ(hours->Caption, "\u041c\u043e\u0442\u043e\u0447\u0430c\u044b");  // Latin c
    // The graph caption has to repeat the mixed-alphabet spelling exactly, including its Latin c.
    EXPECT_EQ(hours->GraphCaption, hours->Caption);
    EXPECT_EQ(hours->Unit4, "");
    auto current = Make("THVBCurrent", false);
    EXPECT_EQ(current->LongCaption, "\u0422\u043e\u043a \u0412\u0412\u0411,A");  // Latin A
    EXPECT_EQ(current->Unit9, "A");
    auto oil = Make("TPressOilEngine", false);
    EXPECT_EQ(oil->LongCaption, "P.\u043c\u0430\u0441\u043b\u0430,\u043a\u041f\u0430");  // Latin P
    EXPECT_EQ(oil->Name9, "\u0414\u0430\u0432\u043b.\u043c\u0430\u0441\u043b\u0430");
    auto throttle2 = Make("TThrottle2", false);
    EXPECT_EQ(throttle2->Caption, "\u0414\u0440\u043e\u0441\u0441\u0435\u043b\u044c");  // no "2"
    EXPECT_EQ(throttle2->LongCaption, "\u0414\u0440\u043e\u0441\u0441\u0435\u043b\u044c2,%");
    auto vaf = Make("TVAF", false);
    EXPECT_EQ(vaf->Caption, "VAF \u0441\u0435\u043d\u0441\u043e\u0440");
}

// Abbreviations and spellings differ by class and by field, and are expected exactly as they
// stand: TTripExpense has "litres" but TOil "liters", and THVBDischargeLimit shortens the same
// words in three ways.
TEST(MeasPars, EnglishTexts) {
    auto rev = Make("TRevolutions");
    EXPECT_EQ(rev->Caption, "Eng.speed");
    EXPECT_EQ(rev->LongCaption, "Eng.speed,rpm");
    EXPECT_EQ(rev->GaugeUnit, "x1000");
    auto right = Make("TTemperCylRight");
    EXPECT_EQ(right->GaugeName, "RgtCylT");
    EXPECT_EQ(right->GaugeUnit, "");
    EXPECT_EQ(right->Unit9, "degrees");
    auto trip = Make("TTripExpense");
    EXPECT_EQ(trip->Unit4, "litres");
    auto fuel = Make("TOil");
    ASSERT_TRUE(fuel);
    EXPECT_EQ(fuel->Unit4, "liters");
    auto hvb = Make("THVBDischargeLimit");
    EXPECT_EQ(hvb->Caption, "HVB disch.lim.");
    EXPECT_EQ(hvb->LongCaption, "HVB dch.lim,kW");
    EXPECT_EQ(hvb->GraphCaption, "HVB DchLm,kW");
}

// The marine texts replace those of identifier 9 without giving it another identifier or sample.
// The unit in Name7 stays Latin "km" even in Russian, whereas LongCaption and Unit4 use Cyrillic
// letters.
TEST(MeasPars, MarineRangeReplacesMileagePrognosis) {
    struct Case {
        bool english, marine;
        const char *caption, *longCaption, *name4, *name9, *name7;
    } cases[] = {
        {true, false, "Mileage progn", "Mileage progn,km", "MilePrgn", "Mile.Progn.", "MilePrgn,km"},
        {true, true, "Power res.", "Power res,km", "PowerRes", "PowerRes", "PowerRes,km"},
        {false, true, "\u0417\u0430\u043f\u0430\u0441 \u0445\u043e\u0434\u0430",
         "\u0417\u0430\u043f\u0430\u0441 \u0445\u043e\u0434\u0430,\u043a\u043c", "\u0417\u0430\u043f\u0430\u0441 \u0425\u0434",
         "\u0417\u0430\u043f\u0430\u0441 \u0425\u0434", "\u0417\u0430\u043f\u0430\u0441 \u0425\u0434,km"},
    };
    for (const auto& c : cases) {
        // Marine is passed as a capability here, so the test also covers the path from the
        // capability set to the object's texts.
        TMeasParList list = Built(c.marine ? Caps({Cap::Marine}) : Caps({}), c.english);
        const TMeasParBase* p = list.FindParameter(9);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(p->Caption, c.caption);
        EXPECT_EQ(p->LongCaption, c.longCaption);
        EXPECT_EQ(p->Name4, c.name4);
        EXPECT_EQ(p->Unit4, c.english ? "km" : "\u043a\u043c");
        EXPECT_EQ(p->Name9, c.name9);
        EXPECT_EQ(p->Name7, c.name7);
        EXPECT_EQ(p->GaugeName, "");
        EXPECT_EQ(p->GaugeUnit, "");
        EXPECT_EQ(p->GraphCaption, "");
        EXPECT_EQ(p->SampleText, "300");
    }
    // Only identifier 9 changes on a marine device.
    TMeasParList plain = Built(Caps({}), true), marine = Built(Caps({Cap::Marine}), true);
    // Pairs the objects by index, which relies on Marine neither adding nor moving one; a shift
    // would show up as differing captions.
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i].Id != 9) {
            EXPECT_EQ(plain[i].LongCaption, marine[i].LongCaption) << plain[i].ClassName;
        }
}

// Reads the table rows directly, so it also covers classes that never share a list, such as
// TTemperAir and TLightsFlag.
TEST(MeasPars, EveryClassHasTextsInBothLanguages) {
    for (const auto& r : MeasParRows()) {
        EXPECT_FALSE(r.En.Caption.empty()) << r.ClassName;
        EXPECT_FALSE(r.Ru.Caption.empty()) << r.ClassName;
        EXPECT_FALSE(r.En.Name7.empty()) << r.ClassName;
        EXPECT_FALSE(r.Ru.Name7.empty()) << r.ClassName;
        // A gauge-list parameter needs its gauge name.
        if (r.GaugeGroup != 0) {
            EXPECT_FALSE(r.Ru.GaugeName.empty()) << r.ClassName;
        }
    }
}
