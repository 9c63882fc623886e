#pragma once
// The shared message boxes. Tests replace the boxes by a scripted handler.
#include <QString>

#include <functional>

class QWidget;

namespace mk::gui {

enum class MessageKind { Error, Info, Question, Warning };

void ShowError(const QString& text);
void ShowInfo(const QString& text);
void ShowWarning(const QString& text);  // a result that is not a full success
// Which button Enter presses: always the answer that keeps the user's work ("save the
// changes?" Yes, "overwrite the file?" No).
enum class SafeAnswer { No, Yes };
bool AskYesNo(const QString& text, SafeAnswer safe = SafeAnswer::No);  // true only for Yes
// The unsaved-changes question: Yes (save first), No (go on without saving), Cancel (do
// nothing). Enter is Yes; Escape and the window's close button are Cancel, so no key loses
// the work. A scripted handler answers Yes or No.
enum class Answer { Yes, No, Cancel };
Answer AskYesNoCancel(const QString& text);

// When set, every box goes to the handler instead of the screen; its return value answers
// AskYesNo (ignored for the others). Returns the previous handler.
using MessageHandler = std::function<bool(MessageKind, const QString&)>;
MessageHandler SetMessageHandler(MessageHandler handler);

// Parent used for boxes (the main window once it exists).
void SetMessageParent(QWidget* parent);

} // namespace mk::gui
