#pragma once
// A short line at the top of the screen that answers a click the game refused ("Not enough
// money"), for a moment, over everything but the modal windows. It takes no taps and asks for
// nothing; several notices wait their turn.

#include <deque>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {

// Shows the text in the notice of the running scene, after those already waiting. Without a
// notice in the scene nothing is shown (the caller's log line still tells).
void ShowNotice(std::string text);

// Lives on an object that stays active (the canvas), and shows and hides the notice panel.
class NoticeBoard : public ve::Component {
public:
    static constexpr double kShowSeconds = 2.0;

    void Show(std::string text);
    // The text on show, or "" when the notice is hidden.
    const std::string& Showing() const { return showing_; }
    std::size_t Waiting() const { return waiting_.size(); }

    static NoticeBoard* Current() { return current_.get(); }

    static void describe(ve::TypeBuilder<NoticeBoard>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void ShowNext();
    void Hide();

    ve::ObjectRef notice;
    ve::Ref<ve::Text> noticeText;

    std::string showing_;
    std::deque<std::string> waiting_;
    double left_ = 0.0;
    static inline ve::Ref<NoticeBoard> current_;
};

}  // namespace Veltra
