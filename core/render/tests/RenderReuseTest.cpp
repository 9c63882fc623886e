// One renderer reused for many pictures, and the digest of what a painter would draw.
#include "model/MK.h"
#include "render/PreviewRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mk {
namespace {

using Paint = std::function<void(PreviewRenderer&)>;

std::vector<Paint> Pictures(const TMK& mk) {
    std::vector<Paint> all;
    for (ScreenKind kind : {ScreenKind::X1, ScreenKind::X4, ScreenKind::X9, ScreenKind::X7, ScreenKind::X3,
                            ScreenKind::X6, ScreenKind::Graph, ScreenKind::Arrow, ScreenKind::Menu})
        for (int scheme : {0, 1})
            all.push_back([&mk, kind, scheme](PreviewRenderer& r) {
                r.Bind(mk, scheme);
                r.DrawScreen(mk, kind, 0);
            });
    all.push_back([&mk](PreviewRenderer& r) {
        r.Bind(mk, 0);
        r.DrawInfoPanel();
    });
    return all;
}

// After Reset a used renderer draws what a new one draws, whatever it drew before.
TEST(RenderReuse, AResetRendererDrawsLikeANewOne) {
    TMK mk;
    const auto pictures = Pictures(mk);
    PreviewRenderer used;
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto fresh = std::make_unique<PreviewRenderer>();
        pictures[i](*fresh);
        used.Reset();
        used.GraphSeed ^= 0x1234;  // what a painter may leave behind
        used.Reset();
        pictures[i](used);
        EXPECT_EQ(used.frame.Digest(), fresh->frame.Digest()) << "picture " << i;
        // The previous picture again, on top of this one.
        used.Reset();
        pictures[(i + 1) % pictures.size()](used);
    }
}

// Recording draws nothing; equal inputs give equal digests, and every picture its own.
TEST(RenderReuse, RecordingDigestsWhatWouldBeDrawn) {
    TMK mk;
    const auto pictures = Pictures(mk);
    std::vector<uint64_t> digests;
    PreviewRenderer r;
    for (const auto& paint : pictures) {
        r.Reset();
        r.Recording = true;
        paint(r);
        EXPECT_EQ(r.frame.Digest(), PreviewRenderer().frame.Digest());  // still black
        const uint64_t d = r.InputDigest;
        r.Reset();
        r.Recording = true;
        paint(r);
        EXPECT_EQ(r.InputDigest, d);
        digests.push_back(d);
    }
    // The day and night schemes of the factory settings differ, so do all kinds.
    for (size_t i = 0; i < digests.size(); ++i)
        for (size_t j = i + 1; j < digests.size(); ++j) EXPECT_NE(digests[i], digests[j]) << i << " " << j;
    // One setting the picture shows changed: another digest.
    r.Reset();
    r.Recording = true;
    pictures[2](r);
    const uint64_t before = r.InputDigest;
    mk.Set("DispVar4", mk.Get("DispVar4") ? 0 : 1);
    r.Reset();
    r.Recording = true;
    pictures[2](r);
    EXPECT_NE(r.InputDigest, before);
}

} // namespace
} // namespace mk
