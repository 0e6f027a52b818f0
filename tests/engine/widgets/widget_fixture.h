#pragma once
// Shared pieces of the widget tests: a fresh world with the widget types registered, a Panel
// component whose bindable operations write to one journal (so the order of calls across
// targets shows), authoring through the type table, and a log capture.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/reflect.h"
#include "platform/widgets.h"
#include "support/authoring.h"
#include "support/log_capture.h"

namespace ve::widgettest {

using Lines = std::vector<std::string>;

inline Lines& journal() {
    static Lines lines;
    return lines;
}

inline Lines takeJournal() {
    Lines out;
    out.swap(journal());
    return out;
}

// Writes "<object>.<operation>[ <argument>]" for every call, and keeps its own count so a test
// can tell a template's panel from its copy's, which share a name.
class Panel : public Component {
public:
    void Open() { note("Open"); }
    void Show(std::string what) { note("Show " + what); }
    void Select(SceneObject* picked) { note("Select " + (picked ? picked->name() : std::string("none"))); }
    void SetCount(int count) { note("SetCount " + std::to_string(count)); }
    void Offer(std::string what, int count, float price, bool urgent, SceneObject* where) {
        std::ostringstream line;
        line << "Offer " << what << " " << count << " " << price << " " << (urgent ? "on" : "off") << " "
             << (where ? where->name() : std::string("none"));
        note(line.str());
    }
    void Fail() { throw std::runtime_error("the panel is broken"); }

    int calls = 0;

    static void describe(TypeBuilder<Panel>& t) {
        t.operation("Open", &Panel::Open)
            .operation("Show", &Panel::Show)
            .operation("Select", &Panel::Select)
            .operation("SetCount", &Panel::SetCount)
            .operation("Offer", &Panel::Offer)
            .operation("Fail", &Panel::Fail);
    }

private:
    void note(const std::string& line) {
        ++calls;
        journal().push_back(object().name() + "." + line);
    }
};

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        registerWidgetTypes();
        types().add<Panel>("widgettest::Panel");
        journal().clear();
    }

    // A panel on a new object, known to the authoring context by the object's name.
    Panel* panel(const std::string& name, SceneObject* parent = nullptr) {
        auto* p = world.createObject(name, parent)->addComponent<Panel>();
        authoring.name(name, p);
        return p;
    }

    test::LogCapture logs;
    Engine world;
    test::Authoring authoring;
};

}  // namespace ve::widgettest
