// mkctl new: a settings file holding the factory image of an MK.
#include "Command.h"

#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/FileIo.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace mkctl {
namespace {

// Writes a settings file with a factory image, without any device. RunNew reads the numbers into
// wide integers, refuses to overwrite an existing file unless forced, builds the image from memory
// size, variant and device code, and saves it. A summary line is printed after the save.
int RunNew(const std::vector<std::string>& args) {
    // The wide type holds the whole unsigned 32-bit range of the variant. These defaults stand for
    // options not given: device code 1, variant 0, 8 KB.
    long long device = 1, variant = 0, memory = 8;
    std::string out;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--device" || a == "--variant" || a == "--memory") {
            if (i + 1 >= args.size()) return Fail(a + Msg(": нет значения", ": value missing"));
            long long v = 0;
            const std::string& text = args[++i];
            if (a == "--memory") {
                // Only the two sizes pass, in any spelling ParseNumber accepts; the value stays in
                // KB until the image is built.
                if (!ParseNumber(text, v) || (v != 8 && v != 32))
                    return Fail(Msg("--memory принимает 8 или 32: ", "--memory takes 8 or 32: ") + text);
                memory = v;
            } else {
                // The limits are the largest values of uint16_t and uint32_t, the types the
                // numbers are cast to below, so that the casts lose nothing.
                const long long limit = a == "--device" ? 0xFFFF : 0xFFFFFFFFLL;
                if (!ParseOptionNumber(a, text, limit, v)) return kError;
                (a == "--device" ? device : variant) = v;
            }
        } else if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return Fail(a + Msg(": нет имени файла", ": file name missing"));
            out = args[++i];
        } else if (a == "--force") {
            force = true;
        } else {
            return Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + a);
        }
    }
    if (out.empty()) return Fail(Msg("нужен -o FILE.trvs", "-o FILE.trvs is required"));
    std::error_code ec;
    // The overload with an error code does not throw. If the check itself fails, exists returns
    // false and the run goes on, leaving the save to succeed or fail. The path is converted
    // because out is UTF-8.
    if (!force && std::filesystem::exists(mk::PathFromUtf8(out), ec))
        return Fail("\"" + out + "\"" +
                    Msg(": файл уже существует (--force, чтобы переписать)",
                        ": the file already exists (--force to rewrite it)"));

    mk::TMK m;
    m.DeviceCode = static_cast<uint16_t>(device);
    // The size is passed in bytes, so 8 becomes 8192. The device code goes both into the model and
    // into the image builder and must be the same in both.
    m.Image = mk::BuildFactoryImage(
        {static_cast<int>(memory) * 1024, static_cast<uint32_t>(variant), static_cast<uint16_t>(device)});
    mk::SaveSettingsFile(m, out);
    // "0x", four digits and the terminator need 7 of the 8 bytes, which relies on the 0xFFFF limit
    // above.
    char code[8];
    std::snprintf(code, sizeof code, "0x%04llX", device);
    std::cout << out << ": " << memory << Msg(" КБ", " KB") << ", DeviceCode " << code << ", FirmwareVariant "
              << variant << "\n";
    return kOk;
}

MKCTL_COMMAND("new", "write a settings file holding the factory image of an MK",
              "[--device CODE] [--variant V] [--memory 8|32] [--force] -o FILE.trvs\n"
              "Writes a settings file whose image is what a new MK holds: a directory of 14\n"
              "blocks clear of the oscilloscope records, every block filled with the defaults.\n"
              "--device sets the DeviceCode (default 0x0001), --variant the FirmwareVariant of\n"
              "the directory (default 0), --memory the size of the MK's memory in KB (default 8).\n"
              "Numbers are decimal or 0x-hex. An existing file is kept unless --force is given.",
              RunNew);

} // namespace
} // namespace mkctl
