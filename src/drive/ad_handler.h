#pragma once

#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/object.h"

// Passes exception reports of the log on as plain messages, with their stack trace.
class AdHandler : public ve::Component {
public:
    // The plain message an exception report becomes: its text, a line break, and the trace
    // without its own final line break.
    static std::string ForwardedMessage(std::string_view condition, std::string_view stackTrace);

protected:
    void start() override;
    void onDestroy() override;

private:
    void LogForwarder(std::string_view condition, std::string_view stackTrace, ve::LogKind logType);

    bool forwarding = false;
};
