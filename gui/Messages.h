#pragma once
// The shared message boxes. Tests replace the boxes by a scripted handler.
#include <QString>

#include <functional>

class QWidget;

namespace mk::gui {

enum class MessageKind { Error, Info, Question };

void ShowError(const QString& text);
void ShowInfo(const QString& text);
bool AskYesNo(const QString& text);  // true only for Yes

// When set, every box goes to the handler instead of the screen; its return value answers
// AskYesNo (ignored for the others). Returns the previous handler.
using MessageHandler = std::function<bool(MessageKind, const QString&)>;
MessageHandler SetMessageHandler(MessageHandler handler);

// Parent used for boxes (the main window once it exists).
void SetMessageParent(QWidget* parent);

} // namespace mk::gui
