#pragma once
// The list of settings that differ between two settings images, by editor page: before a write
// ("Write" / "Cancel"), when comparing two history entries (read-only, "Close"), and when
// comparing with a file or the MK ("Take the ticked values" / "Close"): there each row and
// each page has a check box, the unit's own data unticked.
#include "review/Changes.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace mk::gui {

class TChangesView : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Review, Compare, Take };
    struct Texts {
        QString title;
        QString before, after;   // headers of the two value columns
        QString missingHeading;  // heading of the rows only the second image holds ("": the review's)
        QString note;            // an extra line above the list ("" for none)
        QString takeRefused;     // Take: why nothing may be taken ("": the ticked rows may)
        QString lackingPrefix;   // put before the reason of the rows the second image lacks ("": the review's)
    };
    TChangesView(QWidget* parent, const std::vector<ChangeRow>& rows, Mode mode, const Texts& texts);
    // Take: what the ticked rows stand for (exec() returns Accepted when they are to be taken).
    // `rows` (when given) is set to the number of ticked rows.
    std::vector<TakePart> Ticked(int* rows = nullptr) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Fill(const std::vector<ChangeRow>& rows, const Texts& texts);
    void FitToScreen();
    void UpdateTake();

    Mode mode_;
    std::vector<ChangeRow> rows_;
    QLabel* summary_;
    QTreeWidget* list_;
    QPushButton* take_ = nullptr;
    bool shown_ = false;
};

// The review before a write, in the current language: true when "Write" was pressed.
bool ReviewChanges(QWidget* parent, const std::vector<ChangeRow>& rows);

// Tests reach the view from inside its modal loop.
void SetChangesViewTestHook(std::function<void(TChangesView&)> hook);

} // namespace mk::gui
