#pragma once
// The list of settings that differ between two settings images, by editor page: before a write
// ("Write" / "Cancel") and when comparing with a file or the MK (read-only, "Close").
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
    enum class Mode { Review, Compare };
    struct Texts {
        QString title;
        QString before, after;   // headers of the two value columns
        QString missingHeading;  // heading of the rows only the second image holds ("": the review's)
        QString note;            // an extra line above the list ("" for none)
    };
    TChangesView(QWidget* parent, const std::vector<ChangeRow>& rows, Mode mode, const Texts& texts);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Fill(const std::vector<ChangeRow>& rows, const QString& missingHeading);
    void FitToScreen();

    QLabel* summary_;
    QTreeWidget* list_;
    bool shown_ = false;
};

// The review before a write, in the current language: true when "Write" was pressed.
bool ReviewChanges(QWidget* parent, const std::vector<ChangeRow>& rows);

// Tests reach the view from inside its modal loop.
void SetChangesViewTestHook(std::function<void(TChangesView&)> hook);

} // namespace mk::gui
