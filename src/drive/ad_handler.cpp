/*
 * Listens to the log from start until onDestroy and logs each exception again as a plain message.
 */
#include "drive/ad_handler.h"

#include "platform/events.h"

// A trace ending in two line breaks keeps the first; an empty one still leaves the break after the
// condition.
std::string AdHandler::ForwardedMessage(std::string_view condition, std::string_view stackTrace) {
    // Only a final line break goes; a trace that ends otherwise keeps its last character.
    if (stackTrace.ends_with('\n')) {
        stackTrace.remove_suffix(1);
        if (stackTrace.ends_with('\r')) stackTrace.remove_suffix(1);
    }
    std::string message(condition);
    message += '\n';
    message += stackTrace;
    return message;
}

void AdHandler::start() {
    ve::log::messageLogged().add(this, &AdHandler::LogForwarder);
    forwarding = true;
}

void AdHandler::onDestroy() {
    // Destroyed before start, it has nothing to remove.
    if (forwarding) ve::log::messageLogged().remove(this, &AdHandler::LogForwarder);
    forwarding = false;
}

void AdHandler::LogForwarder(std::string_view condition, std::string_view stackTrace, ve::LogKind logType) {
    if (logType != ve::LogKind::Exception) return;
    ve::log::message(ForwardedMessage(condition, stackTrace));
}
