/*
 * Brings setting records into a consistent form in place: closes gaps in the hot menus, resets an
 * excessive tare point count and copies the protocol to its mirror. TidyRecords runs these
 * independent steps, and running it again changes nothing more. A step whose field or record is
 * missing or too short is skipped without an error.
 */
#include "model/Tidying.h"

#include "model/FieldTable.h"

namespace mk {

namespace {

// The record of the field's block when it holds the element; nullptr otherwise.
std::vector<uint8_t>* RecordFor(SettingRecords& records, const FieldDef* f, int lastElement) {
    if (!f || f->block >= records.size()) return nullptr;
    auto& rec = records[f->block];
    const size_t step = f->stride ? f->stride : size_t(EncWidth(f->enc));
    // Tests the end of the last element to be touched, which also covers the elements before it.
    if (rec.size() < f->offset + size_t(lastElement) * step + size_t(EncWidth(f->enc))) return nullptr;
    return &rec;
}

} // namespace

// Moves non-zero entries forward in their order: 0, 5, 0, 7 becomes 5, 7, 0, 0.
void CompactHotMenu(SettingRecords& records, int list) {
    const FieldDef* f = FindField("HotMenus");
    const int first = list * kHotMenuEntries;
    auto* rec = RecordFor(records, f, first + kHotMenuEntries - 1);
    if (!rec || list < 0 || list >= kHotMenuLists) return;
    // `to` never passes `i`, so no unread entry is overwritten.
    int to = first;
    for (int i = first; i < first + kHotMenuEntries; ++i)
        if (const int64_t v = GetInt(*rec, *f, i); v != 0) SetInt(*rec, *f, v, to++);
    for (; to < first + kHotMenuEntries; ++to) SetInt(*rec, *f, 0, to);
}

void LimitTarePoints(SettingRecords& records) {
    const FieldDef* f = FindField("TarirLeng");
    // A count above the maximum becomes 0, not the maximum; the maximum itself is kept.
    if (auto* rec = RecordFor(records, f, 0); rec && GetInt(*rec, *f) > kTarePointsMax) SetInt(*rec, *f, 0);
}

void MirrorProtocol(SettingRecords& records) {
    const FieldDef* from = FindField("Protocol");
    const FieldDef* to = FindField("ProtocolMirror");
    auto* src = RecordFor(records, from, 0);
    auto* dst = RecordFor(records, to, 0);
    if (src && dst) SetInt(*dst, *to, GetInt(*src, *from));
}

void TidyRecords(SettingRecords& records) {
    for (int l = 0; l < kHotMenuLists; ++l) CompactHotMenu(records, l);
    LimitTarePoints(records);
    MirrorProtocol(records);
}

} // namespace mk
