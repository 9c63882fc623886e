/*
 * Builds the main window and runs its steps: the settings image in mk_ comes from the device over
 * link_ or from a file, is edited and viewed, then saved or written back. ImageChanged compares it
 * with baseline_, and AskToSaveChanges asks before an action replaces it. Exchanges go through
 * RunExchange, whose busy_ flag disables commands and holds back closing and opening. Files to
 * open wait in pending_ until OpenPending can take them. The constructor builds controls; mk_ and
 * link_ are made on the first show, in FormShow, and FormClose stores the window's settings.
 */
#include "app/MainForm.h"

#include "app/MIniFile.h"
#include "app/BackupsForm.h"
#include "app/HistoryForm.h"
#include "app/JobSheetSave.h"
#include "app/VehicleArchive.h"
#include "app/MainLink.h"
#include "platform/AppSettings.h"
#include "app/ModelName.h"
#include "link/ExchangeLog.h"
#include "gui/FileFolders.h"
#include "gui/Messages.h"
#include "gui/QtTranslations.h"
#include "editor/SetParamsDlg.h"
#include "viewers/ViewJournals.h"
#include "viewers/ViewOsc.h"
#include "history/History.h"
#include "journals/JournalArchive.h"
#include "model/MK.h"
#include "model/FieldTable.h"
#include "model/SettingsFile.h"
#include "platform/AppSettingsPath.h"
#include "platform/QtIniStore.h"
#include "util/Error.h"
#include "util/FileIo.h"
#include "util/Lang.h"
#include "util/Version.h"
#include "gui/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QComboBox>
#include <QLineEdit>
#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <sstream>

namespace mk::gui {
namespace {


// A stylised trip-computer screen for the corner picture.
QPixmap TripComputerPicture() {
    // The picture is drawn at 240 by 40, the fixed size BuildControls gives Image1_, so a change
    // of one needs a change of the other.
    QPixmap pm(240, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(1, 1, 238, 38), 7, 7);
    QLinearGradient bezel(0, 0, 0, 40);
    bezel.setColorAt(0, QColor(70, 74, 80));
    bezel.setColorAt(1, QColor(25, 27, 30));
    p.fillPath(body, bezel);
    QRectF screen(8, 5, 224, 30);
    p.fillRect(screen, QColor(6, 20, 34));
    QFont big("DejaVu Sans Mono");
    big.setPixelSize(20);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(90, 220, 255));
    p.drawText(QRectF(12, 5, 90, 30), Qt::AlignVCenter | Qt::AlignLeft, "7.9");
    QFont small("DejaVu Sans");
    small.setPixelSize(9);
    p.setFont(small);
    p.setPen(QColor(150, 190, 210));
    p.drawText(QRectF(56, 8, 40, 12), Qt::AlignLeft, "l/100");
    p.setPen(QColor(255, 190, 60));
    p.setFont(big);
    p.drawText(QRectF(110, 5, 70, 30), Qt::AlignVCenter | Qt::AlignRight, "92");
    p.setFont(small);
    p.drawText(QRectF(183, 8, 40, 12), Qt::AlignLeft, "°C");
    // A small bar gauge along the bottom of the screen.
    for (int i = 0; i < 12; ++i) {
        // Eight bars are lit and four are dim. The last one starts at 183 + 11 * 4 = 227 and ends
        // at 230, inside the screen's right edge at 232.
        QColor c = i < 8 ? QColor(70, 200, 120) : QColor(60, 70, 80);
        p.fillRect(QRectF(183 + i * 4, 24, 3, 7), c);
    }
    return pm;
}

// Word wrap matters beyond looks: FitTexts asks such a label for the height its text needs at a
// fixed width. The text itself comes later, from Relabel.
QLabel* CentredLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

QPushButton* StepButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setMinimumHeight(25);
    b->setAutoDefault(false);
    return b;
}

QGroupBox* StepGroup(QWidget* parent, const char* name, QLabel* label, QPushButton* button) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(name);
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    // Children keep the normal weight; only the caption is bold.
    QFont normal = label->font();
    // setBold(false) marks the weight as set on the label itself. Without it the label would take
    // over the bold font of the group once the layout makes it the group's child.
    normal.setBold(false);
    label->setFont(normal);
    auto* lay = new QVBoxLayout(g);
    lay->setContentsMargins(8, 6, 8, 8);
    lay->addWidget(label);
    lay->addWidget(button);
    return g;
}

} // namespace

// The window flags leave out the maximise button. An empty iniPath means the application's usual
// settings file; a path of its own keeps a window's settings, recovery file and archive apart from
// that one. The link and the model do not exist yet after construction.
TMainForm::TMainForm(const QString& iniPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      iniPath_(iniPath.isEmpty() ? platform::AppSettingsFilePath() : iniPath) {
    setObjectName("MainForm");
    archive_ = std::make_unique<VehicleArchive>(iniPath_);
    pendingTimer_ = new QTimer(this);
    // The timer retries files waiting in pending_ ten times a second. It runs while there is
    // something to wait for: RequestOpen starts it and OpenPending stops it.
    pendingTimer_->setInterval(100);
    connect(pendingTimer_, &QTimer::timeout, this, &TMainForm::OpenPending);
    BuildControls();
    SetMessageParent(this);
}

// The job sheet of the last write. KeepJobSheet fills it, and bJobSheetClick saves it; lastSheet_
// is null while there is no write to report.
struct LastWriteSheet {
    jobsheet::JobSheet sheet;
};

// Defaulted at this place because LastWriteSheet is complete here, as deleting the object held by
// lastSheet_ requires.
TMainForm::~TMainForm() = default;

// Creates the controls mostly without texts, lays them out and connects them. The captions come
// from Relabel, which runs again at each change of language, so a new control with a text needs a
// line there too.
void TMainForm::BuildControls() {
    Label5_ = CentredLabel(this, "Label5");
    {
        QFont f = Label5_->font();
        f.setBold(true);
        Label5_->setFont(f);
        QPalette pal = Label5_->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        Label5_->setPalette(pal);
        Label5_->setMinimumHeight(49);
    }
    cbAuto_ = new QCheckBox(this);
    cbAuto_->setObjectName("cbAuto");
    QFont bold = cbAuto_->font();
    bold.setBold(true);
    cbAuto_->setFont(bold);
    bRS232_ = StepButton(this, "bRS232");

    Label2_ = CentredLabel(this, "Label2");
    bGetParams_ = StepButton(this, "bGetParams");
    Label6_ = CentredLabel(this, "Label6");
    bLoadParams_ = StepButton(this, "bLoadParams");
    // This group is put together by hand because it holds two pairs of label and button, and
    // StepGroup takes one pair.
    GroupBox1_ = new QGroupBox(this);
    GroupBox1_->setObjectName("GroupBox1");
    GroupBox1_->setFont(bold);
    // The same step as in StepGroup: an explicit normal weight stops the group's bold font from
    // reaching these two labels.
    for (QLabel* l : {Label2_, Label6_}) {
        QFont f = l->font();
        f.setBold(false);
        l->setFont(f);
    }
    {
        auto* lay = new QVBoxLayout(GroupBox1_);
        lay->setContentsMargins(8, 6, 8, 8);
        lay->addWidget(Label2_);
        lay->addWidget(bGetParams_);
        lay->addSpacing(6);
        lay->addWidget(Label6_);
        lay->addWidget(bLoadParams_);
    }
    Label3_ = CentredLabel(this, "Label3");
    bEditParams_ = StepButton(this, "bEditParams");
    GroupBox2_ = StepGroup(this, "GroupBox2", Label3_, bEditParams_);
    Label7_ = CentredLabel(this, "Label7");
    bViewJournals_ = StepButton(this, "bViewJournals");
    GroupBox5_ = StepGroup(this, "GroupBox5", Label7_, bViewJournals_);
    Label8_ = CentredLabel(this, "Label8");
    bViewOsc_ = StepButton(this, "bViewOsc");
    GroupBox6_ = StepGroup(this, "GroupBox6", Label8_, bViewOsc_);
    Label4_ = CentredLabel(this, "Label4");
    bSaveParams_ = StepButton(this, "bSaveParams");
    GroupBox3_ = StepGroup(this, "GroupBox3", Label4_, bSaveParams_);
    Label1_ = CentredLabel(this, "Label1");
    bSetParams_ = StepButton(this, "bSetParams");
    GroupBox4_ = StepGroup(this, "GroupBox4", Label1_, bSetParams_);
    BuildCompareButtons();

    cbEnglishVersion_ = new QCheckBox(this);
    cbEnglishVersion_->setObjectName("cbEnglishVersion");
    cbEnglishVersion_->setFont(bold);

    lQW_ = new QLabel("QW", this);
    lQW_->setObjectName("lQW");
    {
        QFont f = lQW_->font();
        f.setBold(true);
        f.setPixelSize(33);
        lQW_->setFont(f);
        QPalette pal = lQW_->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        lQW_->setPalette(pal);
    }
    Image1_ = new QLabel(this);
    Image1_->setObjectName("Image1");
    Image1_->setPixmap(TripComputerPicture());
    Image1_->setFixedSize(240, 40);

    auto* left = new QVBoxLayout;
    left->addWidget(Label5_);
    left->addSpacing(4);
    left->addWidget(cbAuto_);
    left->addSpacing(4);
    left->addWidget(bRS232_);
    left->addSpacing(6);
    left->addWidget(GroupBox1_);
    left->addWidget(GroupBox2_);
    bRecent_ = StepButton(this, "bRecent");
    mRecent_ = new QMenu(bRecent_);
    mRecent_->setObjectName("mRecent");
    // With a menu set, a click on the button opens the menu instead of needing a handler;
    // FillRecent supplies its entries.
    bRecent_->setMenu(mRecent_);
    left->addWidget(bRecent_);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(cbEnglishVersion_, 0, Qt::AlignRight);
    right->addWidget(GroupBox5_);
    right->addWidget(GroupBox6_);
    right->addWidget(GroupBox3_);
    right->addWidget(GroupBox4_);
    right->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(lQW_);
    bottom->addSpacing(24);
    bottom->addWidget(Image1_);
    right->addLayout(bottom);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(8, 8, 8, 8);
    auto* cols = new QHBoxLayout;
    cols->setSpacing(8);
    cols->addLayout(left, 1);
    cols->addLayout(right, 1);
    whole->addLayout(cols);
    // The status line: what is loaded, and the report of the last action.
    lStatus_ = new QLabel(this);
    lStatus_->setObjectName("lStatus");
    lStatus_->setFrameShape(QFrame::StyledPanel);
    lStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lConfirm_ = new QLabel(this);
    lConfirm_->setObjectName("lConfirm");
    lConfirm_->setFrameShape(QFrame::StyledPanel);
    lConfirm_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* l : {lStatus_, lConfirm_}) {
        l->setMinimumWidth(0);
        // The Ignored policy keeps the text's width out of the layout's size hint. Otherwise a
        // long path in the status line would widen the window, whose size FitTexts takes from that
        // hint.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        l->setMinimumHeight(l->fontMetrics().height() + 6);
    }
    whole->addWidget(lStatus_);
    whole->addWidget(lConfirm_);
    // The vehicle label: proposed after a read or a load, typed or confirmed by the user.
    lVehicle_ = new QLabel(this);
    lVehicle_->setObjectName("lVehicle");
    cbVehicle_ = new QComboBox(this);
    cbVehicle_->setObjectName("cbVehicle");
    cbVehicle_->setEditable(true);
    // A typed label is not added to the list by the combo box itself; the list is refilled from
    // the archive in SetVehicle.
    cbVehicle_->setInsertPolicy(QComboBox::NoInsert);
    cbVehicle_->setMinimumContentsLength(24);
    lVehicle_->setBuddy(cbVehicle_);
    auto* vehicleRow = new QHBoxLayout;
    vehicleRow->addWidget(lVehicle_);
    vehicleRow->addWidget(cbVehicle_, 1);
    whole->addLayout(vehicleRow);
    bBackups_ = StepButton(this, "bBackups");
    bHistory_ = StepButton(this, "bHistory");
    bJobSheet_ = StepButton(this, "bJobSheet");
    bSaveLog_ = StepButton(this, "bSaveLog");
    auto* tools = new QHBoxLayout;
    tools->addWidget(bBackups_);
    tools->addWidget(bHistory_);
    tools->addWidget(bJobSheet_);
    tools->addWidget(bSaveLog_);
    tools->addStretch(1);
    whole->addLayout(tools);

    // Both columns are held at 393 pixels through their widgets. Together with the 8 pixels
    // between them and the margins of 8 on each side this makes 393 + 8 + 393 + 16 = 810, the
    // least width FitTexts gives the window.
    for (QWidget* w : std::initializer_list<QWidget*>{Label5_, bRS232_, GroupBox1_, GroupBox2_, GroupBox3_,
                                                      GroupBox4_, GroupBox5_, GroupBox6_})
        w->setFixedWidth(393);

    // The check boxes are connected by clicked, which setChecked does not emit. FormShow can
    // therefore set them from the stored settings without running the handlers.
    connect(cbAuto_, &QCheckBox::clicked, this, &TMainForm::cbAutoClick);
    connect(bRS232_, &QPushButton::clicked, this, &TMainForm::bRS232Click);
    connect(bGetParams_, &QPushButton::clicked, this, &TMainForm::bGetParamsClick);
    connect(bLoadParams_, &QPushButton::clicked, this, &TMainForm::bLoadParamsClick);
    connect(bEditParams_, &QPushButton::clicked, this, &TMainForm::bEditParamsClick);
    connect(bViewJournals_, &QPushButton::clicked, this, &TMainForm::bViewJournalsClick);
    connect(bViewOsc_, &QPushButton::clicked, this, &TMainForm::bViewOscClick);
    connect(bSaveParams_, &QPushButton::clicked, this, &TMainForm::bSaveParamsClick);
    connect(bSetParams_, &QPushButton::clicked, this, &TMainForm::bSetParamsClick);
    connect(cbEnglishVersion_, &QCheckBox::clicked, this, &TMainForm::cbEnglishVersionClick);
    connect(bSaveLog_, &QPushButton::clicked, this, &TMainForm::bSaveLogClick);
    connect(bBackups_, &QPushButton::clicked, this, &TMainForm::bBackupsClick);
    connect(bHistory_, &QPushButton::clicked, this, &TMainForm::bHistoryClick);
    connect(bJobSheet_, &QPushButton::clicked, this, &TMainForm::bJobSheetClick);
    // Return or loss of focus ends typing, and choosing from the list comes through activated.
    // Both may arrive for one change; VehicleTyped ignores the second because the label is then
    // already the current one.
    connect(cbVehicle_->lineEdit(), &QLineEdit::editingFinished, this, &TMainForm::VehicleTyped);
    connect(cbVehicle_, &QComboBox::activated, this, [this](int) { VehicleTyped(); });
    setAcceptDrops(true);
    AddShortcuts();

    // Comes last because UpdateCommandStates goes through the button pointers, so the buttons have
    // to exist. Until an image is read, loaded or restored the commands that need one stay
    // disabled.
    SetImageCommands(false);
}

void TMainForm::Relabel() {
    Label5_->setText(T("Внимание! Для правильной работы программы НЕОБХОДИМО предварительно загрузить в МК последнюю версию ПО.",
                       "Attention! For the program to work correctly, you MUST first download the latest version of the software to the device."));
    cbAuto_->setText(T("&Искать МК автоматически", "Search for the device &automatically"));
    GroupBox1_->setTitle(T("Шаг 1", "Step 1"));
    Label2_->setText(T("Для адекватного отображения возможных вариантов настроек считайте текущие настройки МК.",
                       "For an adequate display of possible settings, read the current settings of the device."));
    bGetParams_->setText(T("Считать настройки из &МК", "&Read settings from the device"));
    Label6_->setText(T("или, если Вы ранее уже сохраняли настройки на диск, считайте файл с диска.",
                       "or, if you have previously saved the settings to disk, read the file from disk."));
    bLoadParams_->setText(T("Считать настройки из &файла на диске", "Read settings from a &file on disk"));
    GroupBox2_->setTitle(T("Шаг 2", "Step 2"));
    Label3_->setText(T("Произведите изменения настроек.", "Make changes to the settings."));
    bEditParams_->setText(T("&Редактировать настройки", "&Edit settings"));
    GroupBox5_->setTitle(T("Шаг 2a", "Step 2a"));
    Label7_->setText(T("Просмотрите журналы поездок, заправок и ошибок", "View the logs of trips, gas stations and faults"));
    bViewJournals_->setText(T("Просмотреть &журналы", "View lo&gs"));
    GroupBox6_->setTitle(T("Шаг 2b", "Step 2b"));
    Label8_->setText(T("Просмотрите записанные данные осциллографа", "View the recorded data of the oscilloscope"));
    bViewOsc_->setText(T("Просмотреть данные &осциллографа", "View the &oscilloscope data"));
    GroupBox3_->setTitle(T("Шаг 3", "Step 3"));
    Label4_->setText(T("Для возможности повторного просмотра или редактирования сохраните настройки на диск.",
                       "To be able to view or edit the settings again, save the settings to disk."));
    bSaveParams_->setText(T("&Сохранить настройки в файл на диске", "&Save the settings to a file on disk"));
    GroupBox4_->setTitle(T("Шаг 4", "Step 4"));
    Label1_->setText(T("Запишите настройки в МК", "Write the settings to the device"));
    bSetParams_->setText(T("&Записать настройки в МК", "&Write the settings to the device"));
    RelabelCompareButtons();
    // "СОМ" in the Russian text is written with Cyrillic letters.
    bRS232_->setText(T("Выбрать СОМ-порт &вручную", "Select the &COM port manually"));
    cbEnglishVersion_->setText("English &language");
    bRecent_->setText(T("&Недавние файлы", "Rece&nt files"));
    bBackups_->setText(T("Резервные &копии...", "&Backups..."));
    bHistory_->setText(T("&История...", "&History..."));
    bJobSheet_->setText(T("Лист &работ...", "&Job sheet..."));
    lVehicle_->setText(T("&Машина (номер, VIN или клиент):", "&Vehicle (plate, VIN or customer):"));
    cbVehicle_->lineEdit()->setPlaceholderText(T("без метки", "unlabelled"));
    bSaveLog_->setText(T("Сохранить журнал о&бмена...", "Save the e&xchange log..."));
    // These rebuild the texts that depend on data as well as on language: the menu of recent
    // files, the status line and the last confirmation.
    FillRecent();
    RefreshStatus();
    // Has to follow the new texts, since label heights and the window size are computed from them.
    FitTexts();
}

// The mnemonics (Alt+letter, underlined) are set with the texts above; these are the usual
// keys besides. Writing is F9, not Ctrl+W: in most programs Ctrl+W closes a window, and a
// hand used to that must not start a write to the MK.
void TMainForm::AddShortcuts() {
    const std::pair<QPushButton*, QKeySequence> keys[] = {
        {bLoadParams_, QKeySequence(Qt::CTRL | Qt::Key_O)}, {bSaveParams_, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {bEditParams_, QKeySequence(Qt::CTRL | Qt::Key_E)}, {bGetParams_, QKeySequence(Qt::Key_F5)},
        {bSetParams_, QKeySequence(Qt::Key_F9)}};
    for (const auto& [button, key] : keys) {
        // The action belongs to the window and is not disabled along with the button, so the
        // button's state is tested when the key is pressed. Going through click() gives the key
        // the same handler as the mouse. The button is also the connection's context, which ends
        // the connection if the button is deleted.
        auto* a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, button, [button] {
            if (button->isEnabled()) button->click();
        });
        addAction(a);
        button->setToolTip(key.toString(QKeySequence::NativeText));
    }
}

// Wrapped labels get the height their text needs in this language; the window keeps a fixed
// size that shows every text whole.
void TMainForm::FitTexts() {
    // Labels inside a group get 393 - 24 = 369 pixels, which leaves room for the group's margins
    // of 8 on both sides and its frame. Label5_ stands in the column directly and takes the full
    // 393.
    for (QLabel* l : {Label5_, Label1_, Label2_, Label3_, Label4_, Label6_, Label7_, Label8_}) {
        const int w = l == Label5_ ? 393 : 393 - 24;
        l->setFixedWidth(w);
        l->setFixedHeight(l->heightForWidth(w));
    }
    // The limits of the previous call are lifted first. The maximised branch below sets a minimum
    // and nothing else, so a maximum left by an earlier setFixedSize would go on limiting the
    // window.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Makes the layout take in the new label heights now; otherwise it would do so at a later
    // event, and sizeHint below could still answer for the old texts.
    layout()->invalidate();
    layout()->activate();
    QSize want = sizeHint().expandedTo(QSize(810, 417));
    // A maximised window keeps its state; otherwise the size is fixed.
    if (windowState() & Qt::WindowMaximized) setMinimumSize(want);
    else setFixedSize(want);
}

// Remembers whether the image commands may be used at all. The flag outlasts an exchange: busy_
// disables the buttons meanwhile, and afterwards they return to what is stored here.
void TMainForm::SetImageCommands(bool enabled) {
    imageCommands_ = enabled;
    UpdateCommandStates();
}

// While an exchange runs, everything that starts an exchange or touches the model waits.
void TMainForm::UpdateCommandStates() {
    // Derives the enabled states from imageCommands_, busy_, auto_, recent_ and lastSheet_. Code
    // that changes one of these has to call this afterwards, or the buttons go on showing the old
    // state.
    for (QPushButton* b : {bEditParams_, bViewJournals_, bViewOsc_, bSaveParams_, bSetParams_, bCompareFile_, bCompareMK_})
        b->setEnabled(imageCommands_ && !busy_);
    bGetParams_->setEnabled(!busy_);
    bLoadParams_->setEnabled(!busy_);
    // Choosing the port by hand makes sense while the automatic search is off.
    bRS232_->setEnabled(!auto_ && !busy_);
    cbAuto_->setEnabled(!busy_);
    bRecent_->setEnabled(!recent_.isEmpty() && !busy_);
    bBackups_->setEnabled(!busy_);
    bHistory_->setEnabled(!busy_);
    // A sheet without the memory after the write has nothing to show as the result, so its button
    // stays disabled.
    bJobSheet_->setEnabled(!busy_ && lastSheet_ && !lastSheet_->sheet.after.empty());
    bSaveLog_->setEnabled(!busy_);
}

// A window can be shown many times, for example after being hidden, but the start work must run
// once. shown_ is set before FormShow because FormShow may end in RequestOpen, and OpenPending
// does nothing while shown_ is false.
void TMainForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// The start work of the window: make the link and the model, read the stored settings, set up
// language and controls, offer the recovery file and then open the file given at the start.
void TMainForm::FormShow() {
    // The current folder stays the one the program was started from: relative paths given
    // by the user mean that folder.
    link_ = std::make_unique<MainLink>();
    // Defaults that hold if the settings file cannot be read. A failure below is shown in a box
    // and the start goes on with whatever had been taken over by then.
    auto_ = true;
    EnglishVersion = false;
    mk_ = std::make_unique<TMK>();
    // Centred before the saved placement is applied.
    if (QScreen* s = screen()) {
        QRect avail = s->availableGeometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    try {
        TMIniFile ini(iniPath_);
        link_->LoadPortSettings(ini.Store());
        const platform::AppSettings settings = platform::AppSettings::Read(ini.Store(), iniPath_);
        auto_ = settings.autoSearch;
        EnglishVersion = settings.englishVersion;
        // The stored size is not applied, because FitTexts decides the size from the texts.
        ini.LoadPlacement("MainWindow", *this, false);
        LoadFileFolders(ini.Store());
        recent_.clear();
        for (int i = 1; i <= kRecentFiles; ++i) {
            // Empty slots are skipped, so a list shorter than kRecentFiles comes back without
            // gaps.
            const std::string f = ini.Store().ReadString("Recent", "File" + std::to_string(i), "");
            if (!f.empty()) recent_ << QString::fromStdString(f);
        }
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
    // The language is applied as soon as it is known, ahead of the texts set by Relabel and the
    // questions asked by OfferRecovery.
    ApplyQtTranslations(EnglishVersion);
    link_->CloseAtStart(auto_);
    if (!link_->StartNote(EnglishVersion).isEmpty()) Confirm([this] { return link_->StartNote(EnglishVersion); });
    cbAuto_->setChecked(auto_);
    cbEnglishVersion_->setChecked(EnglishVersion);
    Relabel();
    UpdateCommandStates();
    // Recovery comes before the start file. Restored settings count as unsaved, so opening the
    // start file then asks about them instead of replacing them silently.
    OfferRecovery();
    if (!startFile_.isEmpty()) {
        // The path is copied and the member cleared first, so the start file is requested once.
        const QString f = startFile_;
        startFile_.clear();
        RequestOpen(f, true);
    }
}

// The recovery file lies beside the settings file in use, so windows with settings files in
// different folders do not share one.
QString TMainForm::RecoveryFile() const {
    return QDir(QFileInfo(iniPath_).absolutePath()).filePath("mkconfig-recovery.trvs");
}

// The settings file format keeps the image whole; the file it came from is noted in the
// application settings so that the restored settings save there.
bool TMainForm::WriteRecovery() {
    // The image is written before the name of its file. If noting the name fails, the result is
    // false although the image is already on disk. An empty currentFile_, as after a read from the
    // device, is stored as an empty name and restores as settings without a file.
    try {
        mk::SaveSettingsFile(*mk_, RecoveryFile().toStdString());
        TMIniFile ini(iniPath_);
        ini.Store().WriteString("Recovery", "File", currentFile_.toStdString());
        return true;
    } catch (const std::exception& ex) {
        // Nothing better can be done at the end of a session than to say it on the terminal.
        qWarning("mkconfig: the unsaved settings could not be kept: %s", ex.what());
        return false;
    }
}

void TMainForm::OfferRecovery() {
    const QString path = RecoveryFile();
    if (!QFileInfo(path).isFile()) return;
    std::string original;
    try {
        TMIniFile ini(iniPath_);
        // Failing to read the name does not stop the recovery; the settings then come back without
        // a file to belong to.
        original = ini.Store().ReadString("Recovery", "File", "");
    } catch (const std::exception&) {
    }
    if (AskYesNo(T("Восстановить настройки, которые не были сохранены?", "Restore the settings that were not saved?"),
                 SafeAnswer::Yes)) {
        try {
            mk::LoadSettingsFile(*mk_, path.toStdString());
        } catch (const std::exception& ex) {
            // A broken recovery file stays for the user to look at; the start goes on empty.
            ShowError(QString::fromUtf8(ex.what()));
            return;
        }
        SetImageCommands(true);
        haveImage_ = true;
        baseline_.clear();  // what was last saved is not this: the restored settings are unsaved
        currentFile_ = QString::fromStdString(original);
        Confirm([] { return T("Несохранённые настройки восстановлены", "Restored the settings that were not saved"); });
    }
    // Reached after a successful restore and after the answer No, so the same question does not
    // return at the next start. A file that could not be loaded has left the method above and is
    // kept.
    QFile::remove(path);
}

// The answer tells whether the session may end. Without leave to ask, unsaved settings go into the
// recovery file; otherwise the usual question is put, and Cancel or a save that did not happen
// gives false.
bool TMainForm::CommitData(bool mayAsk) {
    if (!ImageChanged()) return true;
    if (!mayAsk) return WriteRecovery();
    if (!AskToSaveChanges()) return false;
    // The user has decided about the changes, perhaps with No, which leaves ImageChanged true. The
    // flag keeps closeEvent from asking the same thing again.
    sessionAnswered_ = true;
    return true;
}

// The way out that asks nothing about unsaved settings: they go into the recovery file. Before the
// first show link_ and mk_ do not exist, hence the test at the top. A running exchange is asked to
// cancel but is not waited for.
void TMainForm::SaveForSessionEnd() {
    if (!shown_) return;
    if (busy_) link_->RequestCancel();
    if (ImageChanged()) WriteRecovery();
    FormClose();
}

void TMainForm::closeEvent(QCloseEvent* e) {
    if (busy_) {
        // An exchange is in progress: cancel it first; the window closes when it has ended.
        closeAfterExchange_ = true;
        // The request returns while the exchange is still winding down. RunExchange sees
        // closeAfterExchange_ at its end and calls close() again, which comes back here with busy_
        // false.
        link_->RequestCancel();
        e->ignore();
        return;
    }
    if (!sessionAnswered_ && !AskToSaveChanges()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

// Writes back what FormShow read. Before the first show nothing has been read, so saving then
// would put starting values over the stored ones. A failure is reported but does not keep the
// window open.
void TMainForm::FormClose() {
    if (!shown_) return;
    try {
        TMIniFile ini(iniPath_);
        link_->SavePortSettings(ini.Store());
        ini.Store().WriteBool("Common", "Auto", auto_);
        ini.Store().WriteBool("Common", "EnglishVersion", EnglishVersion);
        ini.SavePlacement("MainWindow", *this);
        SaveFileFolders(ini.Store());
        // Every slot is written, the unused ones as empty strings. If the list shrank from three
        // files to two, File3 is emptied; otherwise the dropped file would return at the next
        // start.
        for (int i = 1; i <= kRecentFiles; ++i)
            ini.Store().WriteString("Recent", "File" + std::to_string(i),
                                    i <= recent_.size() ? recent_[i - 1].toStdString() : std::string());
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
}

void TMainForm::cbAutoClick() {
    auto_ = cbAuto_->isChecked();
    // Needed because the button for choosing the port is enabled or disabled by auto_.
    UpdateCommandStates();
}

void TMainForm::cbEnglishVersionClick() {
    // The flag is set first because the texts made by Relabel follow it. The choice reaches the
    // settings file in FormClose.
    EnglishVersion = cbEnglishVersion_->isChecked();
    ApplyQtTranslations(EnglishVersion);
    Relabel();
}

// Runs body with the commands disabled. An exception from it is shown here and does not reach the
// caller, and a call made while busy_ is set returns without running body. A caller that must know
// whether its work was done has to record that inside body, as bEditParamsClick does.
void TMainForm::RunExchange(const std::function<void()>& body) {
    if (busy_) return;  // the link is not re-entrant
    busy_ = true;
    UpdateCommandStates();
    try {
        body();
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
    // Cleared before the close below; with busy_ still set, closeEvent would only postpone the
    // close again.
    busy_ = false;
    UpdateCommandStates();
    // A close asked for during the exchange happens now that it has ended.
    if (closeAfterExchange_) {
        // Reset before close(), since the user may answer Cancel to the question about unsaved
        // changes. The window then stays, and a later exchange must not close it.
        closeAfterExchange_ = false;
        close();
    }
}

// The unsaved-changes question; Enter answers Yes (save), Escape Cancel. False when the action
// that would lose the changes must not happen: Cancel, or Yes and the save did not happen
// (the save dialog was cancelled, the save failed).
bool TMainForm::AskToSaveChanges() {
    if (!ImageChanged()) return true;
    switch (AskYesNoCancel(T("Возможно, настройки были изменены, но не сохранены на диске. Сохранить?",
                             "It is possible that the settings were changed, but not saved to disk. Save it?"))) {
    case Answer::Yes: return SaveSettingsFile();
    case Answer::No: return true;
    case Answer::Cancel: return false;
    }
    return false;
}

// Changes one field so that the image counts as edited. The modulo keeps the value within 0 to 199
// and still different: 90 becomes 91 and 199 becomes 0. StoreBlock is part of it because
// ImageChanged compares the image, not the fields.
void TMainForm::MarkChangedForTest() {
    const FieldDef* f = FindField("VelocityLimit");
    mk_->LoadBlock(f->block);
    mk_->Set("VelocityLimit", (mk_->Get("VelocityLimit") + 1) % 200);
    mk_->StoreBlock(f->block);
    RefreshStatus();
}

void TMainForm::bRS232Click() {
    // The port dialog runs as an exchange too, so no other use of the link can begin while it is
    // open.
    RunExchange([this] { link_->SelectPortDialog(this); });
}

void TMainForm::bGetParamsClick() {
    if (busy_) return;
    // Asked before the exchange starts, because a successful read replaces the image.
    if (!AskToSaveChanges()) return;
    RunExchange([this] {
        MainLink::Outcome r = link_->ReadSettings(this, *mk_, auto_);
        // A failed read changes nothing in the model, so an image already held stays usable
        // (and savable): the commands keep their state then.
        if (r == MainLink::Outcome::Done) {
            SetImageCommands(true);
            haveImage_ = true;
            // The image just read is the new reference, so it counts as unchanged although it is
            // in no file. The file name is cleared with it; a later save then proposes the model's
            // name.
            baseline_ = mk_->Image;
            currentFile_.clear();
            lastPort_ = link_->PortPath();
            // Plain copies for the confirmation below, which is run again at every refresh of the
            // status. It must go on telling about this read even after the image or the port has
            // changed.
            const size_t bytes = mk_->Image.size();
            const QString model = ModelName(*mk_), port = lastPort_;
            QString error;
            // The image stays in use when the archive reports an error; the user is told that the
            // history lacks this read.
            SetVehicle(archive_->AfterRead(*mk_, port, error));
            if (!error.isEmpty())
                ShowError(T("Чтение не сохранено в истории: ", "The read was not kept in the history: ") + error);
            Confirm([=] {
                return T("Считано %1 байт из %2 через %3", "Read %1 bytes from %2 on %3").arg(bytes).arg(model, port);
            });
        } else if (r == MainLink::Outcome::Cancelled) {
            Confirm([] { return T("Чтение отменено: настройки в программе не изменились",
                                  "Read cancelled: the settings in the program are unchanged"); });
        } else {
            Confirm([] { return T("Чтение не удалось: настройки в программе не изменились",
                                  "Read failed: the settings in the program are unchanged"); });
        }
    });
    // Stands outside the body so that the status is refreshed after an exception as well, which
    // RunExchange has caught by then.
    RefreshStatus();
}

// Writes the settings to the device, then archives the write, prepares its job sheet and reports
// the outcome. The order matters: the archive may settle the vehicle label, and the job sheet
// copies that label and the port.
void TMainForm::bSetParamsClick() {
    RunExchange([this] {
        // The write lays the settings over the MK's fresh memory, which may change bytes the
        // user never edited: a write leaves "changed" as it was.
        const bool changedBefore = ImageChanged();
        const SequenceOutcome r = link_->WriteSettings(this, *mk_, auto_, iniPath_);
        // Unchanged settings take the image after the write as their new baseline, so bytes
        // brought in from the device do not make them look edited. Edited settings keep the old
        // baseline and stay marked as changed until they are saved to a file.
        if (!changedBefore && haveImage_) baseline_ = mk_->Image;
        lastPort_ = link_->PortPath();
        // Without a backup path there is nothing to compare the write with, so it gets no history
        // entry, and KeepJobSheet makes no sheet for it.
        if (!r.backupPath.empty()) {
            QString error;
            SetVehicle(archive_->AfterWrite(*mk_, vehicle_, lastPort_, r, error));
            if (!error.isEmpty())
                ShowError(T("Запись не сохранена в истории: ", "The write was not kept in the history: ") + error);
        }
        KeepJobSheet(r);
        const QString model = ModelName(*mk_), port = lastPort_;
        const QString backup = QFileInfo(QString::fromStdString(r.backupPath)).fileName();
        switch (r.result) {
        case SequenceResult::Done:
            Confirm([=] { return T("Настройки записаны в %1 через %2", "Wrote the settings to %1 on %2").arg(model, port); });
            break;
        case SequenceResult::Partial:
            Confirm([=] {
                return T("Настройки записаны в %1 через %2, кроме тех, для которых в МК нет места",
                         "Wrote the settings to %1 on %2, except those the MK keeps no place for").arg(model, port);
            });
            break;
        case SequenceResult::Cancelled:
            if (r.declined)
                Confirm([] { return T("Запись отменена в окне изменений: в МК ничего не записано",
                                      "Write cancelled in the review: nothing was written to the MK"); });
            else
                Confirm([] { return T("Запись отменена: в МК ничего не записано", "Write cancelled: nothing was written to the MK"); });
            break;
        case SequenceResult::Failed:
            // A failure with a backup means the device's memory had been saved before the write
            // broke off. The backup is noted by file name in the settings file, where
            // bBackupsClick finds it for marking. Without a backup the case falls through to the
            // message that nothing was written.
            if (!backup.isEmpty()) {
                try {
                    TMIniFile ini(iniPath_);
                    NoteBrokenOffBackup(ini.Store(), backup);
                } catch (const std::exception& ex) {
                    ShowError(QString::fromUtf8(ex.what()));
                }
                Confirm([=] {
                    return T("Запись прервана; память МК до неё — в резервной копии %1",
                             "The write broke off; the MK's memory before it is in the backup %1").arg(backup);
                });
                break;
            }
            [[fallthrough]];
        default:
            Confirm([] { return T("Запись не удалась: в МК ничего не записано", "Write failed: nothing was written to the MK"); });
        }
    });
    RefreshStatus();
}

// A chooser_ that has been set answers instead of the dialog. The folder is remembered in both
// cases, and an empty result means that nothing was chosen.
QString TMainForm::ChooseFile(bool save) {
    const QString chosen = chooser_ ? chooser_(save) : RunFileDialog(save);
    RememberFolder("Settings", chosen);
    return chosen;
}

QString TMainForm::RunFileDialog(bool save) {
    const QString filter = QString::fromUtf8("Файлы настроек (*.trvs)");
    QFileDialog dlg(this);
    dlg.setObjectName(save ? "SaveDialog1" : "OpenDialog1");
    dlg.setDirectory(StartFolder("Settings"));
    dlg.setNameFilter(filter);
    dlg.setDefaultSuffix("trvs");
    if (save) {
        // The current file's name, or after a read the model's.
        QString proposed = currentFile_;
        if (proposed.isEmpty() && haveImage_) {
            proposed = ModelName(*mk_);
            // Each character that file names cannot hold on common systems, and each white space,
            // becomes an underscore: a model shown as "A/B 1" is proposed as "A_B_1.trvs".
            proposed.replace(QRegularExpression(R"([\\/:*?"<>|\s])"), "_");
            proposed += ".trvs";
        }
        if (!proposed.isEmpty()) dlg.selectFile(proposed);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // The overwrite question is asked by us, in the program's language.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        // Keeps the user from renaming or deleting files inside the dialog while choosing one to
        // open.
        dlg.setOption(QFileDialog::ReadOnly, true);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

// True means the file has been written. AskToSaveChanges relies on this: false, whether from a
// cancelled dialog, a refused overwrite or a failed write, also stops the action that would have
// lost the changes.
bool TMainForm::SaveSettingsFile() {
    QString path = ChooseFile(true);
    if (path.isEmpty()) return false;
    if (QFileInfo::exists(path) &&
        !AskYesNo(T("Файл уже существует. Переписать?", "The file already exists. Rewrite it?"), SafeAnswer::No))
        return false;
    try {
        mk::SaveSettingsFile(*mk_, path.toStdString());
    } catch (const std::exception& ex) {
        // The old file is intact (atomic save); commands and the changed flag stay as they were.
        ShowError(QString::fromUtf8(ex.what()));
        return false;
    }
    SetImageCommands(true);
    haveImage_ = true;
    // The baseline moves once the write has succeeded, and this is what clears the "changed" mark.
    baseline_ = mk_->Image;
    currentFile_ = path;
    AddRecent(path);
    const QString name = QFileInfo(path).fileName();
    Confirm([=] { return T("Настройки сохранены в файл %1", "Saved the settings to %1").arg(name); });
    return true;
}

void TMainForm::bSaveParamsClick() {
    if (busy_) return;
    SaveSettingsFile();
}

void TMainForm::bLoadParamsClick() {
    if (busy_) return;
    // The file is chosen before the question about unsaved changes, so cancelling the dialog ends
    // the matter without that question.
    QString path = ChooseFile(false);
    if (path.isEmpty()) return;
    if (AskToSaveChanges()) LoadFile(path);
}

// Loads the file and makes it the current one. It does not ask about unsaved changes; its callers
// do that first. The result tells bHistoryClick whether the label of the chosen entry may be
// applied.
bool TMainForm::LoadFile(const QString& path) {
    try {
        mk::LoadSettingsFile(*mk_, path.toStdString());
    } catch (const std::exception& ex) {
        // A refused file changes nothing in the model, so an image already held stays usable
        // (and savable): the commands keep their state.
        ShowError(QString::fromUtf8(ex.what()));
        RefreshStatus();
        return false;
    }
    SetImageCommands(true);
    haveImage_ = true;
    baseline_ = mk_->Image;
    // Stored as an absolute path, so it still names the same file if the current folder changes,
    // and it matches the form AddRecent keeps.
    currentFile_ = QFileInfo(path).absoluteFilePath();
    RememberFolder("Settings", currentFile_);
    AddRecent(currentFile_);
    const QString name = QFileInfo(path).fileName();
    const size_t bytes = mk_->Image.size();
    // A settings file is loaded without a label being given, so the archive proposes one from the
    // image; the user can correct it in the box.
    SetVehicle(archive_->Propose(*mk_));
    Confirm([=] { return T("Загружен файл %1 (%2 байт)", "Loaded %1 (%2 bytes)").arg(name).arg(bytes); });
    return true;
}

// What the job sheet of a write tells, kept until the next write.
void TMainForm::KeepJobSheet(const SequenceOutcome& r) {
    // The old sheet goes first. If this write leaves no backup or the backup cannot be read, there
    // is no sheet at all rather than one about an earlier write.
    lastSheet_.reset();
    if (r.backupPath.empty()) return;
    TMK before;
    try {
        // The backup is loaded into a model of its own, which leaves the settings in mk_
        // untouched.
        LoadSettingsFile(before, r.backupPath);
    } catch (const std::exception&) {
        return;  // no sheet without the memory before the write
    }
    bool verified = true;
    {
        platform::QtIniStore ini(iniPath_);
        verified = ini.ReadBool("Common", "VerifyWrite", true);
    }
    lastSheet_ = std::make_unique<LastWriteSheet>();
    jobsheet::JobSheet& s = lastSheet_->sheet;
    s.label = vehicle_;
    s.time = QDateTime::currentSecsSinceEpoch();
    s.port = lastPort_;
    s.deviceCode = mk_->DeviceCode;
    s.before = before.Image;
    s.after = mk_->Image;
    s.backupFile = QFileInfo(QString::fromStdString(r.backupPath)).fileName();
    // A write that broke off before its blocks were through left the MK in a state nobody knows.
    const bool done = r.result == SequenceResult::Done || r.result == SequenceResult::Partial;
    const bool checkFailed = r.cause == FailureCause::Verify;
    const bool partial = r.result == SequenceResult::Partial;
    // The first matching case wins. A cancelled write that has a backup gives "unfinished"; a
    // write stopped by the check gives "failed" when checking is on. With checking switched off a
    // partial write gives "off", not "partial", because the missing check is the more important
    // thing to tell.
    s.check = jobsheet::CheckText(!done && !checkFailed ? "unfinished"
                                  : !verified           ? "off"
                                  : checkFailed         ? "failed"
                                  : partial             ? "partial"
                                                        : "ok");
}

void TMainForm::bJobSheetClick() {
    if (busy_ || !lastSheet_) return;
    lastSheet_->sheet.label = vehicle_;  // a label typed after the write
    // The PDF is named after the backup with its last extension replaced, so "car.2.trvs" suggests
    // "car.2.pdf".
    const QString suggested = QFileInfo(lastSheet_->sheet.backupFile).completeBaseName() + ".pdf";
    SaveJobSheet(this, lastSheet_->sheet, [&] { return chooser_ ? chooser_(true) : ChooseJobSheetFile(this, suggested); });
}

void TMainForm::SetVehicle(const QString& label) {
    vehicle_ = label;
    const QStringList known = archive_->Vehicles();
    // Filling an empty combo box selects its first entry and puts that into the edit field. The
    // label therefore has to be set after the list, or the first known vehicle would appear in its
    // place.
    cbVehicle_->clear();
    cbVehicle_->addItems(known);
    cbVehicle_->setEditText(label);
}

// A label typed or chosen: the settings carry it, and what the last exchange archived too.
void TMainForm::VehicleTyped() {
    const QString label = cbVehicle_->currentText().trimmed();
    // Leaving the field without a change also ends up here. Spaces around the label do not count:
    // " A1 " equals the current "A1", and the archive is not touched.
    if (label == vehicle_) return;
    vehicle_ = label;
    QString error;
    // An error from the archive is shown, but the new label stays in vehicle_ and goes with the
    // next write.
    archive_->Relabel(label, error);
    if (!error.isEmpty()) ShowError(error);
}

// The history window; an entry chosen there is loaded like a settings file, with its label.
void TMainForm::bHistoryClick() {
    if (busy_) return;
    THistoryForm dlg(archive_->Folder(), link_->BackupFolders(iniPath_), this);
    if (dlg.exec() != QDialog::Accepted || dlg.Chosen().isEmpty()) return;
    if (!AskToSaveChanges()) return;
    // LoadFile has already set a proposed label. The one from the history entry replaces it,
    // unless the entry has none.
    if (LoadFile(dlg.Chosen()) && !dlg.ChosenLabel().isEmpty()) SetVehicle(dlg.ChosenLabel());
}

// The newest first, each file once, at most kRecentFiles.
void TMainForm::AddRecent(const QString& path) {
    // The absolute path makes the same file comparable however it was given. Opening C from a list
    // A, B, C removes it and puts it in front, giving C, A, B.
    const QString full = QFileInfo(path).absoluteFilePath();
    recent_.removeAll(full);
    recent_.prepend(full);
    while (recent_.size() > kRecentFiles) recent_.removeLast();
    FillRecent();
}

void TMainForm::FillRecent() {
    // Clearing the menu also deletes the actions it owns, and their connections with them.
    mRecent_->clear();
    int n = 0;
    for (const QString& f : recent_) {
        const QFileInfo fi(f);
        QAction* a = mRecent_->addAction(QString("&%1  %2  —  %3").arg(++n).arg(fi.fileName(), QDir::toNativeSeparators(fi.absolutePath())));
        // The path is captured by value, since recent_ may be reordered or shortened before the
        // entry is chosen.
        connect(a, &QAction::triggered, this, [this, f] { OpenRecent(f); });
    }
    bRecent_->setEnabled(!recent_.isEmpty() && !busy_);
}

// Brings the window to the front and then requests the file; an empty path stops at bringing it
// forward. On the first call show() leads through showEvent to FormShow, so the start work
// precedes the request.
void TMainForm::OpenFile(const QString& path) {
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
    if (!path.isEmpty()) RequestOpen(path, true);
}

// Choosing a recent file loads it, after the question about unsaved changes.
void TMainForm::OpenRecent(const QString& path) { RequestOpen(path, true); }

namespace {
// Why `path` cannot be a settings file to load, in the current language; empty when it can.
QString RefusalOf(const QString& path) {
    const QFileInfo fi(path);
    const QString shown = QDir::toNativeSeparators(path);
    // Tested before the plain existence check: exists() follows the link, so a dangling link would
    // otherwise be reported as a file that was not found.
    if (fi.isSymLink() && !fi.exists())
        return T("Ссылка %1 указывает на файл, которого нет", "The link %1 points to a file that does not exist").arg(shown);
    if (!fi.exists()) return T("Файл не найден: ", "File not found: ") + shown;
    if (fi.isDir()) return T("%1 — папка, а не файл настроек", "%1 is a folder, not a settings file").arg(shown);
    // Pipes and devices are refused before anything opens them, because reading from a pipe can
    // wait without end.
    if (!fi.isFile())
        return T("%1 — не обычный файл (канал или устройство)", "%1 is not a regular file (a pipe or a device)").arg(shown);
    return QString();
}
} // namespace

// Queues the file and tries it at once. If the window is not ready, the timer started here goes on
// trying, so a request made during an exchange or under an open dialog is delayed and not lost.
void TMainForm::RequestOpen(const QString& path, bool checkFirst) {
    pending_.append({path, checkFirst});
    if (!pendingTimer_->isActive()) pendingTimer_->start();
    OpenPending();
}

void TMainForm::OpenPending() {
    // Loading replaces the model, so it waits for the first show, for the end of an exchange and
    // for open dialogs and menus. A file chosen from the recent files can still find the menu open
    // and is then taken at a later tick.
    if (!shown_ || busy_ || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    if (pending_.isEmpty()) {
        pendingTimer_->stop();
        return;
    }
    // Taken off the queue before any box is shown. Boxes run the event loop, in which the timer
    // can call this method again, and the same request must not be found twice. Each call handles
    // one request, the oldest first.
    const PendingOpen next = pending_.takeFirst();
    if (pending_.isEmpty()) pendingTimer_->stop();
    if (next.checkFirst) {
        const QString refusal = RefusalOf(next.path);
        if (!refusal.isEmpty()) {
            ShowError(refusal);
            // A file refused here is dropped from the recent files as well, looked up by the
            // absolute path AddRecent stored.
            if (recent_.removeAll(QFileInfo(next.path).absoluteFilePath()) > 0) FillRecent();
            return;
        }
    }
    if (AskToSaveChanges()) LoadFile(next.path);
}

namespace {
// The settings file among dropped data: one local *.trvs file.
QString DroppedSettingsFile(const QMimeData* data) {
    // Two files at once are refused, since one set of settings can be loaded at a time. The
    // extension is compared without regard to case, so "CAR.TRVS" is accepted.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return QString();
    const QString path = url.toLocalFile();
    return path.endsWith(".trvs", Qt::CaseInsensitive) ? path : QString();
}
} // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* e) {
    // Without acceptance here Qt delivers no drop, so unsuitable data is turned away while it is
    // still being dragged.
    if (!DroppedSettingsFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e) {
    const QString path = DroppedSettingsFile(e->mimeData());
    if (path.isEmpty()) return;
    e->acceptProposedAction();
    // Not while handling the drop: the file manager waits for the drop to end.
    QTimer::singleShot(0, this, [this, path] { RequestOpen(path, true); });
}

// The exchange log of the last exchanges, as text, where the user chooses.
void TMainForm::bSaveLogClick() {
    if (busy_) return;
    // An empty file would say nothing; the user learns why there is none.
    if (link_->Log().Size() == 0) {
        ShowInfo(T("Обмена с МК ещё не было: журнал обмена пуст.", "No exchange yet: the exchange log is empty."));
        return;
    }
    QString path;
    if (chooser_) {
        path = chooser_(true);
    } else {
        QFileDialog dlg(this);
        dlg.setObjectName("SaveLogDialog");
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDirectory(StartFolder("Log"));
        dlg.setNameFilter(T("Текстовые файлы (*.txt)", "Text files (*.txt)"));
        dlg.setDefaultSuffix("txt");
        dlg.selectFile("mk-exchange.txt");
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        path = dlg.selectedFiles().first();
    }
    if (path.isEmpty()) return;
    RememberFolder("Log", path);
    // The text is put together in memory because WriteFileAtomically takes the finished content in
    // one call.
    std::ostringstream text;
    // Whoever reads the log later needs to know when, with what and on which port.
    text << "mkconfig " << kVersion << " (" << kCaptionVersion << "), "
         << QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() << ", "
         << (EnglishVersion ? "port " : "порт ")
         << (lastPort_.isEmpty() ? std::string("-") : QFile::encodeName(lastPort_).toStdString()) << "\n";
    link_->Log().Write(text);
    std::string reason;
    if (!mk::WriteFileAtomically(path.toStdString(), text.str(), reason)) {
        ShowError(T("Не удалось записать файл %1: %2", "Cannot write the file %1: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    // The count is copied now, so the confirmation keeps the number that was saved even when later
    // exchanges add entries.
    const size_t n = link_->Log().Size();
    Confirm([=] { return T("Журнал обмена (%1 записей) сохранён в %2", "Saved the exchange log (%1 entries) to %2").arg(n).arg(name); });
}

// The backups window; a backup chosen there is loaded like a settings file.
void TMainForm::bBackupsClick() {
    if (busy_) return;
    QStringList broken;
    try {
        TMIniFile ini(iniPath_);
        broken = BrokenOffBackups(ini.Store());
    } catch (const std::exception&) {
        // Without a readable settings file the list only lacks its marks.
    }
    TBackupsForm dlg(link_->BackupFolders(iniPath_), this, broken);
    if (dlg.exec() != QDialog::Accepted || dlg.Chosen().isEmpty()) return;
    // Goes through the queue like other files, but without RefusalOf: the path was picked from the
    // list just shown. The question about unsaved changes still comes, in OpenPending.
    RequestOpen(dlg.Chosen(), false);
}

// Compares the bytes and keeps no record of edits, so setting a value from 90 to 95 and back to 90
// counts as unchanged. haveImage_ is tested first, which keeps mk_ from being used before it
// exists.
bool TMainForm::ImageChanged() const { return haveImage_ && mk_->Image != baseline_; }

// Keeps a function and not a text, so that RefreshStatus can produce the message again after a
// change of language. The function outlives the caller, so it must capture local values by copy.
void TMainForm::Confirm(std::function<QString()> confirmation) {
    confirmation_ = std::move(confirmation);
    RefreshStatus();
}

// A long path is cut in the middle so that the start and "changed" stay in view; the whole
// line is the tooltip.
void TMainForm::ElideStatus() {
    const int width = lStatus_->contentsRect().width() - 2 * lStatus_->margin() - 4;
    // Cuts from statusText_ and not from the label's own text, so a line cut once regains its full
    // length when there is room. With 20 pixels or less, as before the first layout, the whole
    // text is set.
    lStatus_->setText(width > 20 ? lStatus_->fontMetrics().elidedText(statusText_, Qt::ElideMiddle, width) : statusText_);
    lStatus_->setToolTip(statusText_);
}

void TMainForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ElideStatus();
}

// Rebuilds the status line, the confirmation and the window title from the current state. Nothing
// calls it by itself when the image, file, port or language changes; the code that changes them
// has to.
void TMainForm::RefreshStatus() {
    UpdateUndoTake();
    const QString caption = T("Просмотр и настройка параметров МК (Версия %1)",
                              "Viewing and configuring trip computer parameters (Version %1)")
                                .arg(QString::fromLatin1(kCaptionVersion));
    const bool changed = ImageChanged();
    QStringList parts;
    QString name;
    if (!haveImage_) {
        parts << T("Настройки не загружены", "No settings loaded");
    } else {
        const QString model = ModelName(*mk_);
        // The code is padded to four hexadecimal digits: 0x1a is shown as 0x001a.
        parts << QString("%1 (%2 %3)").arg(model, T("код", "code"), QString("0x%1").arg(mk_->DeviceCode, 4, 16, QChar('0')));
        // The low byte is shown: 0x0103 would appear as 3.
        parts << T("вариант прошивки %1", "firmware variant %1").arg(mk_->FirmwareVariant() & 0xFF);
        parts << T("память %1 КБ", "memory %1 KB").arg(mk_->Image.size() > size_t(kImageSize8K) ? 32 : 8);
        name = currentFile_.isEmpty() ? model : QFileInfo(currentFile_).fileName();
    }
    if (!lastPort_.isEmpty()) parts << T("порт %1", "port %1").arg(lastPort_);
    if (!currentFile_.isEmpty()) parts << T("файл %1", "file %1").arg(QDir::toNativeSeparators(currentFile_));
    if (changed) parts << T("изменены", "changed");
    statusText_ = parts.join("  ·  ");
    ElideStatus();
    lConfirm_->setText(confirmation_ ? confirmation_() : QString());
    // The title reads "* name — caption" when there are unsaved changes. The three texts go in
    // with one arg call because chained calls would also replace a "%2" that happens to be part of
    // a file name.
    setWindowTitle(name.isEmpty() ? caption : QString("%1%2 — %3").arg(changed ? "* " : "", name, caption));
}

void TMainForm::bEditParamsClick() {
    if (busy_) return;
    try {
        // The filter "differs from the MK's memory" reads the MK into a copy; the settings at
        // hand stay as they are.
        EditSettings(*mk_, this, [this](QWidget* owner, std::vector<std::vector<uint8_t>>& records) {
            bool read = false;
            // RunExchange swallows exceptions and may decline to run, so read is set as the last
            // step of the body. The editor gets true once the records are complete, and false
            // after a cancelled or failed read.
            RunExchange([&] {
                TMK device;
                if (link_->ReadSettings(owner, device, auto_) != MainLink::Outcome::Done) return;
                device.LoadBlock(14);
                records = device.Records;
                read = true;
            });
            return read;
        });
        RefreshStatus();
    } catch (const std::exception& ex) {
        // The range check of the editor: nothing was changed.
        ShowError(QString::fromUtf8(ex.what()));
    }
}

void TMainForm::bViewJournalsClick() {
    if (busy_) return;
    try {
        // The journals viewer stores its blocks on OK; the changed flag stays as it was. Its
        // long-term charts come from the history of the vehicle these settings belong to.
        const std::string folder = archive_->Folder().toStdString(), label = vehicle_.toStdString();
        // The folder and the label are copied into the function, which loads the history when the
        // viewer asks for it. An unreadable history is reported to the viewer as an exception.
        ViewJournals(*mk_, this, [folder, label](const TMK& m) {
            History h(folder);
            std::string reason;
            if (!h.Load(reason)) throw MkError(reason);
            // Settings without a label are matched to archived reads by device code and image; a
            // label selects the reads directly.
            return label.empty() ? ArchivedReadsOfVehicle(h, m.DeviceCode, m.Image) : ArchivedReadsOf(h, label);
        });
        RefreshStatus();
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
}

void TMainForm::bViewOscClick() {
    if (busy_) return;
    try {
        ViewOscilloscope(*mk_, this);
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
}

} // namespace mk::gui
