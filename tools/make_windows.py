#!/usr/bin/env python3
"""Writes the modal window and window button templates, content/resources/Modal Windows/*.json.

The templates are authored content; this script keeps their common look in one place (a dimmed
backdrop over the whole screen, a centred frame of header, body and button row, a close button in
the header's corner). Edit it and run it again:
    tools/make_windows.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
WINDOWS = os.path.join(HERE, "..", "content", "resources", "Modal Windows")

INK = [0.1, 0.12, 0.16, 1]
BODY_INK = [0.2, 0.22, 0.26, 1]
MUTED_INK = [0.55, 0.57, 0.6, 1]
BACKDROP = [0, 0, 0, 0.55]
HEADER = [0.9, 0.91, 0.94, 1]
PAPER = [1, 1, 1, 1]
FIELD = [0.95, 0.96, 0.97, 1]
ACCENT = [0.2, 0.45, 0.85, 1]
CLICK = "Sounds/Click.wav"

# The frame, in layout units of a 1280 x 720 screen: 560 wide, its parts stacked from the top.
WIDTH = 560
HEADER_HEIGHT = 60
BUTTONS_HEIGHT = 92


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), offset=(0, 0), size=(100, 100), id=None):
    c = {"type": "ve::RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
        "offset": list(offset), "size": list(size)}}
    if id:
        c["id"] = id
    return c


def fill(margin_x=0, margin_y=0):
    return rect((0, 0), (1, 1), size=(-2 * margin_x, -2 * margin_y))


def image(color, id=None):
    c = {"type": "ve::Image", "fields": {"color": color}}
    if id:
        c["id"] = id
    return c


def text(id, value="", color=INK, size=20, align="MiddleCenter", bold=False, padding=None):
    fields = {"text": value, "color": color, "fontSize": size, "alignment": align}
    if bold:
        fields["fontStyle"] = "Bold"
    if padding:
        fields["padding"] = list(padding)
    return {"type": "ve::Text", "id": id, "fields": fields}


def click(id):
    return {"type": "ve::AudioSource", "id": id, "fields": {"clip": CLICK, "playOnAwake": False}}


def play(id):
    return {"target": {"component": id}, "operation": "play"}


def window(name, comment, body_height, extra_fields=None, extra_children=(), with_buttons=True, icon=False,
           detail=False):
    total = HEADER_HEIGHT + body_height + (BUTTONS_HEIGHT if with_buttons else 0)
    top = -total / 2  # of the frame, from the screen's centre

    def at(part_top, height, width=WIDTH, x=0):
        return rect(offset=(x, top + part_top + height / 2), size=(width, height))

    fields = {
        "animator": {"component": "animator"},
        "headerText": {"component": "header"},
        "bodyText": {"component": "body"},
        "closeButton": {"component": "close"},
        "backgroundButton": {"component": "background"},
        "buttonsRoot": {"object": "buttons"},
    }
    fields.update(extra_fields or {})
    children = [
        # Over the whole screen: it dims what lies behind and, tapped, dismisses an ignorable window.
        {"name": "Background", "components": [fill(), image(BACKDROP), {"type": "ve::Button", "id": "background",
                                                                    "fields": {"colorTint": False}}]},
        {"name": "Header", "components": [at(0, HEADER_HEIGHT), image(HEADER),
                                          text("header", size=22, bold=True, padding=(56, 0))]},
        {"name": "Body", "components": [at(HEADER_HEIGHT, body_height), image(PAPER),
                                        text("body", color=BODY_INK, size=20,
                                             align="UpperCenter" if extra_children else "MiddleCenter",
                                             padding=(32, 20))]},
        {"name": "Buttons", "id": "buttons", "components": [
            at(HEADER_HEIGHT + body_height, BUTTONS_HEIGHT if with_buttons else 0), image(PAPER),
            {"type": "ve::RowLayout", "fields": {"spacing": 16, "padding": [32, 18]}}]},
        {"name": "Close", "components": [
            at(10, 40, 40, WIDTH / 2 - 30), image(HEADER),
            {"type": "ve::Button", "id": "close", "fields": {"onClick": [play("closeClick")]}}, click("closeClick")],
         "children": [{"name": "Caption", "components": [fill(), text("closeCaption", "X", BODY_INK, 20, bold=True)]}]},
    ]
    if detail:
        # A second, smaller line at the foot of the body: what the question is about (a bus and its
        # price); empty, it shows nothing.
        children.append({"name": "Detail", "components": [at(HEADER_HEIGHT + body_height - 56, 44), text(
            "detail", color=BODY_INK, size=20, bold=True, padding=(32, 0))]})
    if icon:
        icon_image = image(PAPER, id="icon")
        icon_image["fields"]["sprite"] = {"sprite": "Sprites/ToastInfo"}
        children.append({"name": "Icon", "components": [at(12, 36, 36, -WIDTH / 2 + 30), icon_image]})
    for child in extra_children:
        children.append(child(at, HEADER_HEIGHT))
    return {
        "name": name,
        "components": [
            {"type": name, "id": "window", "fields": fields},
            {"type": "ve::Animator", "id": "animator"},
            # Over the screens it opens on; it fades in and out as the animator's "Visible" says.
            {"type": "ve::Canvas", "fields": {"sortOrder": 100}},
            {"type": "ve::CanvasGroup", "fields": {"alpha": 0, "animator": {"component": "animator"},
                                                    "parameter": "Visible", "fadeSeconds": 0.2}},
        ],
        "children": children,
    }, comment


def input_field(at, header_height):
    """The text field, in the lower part of the body, with its OK control at its right end."""
    return {
        "name": "Input",
        "components": [at(header_height + 92, 56, WIDTH - 64), image(FIELD),
                       {"type": "ve::InputField", "id": "input", "fields": {
                           "placeholder": {"component": "placeholder"}, "textComponent": {"component": "typed"}}}],
        "children": [
            {"name": "Placeholder", "components": [
                rect((0, 0), (1, 1), offset=(-50, 0), size=(-128, 0)),
                text("placeholder", color=MUTED_INK, size=20, align="MiddleLeft")]},
            {"name": "Text", "components": [
                rect((0, 0), (1, 1), offset=(-50, 0), size=(-128, 0)),
                text("typed", color=INK, size=20, align="MiddleLeft")]},
            {"name": "OK", "components": [
                rect((1, 0.5), pivot=(1, 0.5), offset=(-6, 0), size=(84, 44)), image(ACCENT),
                {"type": "ve::Button", "fields": {"onClick": [
                    play("okClick"), {"target": {"component": "window"}, "operation": "UI_InputFieldOKButton"}]}},
                click("okClick")],
             "children": [{"name": "Caption", "components": [fill(), text("okCaption", "OK", PAPER, 20, bold=True)]}]},
        ],
    }


def window_button(style, color, ink, comment):
    components = [
        # A row of the window places it; this size is for a button shown on its own.
        rect(size=(160, 56)),
        image(color),
        {"type": "ve::Button", "id": "button", "fields": {"onClick": [play("click")]}},
        {"type": "ModalWindowButton", "fields": {"text": {"component": "caption"},
                                                 "button": {"component": "button"}}},
        click("click"),
    ]
    if style == "Danger":
        # A window does not open with the focus on its destructive choice.
        components.append({"type": "ve::NotFirstFocus"})
    return {
        "name": "Button_" + style,
        "components": components,
        "children": [{"name": "Caption", "components": [fill(8, 0), text("caption", "", ink, 20, bold=True)]}],
    }, comment


def write(path, node, comment):
    with open(path, "w") as f:
        f.write("// " + comment + "\n")
        f.write("// Written by tools/make_windows.py: edit the script, not this file.\n")
        json.dump(node, f, indent=2)
        f.write("\n")
    print("wrote", os.path.relpath(path))


def main():
    windows = [
        window("SimpleModalWindow", "A window with a header, a body and a row of buttons, copied for every "
               "SimpleModalWindow.", 170, detail=True),
        window("InputModalWindow", "A window with a text field; its OK control submits what the field holds.", 170,
               # A row for the buttons a caller adds (a Cancel), inside the frame like any window's.
               {"inputField": {"component": "input"}}, [input_field]),
        window("ToastModalWindow", "A window that closes itself after a delay; the icon shows a picture in the "
               "header's corner.", 150, {"iconImage": {"component": "icon"}}, icon=True),
    ]
    for node, comment in windows:
        write(os.path.join(WINDOWS, node["name"] + ".json"), node, comment)
    buttons = [
        window_button("Normal", [0.86, 0.87, 0.9, 1], INK, "A window's button of the style Normal; its caption is "
                      "set when it is added."),
        window_button("Success", [0.2, 0.62, 0.3, 1], PAPER, "A window's button of the style Success; its caption is "
                      "set when it is added."),
        window_button("Danger", [0.82, 0.22, 0.2, 1], PAPER, "A window's button of the style Danger; its caption is "
                      "set when it is added."),
    ]
    for node, comment in buttons:
        write(os.path.join(WINDOWS, "Buttons", node["name"] + ".json"), node, comment)


if __name__ == "__main__":
    main()
