/*
 * Routes messages and questions either to an installed handler or to modal Qt boxes. The handler
 * and the parent widget are function-local statics shared by all calls. Show serves the plain
 * messages and the Yes/No question, while the three-way question builds its own box.
 */
#include "gui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace mk::gui {
namespace {
MessageHandler& Handler() {
    static MessageHandler h;
    return h;
}
// QPointer turns null when the widget is destroyed, so a box shown after that has no parent
// instead of a dangling one.
QPointer<QWidget>& Parent() {
    static QPointer<QWidget> p;
    return p;
}

bool Show(MessageKind kind, const QString& text, SafeAnswer safe = SafeAnswer::No) {
    // The handler is not told which answer is the safe one.
    if (Handler()) return Handler()(kind, text);
    QWidget* parent = Parent().data();
    const QString title = QApplication::applicationName();
    switch (kind) {
    case MessageKind::Error:
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        return false;
    case MessageKind::Info:
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
        return false;
    case MessageKind::Warning:
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
        return false;
    case MessageKind::Question:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                     safe == SafeAnswer::Yes ? QMessageBox::Yes : QMessageBox::No) ==
               QMessageBox::Yes;
    }
    return false;
}
} // namespace

Answer AskYesNoCancel(const QString& text) {
    // A handler returns a bool, so Cancel can come only from the real box.
    if (Handler()) return Handler()(MessageKind::Question, text) ? Answer::Yes : Answer::No;
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent().data());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void ShowError(const QString& text) { Show(MessageKind::Error, text); }
void ShowInfo(const QString& text) { Show(MessageKind::Info, text); }
void ShowWarning(const QString& text) { Show(MessageKind::Warning, text); }
bool AskYesNo(const QString& text, SafeAnswer safe) { return Show(MessageKind::Question, text, safe); }

MessageHandler SetMessageHandler(MessageHandler handler) {
    // A moved-from std::function has an unspecified value, so the slot must be assigned right
    // after.
    MessageHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void SetMessageParent(QWidget* parent) { Parent() = parent; }

} // namespace mk::gui
