#!/usr/bin/env python3
"""Writes the modal window and window button templates, content/resources/Modal Windows/*.json.

The templates are authored content; this script keeps their common look in one place (a dimmed
backdrop over the whole screen, a centred frame of header, body and button row, a close button in
the header's corner). Edit it and run it again:
    tools/make_windows.py
"""
import os

from scene_nodes import (BACKDROP, PAPER, PAPER_ACCENT, PAPER_BODY_INK, PAPER_BUTTON, PAPER_DANGER, PAPER_FIELD, PAPER_HEADER,
                         PAPER_INK, PAPER_MUTED_INK, SUCCESS, at, click_source, comp, image, rect, rgba, write_json)

HERE = os.path.dirname(os.path.abspath(__file__))
WINDOWS = os.path.join(HERE, "..", "content", "resources", "Modal Windows")

INK = rgba(PAPER_INK)
BODY_INK = rgba(PAPER_BODY_INK)
MUTED_INK = rgba(PAPER_MUTED_INK)
HEADER = rgba(PAPER_HEADER)
FIELD = rgba(PAPER_FIELD)

# The frame, in layout units of a 1280 x 720 screen: 560 wide, its parts stacked from the top.
WIDTH = 560
HEADER_HEIGHT = 60
BUTTONS_HEIGHT = 92


def fill(margin_x=0, margin_y=0):
    """The parent's rectangle less a margin, with the pivot and offset written out."""
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-2 * margin_x, -2 * margin_y])


def text(id, value="", color=INK, size=20, align="MiddleCenter", bold=False, padding=None):
    fields = {"text": value, "color": color, "fontSize": size, "alignment": align}
    if bold:
        fields["fontStyle"] = "Bold"
    if padding:
        fields["padding"] = list(padding)
    return comp("ve::Text", fields, id=id)


def play(id):
    return {"target": {"component": id}, "operation": "play"}


def window(name, comment, body_height, extra_fields=None, extra_children=(), with_buttons=True, icon=False,
           detail=False):
    total = HEADER_HEIGHT + body_height + (BUTTONS_HEIGHT if with_buttons else 0)
    top = -total / 2  # of the frame, from the screen's centre

    def part(part_top, height, width=WIDTH, x=0):
        return at("center", (x, top + part_top + height / 2), (width, height))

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
        {"name": "Background", "components": [fill(), image(rgba(BACKDROP)), {"type": "ve::Button", "id": "background",
                                                                    "fields": {"colorTint": False}}]},
        {"name": "Header", "components": [part(0, HEADER_HEIGHT), image(HEADER),
                                          text("header", size=22, bold=True, padding=(56, 0))]},
        {"name": "Body", "components": [part(HEADER_HEIGHT, body_height), image(rgba(PAPER)),
                                        text("body", color=BODY_INK, size=20,
                                             align="UpperCenter" if extra_children else "MiddleCenter",
                                             padding=(32, 20))]},
        {"name": "Buttons", "id": "buttons", "components": [
            part(HEADER_HEIGHT + body_height, BUTTONS_HEIGHT if with_buttons else 0), image(rgba(PAPER)),
            {"type": "ve::RowLayout", "fields": {"spacing": 16, "padding": [32, 18]}}]},
        {"name": "Close", "components": [
            part(10, 40, 40, WIDTH / 2 - 30), image(HEADER),
            {"type": "ve::Button", "id": "close", "fields": {"onClick": [play("closeClick")]}}, click_source("closeClick")],
         "children": [{"name": "Caption", "components": [fill(), text("closeCaption", "X", BODY_INK, 20, bold=True)]}]},
    ]
    if detail:
        # A second, smaller line at the foot of the body: what the question is about (a bus and its
        # price); empty, it shows nothing.
        children.append({"name": "Detail", "components": [part(HEADER_HEIGHT + body_height - 56, 44), text(
            "detail", color=BODY_INK, size=20, bold=True, padding=(32, 0))]})
    if icon:
        icon_image = image(rgba(PAPER))
        icon_image["id"] = "icon"  # after the fields, where the templates have it
        icon_image["fields"]["sprite"] = {"sprite": "Sprites/ToastInfo"}
        children.append({"name": "Icon", "components": [part(12, 36, 36, -WIDTH / 2 + 30), icon_image]})
    for child in extra_children:
        children.append(child(part, HEADER_HEIGHT))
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


def input_field(part, header_height):
    """The text field, in the lower part of the body, with its OK control at its right end."""
    return {
        "name": "Input",
        "components": [part(header_height + 92, 56, WIDTH - 64), image(FIELD),
                       {"type": "ve::InputField", "id": "input", "fields": {
                           "placeholder": {"component": "placeholder"}, "textComponent": {"component": "typed"}}}],
        "children": [
            {"name": "Placeholder", "components": [
                rect([0, 0], [1, 1], [0.5, 0.5], [-50, 0], [-128, 0]),
                text("placeholder", color=MUTED_INK, size=20, align="MiddleLeft")]},
            {"name": "Text", "components": [
                rect([0, 0], [1, 1], [0.5, 0.5], [-50, 0], [-128, 0]),
                text("typed", color=INK, size=20, align="MiddleLeft")]},
            {"name": "OK", "components": [
                at("right", (-6, 0), (84, 44)), image(rgba(PAPER_ACCENT)),
                {"type": "ve::Button", "fields": {"onClick": [
                    play("okClick"), {"target": {"component": "window"}, "operation": "UI_InputFieldOKButton"}]}},
                click_source("okClick")],
             "children": [{"name": "Caption", "components": [fill(), text("okCaption", "OK", rgba(PAPER), 20, bold=True)]}]},
        ],
    }


def window_button(style, color, ink, comment):
    components = [
        # A row of the window places it; this size is for a button shown on its own.
        at("center", (0, 0), (160, 56)),
        image(color),
        {"type": "ve::Button", "id": "button", "fields": {"onClick": [play("click")]}},
        {"type": "ModalWindowButton", "fields": {"text": {"component": "caption"},
                                                 "button": {"component": "button"}}},
        click_source("click"),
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
    write_json(path, node, __file__, comment)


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
        window_button("Normal", rgba(PAPER_BUTTON), INK, "A window's button of the style Normal; its caption is "
                      "set when it is added."),
        window_button("Success", rgba(SUCCESS), rgba(PAPER), "A window's button of the style Success; its caption is "
                      "set when it is added."),
        window_button("Danger", rgba(PAPER_DANGER), rgba(PAPER), "A window's button of the style Danger; its caption is "
                      "set when it is added."),
    ]
    for node, comment in buttons:
        write(os.path.join(WINDOWS, "Buttons", node["name"] + ".json"), node, comment)


if __name__ == "__main__":
    main()
