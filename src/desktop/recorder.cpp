/*
 * Turns each input into one line of script text and appends it to the open file. The input methods
 * all end in line, which adds the line break, writes and flushes. Widgets are named by the path
 * the runner gives them, so the runner must outlive the recorder.
 */
#include "desktop/recorder.h"

#include <fmt/format.h>

#include "platform/log.h"

namespace veltra_desktop {

std::string scriptToken(std::string_view text) {
    const bool plain = !text.empty() && text.find_first_of(" \t\r\"#\\") == std::string_view::npos;
    if (plain) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // The backslash goes in front of the character it protects: a"b comes out as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        // A line break would end the command; the runner's lines cannot hold one.
        out += (c == '\n') ? ' ' : c;
    }
    out += '"';
    return out;
}

ve::Result<std::unique_ptr<PlayRecorder>> PlayRecorder::open(const std::string& path,
                                                              const ve::runner::Runner& runner) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return ve::makeError("the recording \"" + path + "\" cannot be written");
    // The constructor is private, so make_unique cannot reach it. file is never null here, which
    // the destructor's fclose relies on.
    return std::unique_ptr<PlayRecorder>(new PlayRecorder(file, runner));
}

PlayRecorder::~PlayRecorder() { std::fclose(file_); }

void PlayRecorder::line(std::string_view text) {
    std::string out(text);
    out += '\n';
    // A full disk may show up only at the flush, so both results are checked.
    const bool written = std::fwrite(out.data(), 1, out.size(), file_) == out.size() && std::fflush(file_) == 0;
    // failed_ limits the log to one message, however many later lines fail too.
    if (!written && !failed_) {
        failed_ = true;
        ve::log::error("The recording could not be written; the play goes on unrecorded from here");
    }
}

void PlayRecorder::seed(std::uint64_t seed) { line("seed " + std::to_string(seed)); }

// The shortest text that reads back as the same number, so the replay runs the same frames.
void PlayRecorder::frame(double seconds) { line(fmt::format("frame {}", seconds)); }

void PlayRecorder::key(ve::Key key, bool down) {
    line("key " + std::string(ve::input::keyName(key)) + (down ? " down" : " up"));
}

void PlayRecorder::press(const ve::Button& button) {
    line("input press " + scriptToken(runner_.pathOf(button.object(), button)));
}

void PlayRecorder::focus(const ve::InputField& field) {
    line("input focus " + scriptToken(runner_.pathOf(field.object(), field)));
}

void PlayRecorder::blur(const ve::InputField& field) {
    line("input blur " + scriptToken(runner_.pathOf(field.object(), field)));
}

// As frame times are written: the shortest text that reads back as the same value.
void PlayRecorder::slide(const ve::Slider& slider, float value) {
    line(fmt::format("input slide {} {}", scriptToken(runner_.pathOf(slider.object(), slider)), value));
}

void PlayRecorder::text(std::string_view typed) { line("input text " + scriptToken(typed)); }

void PlayRecorder::erase() { line("input erase"); }

// Written as it stands, with no quoting: the caller must pass a finished line, its tokens already
// escaped.
void PlayRecorder::command(std::string_view text) { line(text); }

}  // namespace veltra_desktop
