"""The settings screen, its controls page and its labs page, shared by the menu scene and the map
scenes (tools/make_menu.py, tools/make_maps.py). Laid out in a 1280 x 720 canvas, y down, each page
covering the screen it replaces; every button is also reached with the keyboard and the pad, and
each page's Back is what Escape presses."""

import scene_nodes
from scene_nodes import (GAUGE_FILL, GAUGE_TRACK, MENU_BACKGROUND, MENU_BUTTON, MUTED_INK, SETTINGS_INK, click_source, comp,
                         cref, obj, ref, rgb)

BACKGROUND = rgb(MENU_BACKGROUND)
SECONDARY = rgb(MENU_BUTTON)
TRACK = rgb(GAUGE_TRACK)
FILL = rgb(GAUGE_FILL)
MUTED = rgb(MUTED_INK)
INK = rgb(SETTINGS_INK)

SETTINGS = "settingsMenu"
_clicks = [0]


def at(x, y, w, h):
    """A rectangle placed from the parent's top-left corner."""
    return scene_nodes.at("top-left", [x, y], [w, h])


def fill():
    return scene_nodes.fill()


def label(name, value, rect, size=20, bold=False, align=None, color=INK, id=None):
    fields = {"fontSize": size, "color": color + [1]}
    if value:
        fields["text"] = value
    if bold:
        fields["fontStyle"] = "Bold"
    if align:
        fields["alignment"] = align
    return obj(name, components=[rect, comp("ve::Text", fields, id=id)])


def button(name, caption, rect, operation, color=SECONDARY, size=22, escape=False, **argument):
    _clicks[0] += 1
    sound = f"settingsClick{_clicks[0]}"
    binding = {"target": cref(SETTINGS), "operation": operation}
    binding.update(argument)
    components = [rect, comp("ve::Image", {"color": color + [1]}),
                  comp("ve::Button", {"onClick": [{"target": cref(sound), "operation": "play"}, binding]}),
                  click_source(sound)]
    if escape:
        components.append(comp("ve::EscapeTarget"))
    return obj(name, components=components,
               children=[label("Caption", caption, fill(), size, bold=True, align="MiddleCenter")])


KNOB = 26  # the volume sliders' knob, taller than their track


def knob(id, sprite, width, height, anchor_y):
    return obj("Handle", components=[comp("ve::RectTransform", {
        "anchorMin": [0, anchor_y[0]], "anchorMax": [0, anchor_y[1]], "pivot": [0.5, 0.5], "size": [width, height]}, id=id),
        comp("ve::Image", {"sprite": {"sprite": sprite}, "color": INK + [1]})])


def travel(name, height, components=(), children=()):
    """Where a knob's centre runs: its slider less half a knob each side, so the knob stays on the
    slider at both ends. A drag follows the same span, keeping the knob under the pointer."""
    return obj(name, components=[scene_nodes.rect([0, 0.5], [1, 0.5], size=[-KNOB, height]), *components],
               children=list(children))


def volume_bar(name, id, rect):
    """A volume: a track under the knob's travel, filled up to the value, and a round knob on it.
    The slider is as tall as its row and carries a button, so the whole row's height takes a press
    or a drag, the keyboard focus stops on it (Left and Right move it) and its ring holds the knob."""
    fill = obj("Fill", components=[comp("ve::RectTransform", {
        "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [0, 0]}, id=id + "Fill"),
        comp("ve::Image", {"color": FILL + [1]})])
    return obj(name, components=[rect, comp("ve::Slider", {
        "minValue": 0, "maxValue": 1, "fillRect": cref(id + "Fill"), "handleRect": cref(id + "Handle")}, id=id),
        comp("ve::Button")], children=[
        travel("Track", 16, [comp("ve::Image", {"color": TRACK + [1]})], [fill]),
        travel("HandleArea", KNOB, children=[knob(id + "Handle", "Sprites/SliderKnob", KNOB, KNOB, [0.5, 0.5])]),
    ])


def switch_bar(name, id, rect):
    """A switch's slider: only a knob, standing at the state, on the face of the switch's button."""
    return obj(name, components=[rect, comp("ve::Slider", {"minValue": 0, "maxValue": 1, "handleRect": cref(id + "Handle")},
                                            id=id)],
               children=[knob(id + "Handle", "Sprites/SwitchKnob", 44, 0, [0, 1])])


def volume_row(name, caption, y, slider_id, value_id, down, up):
    return [
        label(name + "Label", caption, at(64, y, 200, 48), 22, color=MUTED),
        button(name + "Down", "-", at(270, y, 56, 48), down, size=26),
        volume_bar(name + "Slider", slider_id, at(342, y, 400, 48)),
        button(name + "Up", "+", at(758, y, 56, 48), up, size=26),
        label(name + "Value", "", at(830, y, 120, 48), 22, bold=True, id=value_id),
    ]


def switch_row(name, caption, y, switch_id, state_id, operation):
    """A switch: a button whose face holds a slider of 0 to 1, the handle standing at its state.
    The slider is the face's child, so Left and Right move the focus on rather than the handle."""
    _clicks[0] += 1
    sound = f"settingsClick{_clicks[0]}"
    node = obj(name + "Switch", components=[
        at(270, y, 120, 48), comp("ve::Image", {"color": TRACK + [1]}),
        comp("ve::Button", {"onClick": [{"target": cref(sound), "operation": "play"},
                                        {"target": cref(SETTINGS), "operation": operation}]}),
        click_source(sound)],
        # Inset by half a handle each side, so the handle stays on the face at both ends.
        children=[switch_bar("Track", switch_id, comp("ve::RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                           "size": [-52, -8]}))])
    return [
        label(name + "Label", caption, at(64, y, 200, 48), 22, color=MUTED),
        node,
        label(name + "State", "", at(410, y, 400, 48), 22, bold=True, id=state_id),
    ]


def page(name, id, title, children):
    """A page over the whole screen; while it shows, the focus keeps to its buttons."""
    return obj(name, id=id, active=False, components=[fill(), comp("ve::FocusScope")], children=[
        obj("Cover", components=[fill(), comp("ve::Image", {"color": BACKGROUND + [1]})]),
        label("Title", title, at(64, 28, 600, 64), 44, bold=True),
    ] + children)


def settings_menu():
    return page("SettingsMenu", "settingsPanel", "Settings", [
        *volume_row("Music", "Music", 140, "musicSlider", "musicValue", "MusicDown", "MusicUp"),
        *volume_row("Effects", "Effects", 208, "effectsSlider", "effectsValue", "EffectsDown", "EffectsUp"),
        *switch_row("Fullscreen", "Fullscreen", 288, "fullscreenSwitch", "fullscreenState", "ToggleFullscreen"),
        *switch_row("Camera", "Map camera", 356, "cameraSwitch", "cameraState", "ToggleCamera"),
        label("Hint", "F11 or Alt+Enter switches fullscreen at any time. Changes are kept at once.",
              at(64, 416, 900, 32), 18, color=MUTED),
        button("ControlsButton", "Controls", at(64, 468, 300, 56), "OpenControls"),
        button("LabsButton", "Labs", at(64, 540, 300, 56), "OpenLabs"),
        button("BackButton", "Back", at(64, 628, 200, 56), "Close", escape=True),
    ])


def controls_page():
    column = [("Actions", "Action", 64, 360, "controlsActions"), ("Keys", "Keyboard", 440, 380, "controlsKeys"),
              ("Pad", "Gamepad", 840, 380, "controlsPad")]
    children = []
    for name, heading, x, w, id in column:
        children.append(label(name + "Heading", heading, at(x, 110, w, 36), 22, bold=True, color=MUTED))
        children.append(label(name, "", at(x, 150, w, 460), 19, align="UpperLeft", id=id))
    return page("ControlsPage", "controlsPage", "Controls", children + [
        button("BackButton", "Back", at(64, 628, 200, 56), "CloseControls", escape=True)])


LABS = [
    ("WorldLabButton", "World lab", "WorldLab", "The sample state machine and the motion scripts"),
    ("AltShopButton", "Alternate shop", "AltShop", "The second vehicle browser"),
    ("ModalLabButton", "Modal windows", "ModalLab", "One window of each kind"),
    ("WidgetLabButton", "Widgets", "WidgetLab", "The switch, toasts, popups and small components"),
]


def labs_page():
    children = []
    for i, (name, caption, scene, hint) in enumerate(LABS):
        y = 130 + i * 80
        children.append(button(name, caption, at(64, y, 300, 60), "OpenScene", text=scene))
        children.append(label(name.replace("Button", "Hint"), hint, at(390, y, 800, 60), 20, color=MUTED))
    return page("LabsPage", "labsPage", "Labs", children + [
        label("Hint", "Each lab has a button back to the menu.", at(64, 460, 900, 32), 18, color=MUTED),
        button("BackButton", "Back", at(64, 628, 200, 56), "CloseLabs", escape=True)])


def settings_screens():
    """The pages, and the object that runs them; the pages go under the scene's Canvas."""
    holder = obj("SettingsScreens", components=[comp("Veltra::SettingsMenu", {
        "panel": ref("settingsPanel"), "controlsPage": ref("controlsPage"), "labsPage": ref("labsPage"),
        "musicSlider": cref("musicSlider"), "effectsSlider": cref("effectsSlider"),
        "musicValue": cref("musicValue"), "effectsValue": cref("effectsValue"),
        "fullscreenSwitch": cref("fullscreenSwitch"), "cameraSwitch": cref("cameraSwitch"),
        "fullscreenState": cref("fullscreenState"), "cameraState": cref("cameraState"),
        "controlsActions": cref("controlsActions"), "controlsKeys": cref("controlsKeys"),
        "controlsPad": cref("controlsPad"),
    }, id=SETTINGS)])
    return [holder, settings_menu(), controls_page(), labs_page()]


def open_settings_binding(covered_id):
    """The binding of a button that opens the settings in place of the screen covered_id."""
    return {"target": cref(SETTINGS), "operation": "OpenOver", "object": ref(covered_id)}
