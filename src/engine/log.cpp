/*
 * Passes each message to one replaceable sink, then to the listeners of an event. The public calls
 * differ only in the kind they hand to write; the scene object they take is not passed on. Sink,
 * event and depth counter are function-local statics, built on first use, so another file's static
 * initialiser can log.
 */
#include "platform/log.h"

#include <cstdio>
#include <string>

#include "platform/events.h"

namespace ve {

std::string_view logKindName(LogKind kind) {
    switch (kind) {
        case LogKind::Log: return "log";
        case LogKind::Warning: return "warning";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
    }
    return "log";
}

namespace log {

namespace {

Sink& sink() {
    static Sink s = consoleSink;
    return s;
}

int& raiseDepth() {
    static int depth = 0;
    return depth;
}

void write(LogKind kind, std::string_view text) {
    // An empty sink is skipped. A message logged by a listener still reaches the sink; only its
    // event is withheld.
    if (sink()) sink()(kind, text);
    // A listener that logs must not recurse into the listeners.
    if (raiseDepth() > 0) return;
    ++raiseDepth();
    messageLogged().raise(text, std::string_view{}, kind);
    --raiseDepth();
}

}  // namespace

Event<std::string_view, std::string_view, LogKind>& messageLogged() {
    static Event<std::string_view, std::string_view, LogKind> event;
    return event;
}

Sink setSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void consoleSink(LogKind kind, std::string_view text) {
    std::string line(logKindName(kind));
    line += ": ";
    // Keeps one message on one line: a, carriage return, line feed, b comes out as a\nb, the break
    // spelled in two characters.
    for (char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c != '\r') {
            line += c;
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void message(std::string_view text, const SceneObject*) { write(LogKind::Log, text); }
void warning(std::string_view text, const SceneObject*) { write(LogKind::Warning, text); }
void error(std::string_view text, const SceneObject*) { write(LogKind::Error, text); }
void exception(const std::exception& failure, const SceneObject*) { write(LogKind::Exception, failure.what()); }
void exception(std::string_view text, const SceneObject*) { write(LogKind::Exception, text); }

}  // namespace log
}  // namespace ve
