// The type table and the codecs of plain authored values.

#include "platform/reflect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/events.h"
#include "platform/image.h"

namespace ve {

// Gives the double that prints with the float's own shortest digits. 0.1f widens to
// 0.10000000149011612, but its shortest text is 0.1, and reading that text as a double gives a
// value that prints as 0.1.
double shownFloat(float value) {
    if (!std::isfinite(value)) return value;
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double shown = value;
    // to_chars writes no closing zero, so its end pointer marks where the digits stop.
    std::from_chars(digits, written.ptr, shown);
    return shown;
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    // Aliases are tried only after every real name has failed, so an alias of an early field
    // cannot hide a later field of that name.
    for (const auto& f : fields) {
        for (const auto& alias : f.aliases) {
            if (alias == fieldName) return &f;
        }
    }
    return nullptr;
}

// The instance arrives without its type, so the caller must pass one of the class this field
// belongs to; nothing here can check it.
nlohmann::json FieldInfo::inspect(const void* instance) const {
    nlohmann::json out;
    show(instance, out);
    return out;
}

const OperationInfo* TypeInfo::operation(std::string_view operationName) const {
    for (const auto& op : operations) {
        if (op.name == operationName) return &op;
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // byName_ owns the entries and byCpp_ only points at them, so both lookups lead to the
    // registry's own TypeInfo, not a copy.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byCpp_.find(type);
    return it == byCpp_.end() ? nullptr : it->second;
}

// Built at the first call, so types registered while statics are being set up find the table
// whatever order the files are initialised in.
TypeRegistry& types() {
    static TypeRegistry registry;
    return registry;
}

Result<std::int64_t> wholeNumberWithin(const nlohmann::json& v, std::int64_t min, std::int64_t max) {
    // A parsed non-negative number is held as unsigned and may pass the largest int64:
    // 18446744073709551615 read as signed would be -1 and slip into a range from -5 to 5. So it is
    // compared as unsigned, and cmp_greater_equal compares it with a negative min by value.
    // Anything but a whole number does not fit.
    const bool fits = v.is_number_unsigned()
                          ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                std::cmp_greater_equal(v.get<std::uint64_t>(), min)
                          : v.is_number_integer() && v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
    if (!fits) {
        return makeError("the number " + v.dump() + " is outside the range " + std::to_string(min) + " to " +
                         std::to_string(max));
    }
    return v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>()) : v.get<std::int64_t>();
}

namespace codec {

Result<std::size_t> listSize(const nlohmann::json& v) {
    if (!v.is_array()) return makeError("expected a list");
    return v.size();
}

// There is no bounds check: index must be below what listSize gave for the same list.
const nlohmann::json& listItem(const nlohmann::json& list, std::size_t index) { return list[index]; }

void showNull(nlohmann::json& out) { out = nullptr; }

void showEmptyList(nlohmann::json& out) { out = nlohmann::json::array(); }

nlohmann::json& appendItem(nlohmann::json& out) {
    // The null is a slot for the caller to write into, and turns an out that was null into a list.
    // The reference lasts only until the next append, which may move the items.
    out.push_back(nullptr);
    return out.back();
}

}  // namespace codec

namespace {

Result<void> expected(const char* what, const nlohmann::json& v) {
    return makeError(std::string("expected ") + what + ", found " + v.type_name());
}

// A number past the float range would be read as infinity, which no field can use.
Result<void> readFloat(float& out, const nlohmann::json& v) {
    const double wide = v.get<double>();
    // Tested as a double, before narrowing: 1e39 is finite here but past the largest float, about
    // 3.4e38. On failure out keeps its value.
    if (!std::isfinite(wide) || std::abs(wide) > std::numeric_limits<float>::max()) {
        return makeError("the number " + v.dump() + " is outside the range of a 32-bit float");
    }
    out = static_cast<float>(wide);
    return {};
}

// A bad item ends the reading with the earlier ones already written, so callers pass a scratch
// array and copy it over only on success.
Result<void> readFloats(float* out, std::size_t count, const nlohmann::json& v, const char* what) {
    if (!v.is_array() || v.size() != count) return expected(what, v);
    for (std::size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return expected(what, v);
        if (auto r = readFloat(out[i], v[i]); !r) return r;
    }
    return {};
}

}  // namespace

Result<void> authoredRange(double value) {
    // The limit itself passes. The message spells the bounds out, so it has to change together
    // with kMostAuthoredMagnitude.
    if (std::abs(value) > kMostAuthoredMagnitude) {
        return makeError(fmt::format("the number {} is outside -1000000 to 1000000", value));
    }
    return {};
}

// Shown as the float it is: 1.8e+19, not the double it widens to.
Result<void> authoredRange(float value) {
    if (std::abs(value) > kMostAuthoredMagnitude) {
        return makeError(fmt::format("the number {} is outside -1000000 to 1000000", value));
    }
    return {};
}

Result<void> authoredRange(Vec2 value) {
    for (const float v : {value.x, value.y}) {
        if (auto r = authoredRange(v); !r) return r;
    }
    return {};
}

Result<void> authoredRange(Vec3 value) {
    for (const float v : {value.x, value.y, value.z}) {
        if (auto r = authoredRange(v); !r) return r;
    }
    return {};
}

Result<void> FieldCodec<bool>::read(bool& out, const nlohmann::json& v, ContentContext&) {
    if (!v.is_boolean()) return expected("a boolean", v);
    out = v.get<bool>();
    return {};
}

void FieldCodec<bool>::inspect(const bool& v, nlohmann::json& out) { out = v; }

Result<void> FieldCodec<int>::read(int& out, const nlohmann::json& v, ContentContext&) {
    // Goes by how the number was written: 3.0 is held as a floating-point number and refused,
    // though it is whole.
    if (!v.is_number_integer()) return expected("a whole number", v);
    auto n = wholeNumber<int>(v);
    if (!n) return n.error();
    out = *n;
    return {};
}

void FieldCodec<int>::inspect(const int& v, nlohmann::json& out) { out = v; }

Result<void> FieldCodec<float>::read(float& out, const nlohmann::json& v, ContentContext&) {
    if (!v.is_number()) return expected("a number", v);
    return readFloat(out, v);
}

void FieldCodec<float>::inspect(const float& v, nlohmann::json& out) { out = shownFloat(v); }

Result<void> FieldCodec<double>::read(double& out, const nlohmann::json& v, ContentContext&) {
    if (!v.is_number()) return expected("a number", v);
    // Kept at full width, so the float limit of readFloat does not apply.
    out = v.get<double>();
    return {};
}

void FieldCodec<double>::inspect(const double& v, nlohmann::json& out) { out = v; }

Result<void> FieldCodec<std::string>::read(std::string& out, const nlohmann::json& v, ContentContext&) {
    if (!v.is_string()) return expected("a text", v);
    out = v.get<std::string>();
    return {};
}

void FieldCodec<std::string>::inspect(const std::string& v, nlohmann::json& out) { out = v; }

Result<void> FieldCodec<Vec2>::read(Vec2& out, const nlohmann::json& v, ContentContext&) {
    float xy[2];
    auto r = readFloats(xy, 2, v, "a list of two numbers");
    // Assigned only when both numbers were read, so a failed read leaves the field as it was.
    if (r) out = Vec2(xy[0], xy[1]);
    return r;
}

void FieldCodec<Vec2>::inspect(const Vec2& v, nlohmann::json& out) { out = {v.x, v.y}; }

Result<void> FieldCodec<Vec3>::read(Vec3& out, const nlohmann::json& v, ContentContext&) {
    float xyz[3];
    auto r = readFloats(xyz, 3, v, "a list of three numbers");
    if (r) out = Vec3(xyz[0], xyz[1], xyz[2]);
    return r;
}

void FieldCodec<Vec3>::inspect(const Vec3& v, nlohmann::json& out) {
    out = {shownFloat(v.x), shownFloat(v.y), shownFloat(v.z)};
}

Result<void> FieldCodec<Color>::read(Color& out, const nlohmann::json& v, ContentContext&) {
    // Alpha starts at 1 and a list of three leaves it there, so [1, 0, 0] reads as opaque red.
    float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (v.is_array() && v.size() == 3) {
        auto r = readFloats(rgba, 3, v, "a colour [r, g, b] or [r, g, b, a]");
        if (!r) return r;
    } else {
        // Takes four items and also whatever is not a list of three, so a value of the wrong shape
        // gets its error here.
        auto r = readFloats(rgba, 4, v, "a colour [r, g, b] or [r, g, b, a]");
        if (!r) return r;
    }
    // Channels run from 0 to 1; past them a colour is not one the renderer can show.
    for (const float channel : rgba) {
        if (channel < 0.0f || channel > 1.0f) {
            return makeError(fmt::format("the colour channel {} is outside 0 to 1", channel));
        }
    }
    // Reached only with all four channels in range; until then the field keeps its old colour.
    out = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
    return {};
}

void FieldCodec<Color>::inspect(const Color& v, nlohmann::json& out) {
    out = {shownFloat(v.r), shownFloat(v.g), shownFloat(v.b), shownFloat(v.a)};
}

Result<void> FieldCodec<ObjectRef>::read(ObjectRef& out, const nlohmann::json& v, ContentContext& c) {
    auto found = c.object(v);
    if (!found) return found.error();
    out = *found;
    return {};
}

void FieldCodec<ObjectRef>::inspect(const ObjectRef& v, nlohmann::json& out) {
    // Only the name is shown, not the object's contents, and an empty reference shows as null.
    out = v ? nlohmann::json(v->name()) : nlohmann::json(nullptr);
}

Result<void> FieldCodec<std::shared_ptr<Material>>::read(std::shared_ptr<Material>& out, const nlohmann::json& v,
                                                          ContentContext& c) {
    auto found = c.material(v);
    if (!found) return found.error();
    out = *found;
    return {};
}

void FieldCodec<std::shared_ptr<Material>>::inspect(const std::shared_ptr<Material>& v, nlohmann::json& out) {
    out = v ? nlohmann::json(v->name()) : nlohmann::json(nullptr);
}

Result<void> FieldCodec<std::shared_ptr<Sprite>>::read(std::shared_ptr<Sprite>& out, const nlohmann::json& v,
                                                        ContentContext& c) {
    auto found = c.sprite(v);
    if (!found) return found.error();
    out = *found;
    return {};
}

void FieldCodec<std::shared_ptr<Sprite>>::inspect(const std::shared_ptr<Sprite>& v, nlohmann::json& out) {
    out = v ? nlohmann::json(v->name()) : nlohmann::json(nullptr);
}

// ---- Events ----

namespace detail {

namespace {
// Built when the first event registers, so an event that is a static of another file finds it. The
// list is complete before that event's constructor ends, so at exit it also outlives such events,
// whose destructors still use it.
std::vector<EventBase*>& allEvents() {
    static std::vector<EventBase*> events;
    return events;
}
}  // namespace

EventBase::EventBase() { allEvents().push_back(this); }

EventBase::~EventBase() { std::erase(allEvents(), this); }

void resetAllEvents() {
    // Walks the list itself, so clear must not create or destroy an event while this runs.
    for (EventBase* e : allEvents()) e->clear();
}

}  // namespace detail
}  // namespace ve
