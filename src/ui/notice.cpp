#include "ui/notice.h"

#include "platform/audio.h"
#include "platform/time.h"
#include "ui/game_sounds.h"

namespace Veltra {

void ShowNotice(std::string text) {
    if (NoticeBoard* board = NoticeBoard::Current()) board->Show(std::move(text));
}

void NoticeBoard::onEnable() {
    current_ = this;
    Hide();
}

void NoticeBoard::onDisable() {
    if (current_.get() == this) current_.reset();
    waiting_.clear();
    Hide();
}

void NoticeBoard::Show(std::string text) {
    if (text.empty()) return;
    // The same refusal clicked again is one notice that stays a little longer, not a queue of copies.
    if (text == showing_) {
        left_ = kShowSeconds;
        return;
    }
    if (!waiting_.empty() && waiting_.back() == text) return;
    waiting_.push_back(std::move(text));
    if (showing_.empty()) ShowNext();
}

void NoticeBoard::update() {
    if (showing_.empty()) return;
    // Real time: a notice shown over the pause menu must still go.
    left_ -= ve::time::unscaledDeltaTime();
    if (left_ > 0.0) return;
    Hide();
    ShowNext();
}

void NoticeBoard::ShowNext() {
    if (waiting_.empty()) return;
    showing_ = std::move(waiting_.front());
    waiting_.pop_front();
    left_ = kShowSeconds;
    ve::audio::play(sounds::kNotice);
    if (noticeText) noticeText->setText(showing_);
    if (notice) notice->setActive(true);
}

void NoticeBoard::Hide() {
    showing_.clear();
    left_ = 0.0;
    if (notice) notice->setActive(false);
}

void NoticeBoard::describe(ve::TypeBuilder<NoticeBoard>& t) {
    t.field("notice", &NoticeBoard::notice)
        .field("noticeText", &NoticeBoard::noticeText)
        .operation("Show", &NoticeBoard::Show);
}

}  // namespace Veltra
