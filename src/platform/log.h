#pragma once
// The log. Every entry goes to the sink (the console, in the program) and to the listeners of
// messageLogged, which get the text, a stack trace (may be empty) and the kind.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace ve {

class SceneObject;
template <class... Args>
class Event;  // platform/events.h, for those who listen

enum class LogKind { Log, Warning, Error, Exception };

std::string_view logKindName(LogKind kind);

namespace log {

void message(std::string_view text, const SceneObject* context = nullptr);
void warning(std::string_view text, const SceneObject* context = nullptr);
void error(std::string_view text, const SceneObject* context = nullptr);
void exception(const std::exception& failure, const SceneObject* context = nullptr);
void exception(std::string_view text, const SceneObject* context = nullptr);

// Listeners are components and one of their operations; add in onEnable, remove in onDisable.
Event<std::string_view, std::string_view, LogKind>& messageLogged();

using Sink = std::function<void(LogKind, std::string_view text)>;
// Replaces the sink; an empty sink drops entries. Returns the previous one.
Sink setSink(Sink sink);
// The console sink: one line "<kind>: <text>" on standard output, line breaks written as "\n".
void consoleSink(LogKind kind, std::string_view text);

}  // namespace log
}  // namespace ve
