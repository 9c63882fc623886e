// The main window's comparisons: the settings in memory against a settings file or against
// the MK's memory read afresh, shown read-only in the change list.
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "app/MainLink.h"

#include "gui/Messages.h"
#include "gui/Texts.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Changes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mk::gui {

namespace {

QString OtherModelNote(uint16_t other, uint16_t memory) {
    if (other == memory) return {};
    auto hex = [](uint16_t v) { return QString::number(v, 16).toUpper().rightJustified(4, '0'); };
    return T("Другая модель МК: код %1, в памяти %2.", "Another MK model: code %1, in memory %2.")
        .arg(hex(other), hex(memory));
}

void ShowComparison(QWidget* parent, const TMK& other, const TMK& memory, const TChangesView::Texts& texts) {
    TChangesView::Texts t = texts;
    t.note = OtherModelNote(other.DeviceCode, memory.DeviceCode);
    TChangesView view(parent, ListChanges(other.Image, memory.Image, ModelTexts(memory.DeviceCode, memory.Image)), TChangesView::Mode::Compare, t);
    view.exec();
}

} // namespace

void TMainForm::BuildCompareButtons() {
    bCompareFile_ = new QPushButton(this);
    bCompareFile_->setObjectName("bCompareFile");
    bCompareMK_ = new QPushButton(this);
    bCompareMK_->setObjectName("bCompareMK");
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {bCompareFile_, bCompareMK_}) {
        QFont f = b->font();
        f.setBold(false);
        b->setFont(f);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    if (auto* lay = qobject_cast<QVBoxLayout*>(GroupBox4_->layout())) lay->addLayout(row);
    connect(bCompareFile_, &QPushButton::clicked, this, &TMainForm::bCompareFileClick);
    connect(bCompareMK_, &QPushButton::clicked, this, &TMainForm::bCompareMKClick);
}

void TMainForm::RelabelCompareButtons() {
    bCompareFile_->setText(T("Сравнить с файлом...", "Compare with a file..."));
    bCompareMK_->setText(T("Сравнить с МК", "Compare with the MK"));
}

void TMainForm::bCompareFileClick() {
    if (busy_) return;
    const QString path = ChooseFile(false);
    if (path.isEmpty()) return;
    TMK file;
    try {
        LoadSettingsFile(file, path.toStdString());
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
        return;
    }
    ShowComparison(this, file, *mk_,
                   {T("Сравнение с файлом", "Comparison with a file") + " " + path, T("В файле", "In the file"),
                    T("В программе", "In the program"),
                    T("Нет в файле: в его каталоге нет блока для этих настроек",
                      "Not in the file: its directory holds no block for these settings"),
                    {}});
}

void TMainForm::bCompareMKClick() {
    RunExchange([this] {
        TMK device;  // the MK's memory only: the settings in memory stay as they are
        if (link_->ReadSettings(this, device, auto_) != MainLink::Outcome::Done) return;
        ShowComparison(this, device, *mk_,
                       {T("Сравнение с МК", "Comparison with the MK"), T("В МК", "On the MK"), T("В программе", "In the program"),
                        T("Нет в МК: МК не хранит блока для этих настроек",
                          "Not on the MK: the MK keeps no block for these settings"),
                        {}});
    });
}

} // namespace mk::gui
