/*
 * Loads Qt's Russian translator on first need, then keeps that one object and only installs or
 * removes it as the language changes.
 */
#include "gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mk::gui {

bool ApplyQtTranslations(bool english) {
    static QTranslator* russian = nullptr;
    static bool installed = false;
    if (!russian) {
        russian = new QTranslator(QCoreApplication::instance());
        if (!russian->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete russian;
            // Back to null, so the next call tries to load again.
            russian = nullptr;
            return false;
        }
    }
    // `installed` keeps repeated calls with the same language from installing the translator
    // twice.
    if (english && installed) QCoreApplication::removeTranslator(russian);
    if (!english && !installed) QCoreApplication::installTranslator(russian);
    installed = !english;
    return true;
}

} // namespace mk::gui
