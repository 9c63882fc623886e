#pragma once
// Opens the journals viewer through ViewJournals and runs `body` on the shown dialog. Unless
// the body closed it, the dialog closes with OK or Cancel afterwards (also when a check in the
// body failed). Returns what ViewJournals returned.
#include "model/MK.h"
#include "viewers/ViewJournals.h"

#include <QMetaObject>

#include <functional>

namespace mk::gui::testkit {

inline bool RunJournals(TMK& mk, bool accept, const std::function<void(TMK_ViewJournalsDlg&)>& body) {
    SetJournalsTestHook([&](TMK_ViewJournalsDlg& dlg) {
        struct Closer {
            TMK_ViewJournalsDlg& d;
            bool ok;
            ~Closer() {
                if (d.isVisible()) QMetaObject::invokeMethod(&d, ok ? "accept" : "reject", Qt::QueuedConnection);
            }
        } closer{dlg, accept};
        body(dlg);
    });
    const bool r = ViewJournals(mk, nullptr);
    SetJournalsTestHook(nullptr);
    return r;
}

} // namespace mk::gui::testkit
