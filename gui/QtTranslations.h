#pragma once
// Qt's own texts (Yes/No buttons, file dialogs) in the interface language: the Russian
// translation of Qt is installed while the program speaks Russian.
namespace mk::gui {

// Installs or removes Qt's Russian translation to match `english`. False when the
// translation file is missing (Qt's texts then stay English).
bool ApplyQtTranslations(bool english);

} // namespace mk::gui
