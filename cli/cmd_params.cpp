// mkctl params: the display parameters of a device model as the previews use them.
#include "Command.h"
#include "DeviceCatalogArgs.h"
#include "FieldFormat.h"

#include "catalog/MeasPars.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace mkctl {
namespace {

// Builds the catalog of the chosen model, creates the display-parameter objects for it, and prints
// every object either as one element of a JSON array or as a block of four text lines. Bad
// arguments or a failed catalog end the run early. The listing is collected in a string stream and
// reaches stdout in one piece at the end, so an exception thrown midway leaves no half-written
// JSON there.
int RunParams(const std::vector<std::string>& args) {
    DeviceCatalogArgs a;
    // The bool result only says whether to go on; the exit code travels separately. A false result
    // ends the command with whatever this variable holds then.
    int code = kOk;
    if (!ParseAndBuildCatalog(args, a, code)) return code;
    // BuildParameterList gets no arguments, so the chosen model can reach it only through the
    // catalog state left by ParseAndBuildCatalog. The list must therefore be built after that
    // call.
    mk::TMeasParList list;
    list.BuildParameterList();
    for (const auto& p : list) p->PrepareData();  // as every preview does before using the texts

    std::ostringstream out;
    if (a.json) {
        out << "[";
        for (size_t i = 0; i < list.size(); ++i) {
            // Indexing the list gives the object itself, while the range loop above gives pointers
            // to the objects.
            const mk::TMeasParBase& p = list[i];
            // The separator is written before an element, not after it: element 0 gets a bare
            // newline and later ones a comma first, so no comma trails the last one. Id is cast so
            // that it prints as a number even if its type is a character-sized integer.
            out << (i ? ",\n" : "\n") << "  {\"position\": " << i + 1 << ", \"class\": " << JsonString(p.ClassName)
                << ", \"id\": " << int(p.Id) << ", \"caption\": " << JsonString(p.Caption)
                << ", \"longCaption\": " << JsonString(p.LongCaption) << ", \"name4\": " << JsonString(p.Name4)
                << ", \"unit4\": " << JsonString(p.Unit4) << ", \"name9\": " << JsonString(p.Name9) << ", \"unit9\": " << JsonString(p.Unit9)
                << ", \"name7\": " << JsonString(p.Name7) << ", \"gaugeName\": " << JsonString(p.GaugeName)
                << ", \"gaugeUnit\": " << JsonString(p.GaugeUnit) << ", \"graphCaption\": " << JsonString(p.GraphCaption)
                << ", \"sampleText\": " << JsonString(p.SampleText) << ", \"minText\": " << JsonString(p.MinText)
                << ", \"maxText\": " << JsonString(p.MaxText) << ", \"sample\": " << p.Sample << ", \"min\": " << p.Min
                << ", \"max\": " << p.Max << ", \"axisMin\": " << p.AxisMin << ", \"axisMax\": " << p.AxisMax
                << ", \"width\": " << p.Width << ", \"decimals\": " << p.Decimals << ", \"bar\": " << p.Bar
                << ", \"gaugeGroup\": " << p.GaugeGroup << ", \"graph\": " << p.Graph
                << ", \"gaugeCircle\": " << (p.GaugeCircle ? "true" : "false")
                << ", \"wideScale\": " << (p.WideScale ? "true" : "false") << "}";
        }
        // An empty list gives "[]" on one line; otherwise the closing bracket stands on its own
        // line after the last element.
        out << (list.empty() ? "]\n" : "\n]\n");
    } else {
        for (size_t i = 0; i < list.size(); ++i) {
            const mk::TMeasParBase& p = list[i];
            // This form carries the same fields as the JSON one, so a new field belongs in both
            // branches. The flags print here as the stream shows them, not as the words true and
            // false.
            out << i + 1 << "  " << p.ClassName << "  id " << int(p.Id) << "\n"
                << "    caption " << QuoteText(p.Caption) << "  long " << QuoteText(p.LongCaption) << "  x4 "
                << QuoteText(p.Name4) << "/" << QuoteText(p.Unit4) << "  x9 " << QuoteText(p.Name9) << "/" << QuoteText(p.Unit9)
                << "  x7 " << QuoteText(p.Name7) << "  gauge " << QuoteText(p.GaugeName) << "/" << QuoteText(p.GaugeUnit)
                << "  graph " << QuoteText(p.GraphCaption) << "\n"
                << "    sample " << p.Sample << " " << QuoteText(p.SampleText) << "  min " << p.Min << " "
                << QuoteText(p.MinText) << "  max " << p.Max << " " << QuoteText(p.MaxText) << "  axis " << p.AxisMin
                << ".." << p.AxisMax << "  width " << p.Width << "  decimals " << p.Decimals << "\n"
                << "    bar " << p.Bar << "  gaugeGroup " << p.GaugeGroup << "  graph " << p.Graph << "  gaugeCircle "
                << p.GaugeCircle << "  wideScale " << p.WideScale << "\n";
        }
    }
    std::cout << out.str();
    return kOk;
}

} // namespace

// The help text lists the JSON keys by hand, so it has to follow when a key is added, renamed or
// dropped above.
MKCTL_COMMAND("params", "list the display parameters of a device model",
              "--device CODE [--variant V] [--json]\n"
              "  Lists the display-parameter objects built for the model (CODE 0..0xFFFF, firmware\n"
              "  variant V 0..255, default 0) in list order, texts in the language of --lang, with\n"
              "  limits and texts as the previews use them (after PrepareData). --json prints\n"
              "  [{\"position\", \"class\", \"id\", \"caption\", \"longCaption\", \"name4\", \"unit4\", \"name9\",\n"
              "    \"unit9\", \"name7\", \"gaugeName\", \"gaugeUnit\", \"graphCaption\", \"sampleText\", \"minText\",\n"
              "    \"maxText\", \"sample\", \"min\", \"max\", \"axisMin\", \"axisMax\", \"width\", \"decimals\", \"bar\",\n"
              "    \"gaugeGroup\", \"graph\", \"gaugeCircle\", \"wideScale\"}].",
              RunParams);

} // namespace mkctl
