// Arbitrary settings drawn as previews, the way mkctl preview draws a file: layouts, colour
// schemes, info panel and parameter identifiers are whatever the bytes say, under the catalogs
// of a model, variant and protocol the bytes choose. Every screen must draw inside its frame.
//
// Byte 0: bit 0 the whole image from the input (a garbage file, directory included) or the
// input laid over every block record of a factory image; bit 1 night scheme; bit 2 English.
// Byte 1: the screen kind; byte 2: the screen; bytes 3, 4: the model (a row of the model
// table, or a raw code when bit 7 of byte 3 is set); the rest, repeated, is the data.
#include "catalog/Prots.h"
#include "catalog/ProtsTables.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/ParameterNames.h"
#include "render/PreviewRenderer.h"
#include "util/Error.h"
#include "util/Lang.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    static mk::TMK m;  // construction builds the catalogs once
    static const std::vector<uint8_t> factory8 = mk::BuildFactoryImage({8192, 0});
    static const std::vector<uint8_t> factory32 = mk::BuildFactoryImage({32768, 0});

    const uint8_t flags = data[0];
    const auto kind = static_cast<mk::ScreenKind>(data[1] % 11);
    const auto rows = mk::prots::ModelRows();
    const auto& row = rows[static_cast<size_t>(data[4]) % rows.size()];
    const uint16_t code = data[3] & 0x80 ? static_cast<uint16_t>(data[4] | (data[3] << 8)) : row.code;
    const uint8_t* body = data + 5;
    const size_t n = size - 5;

    m.DeviceCode = code;
    m.Image = data[3] & 0x40 ? factory32 : factory8;
    if (flags & 1) {
        for (size_t i = 0; i < m.Image.size(); ++i) m.Image[i] = body[i % n];
        m.LoadBlocksAfterRead();
        m.LoadBlock(14);
    } else {
        m.LoadBlocksAfterRead();
        m.LoadBlock(14);
        size_t at = 0;
        for (int k = 1; k < static_cast<int>(m.Records.size()); ++k)
            for (auto& b : m.Records[static_cast<size_t>(k)]) b = body[at++ % n];
        // The variant of the row, so that its protocol list and capabilities are the ones built.
        m.Dir.FirmwareVariant = row.variant;
    }
    mk::EnglishVersion = flags & 4;
    try {
        mk::BuildCatalog(m.DeviceCode, static_cast<uint8_t>(m.Get("Protocol")),
                         static_cast<uint8_t>(m.FirmwareVariant() & 0xFF));
    } catch (const mk::MkError&) {
        // mkctl draws with the capabilities even when the protocol is outside the list.
    }
    m.BuildParameterList();
    mk::RenameParameters(m, mk::EnglishVersion);

    mk::PreviewRenderer r;
    r.Bind(m, flags & 2 ? 1 : 0);
    const int count = kind == mk::ScreenKind::Single ? 256 : mk::ScreenCount(kind);
    try {
        r.DrawScreen(m, kind, data[2] % count);
    } catch (const std::out_of_range&) {
        std::abort();  // every screen counted for the kind exists
    }
    return 0;
}
