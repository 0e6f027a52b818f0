"""What the content generators share: the builders of an object, a component and the two kinds of
reference, spelt as content/README.md describes the scene format; the one palette; the layout
helpers that place an interface rectangle; the object tags content/README.md lists; and the
writing of a generated file, which names the script that wrote it."""

import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, **extra):
    node = {"name": name}
    node.update(extra)
    transform = {}
    if position is not None:
        transform["position"] = position
    if rotation is not None:
        transform["rotation"] = rotation
    if scale is not None:
        transform["scale"] = scale
    if transform:
        node["transform"] = transform
    if components:
        node["components"] = components
    if children:
        node["children"] = children
    return node


def comp(type_name, fields=None, id=None, enabled=None):
    c = {"type": type_name}
    if id:
        c["id"] = id
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def ref(id):
    return {"object": id}


def cref(id):
    return {"component": id}


# ---- The palette: every colour a generator writes, by what it is for (RGBA, 0 to 1) ----
# The screens are dark with light ink and one accent for what can be pressed; the modal windows
# are paper with dark ink. The menu spells its colours as [r, g, b] (rgb() below).

INK = (0.96, 0.96, 0.96, 1)
MUTED_INK = (0.72, 0.75, 0.8, 1)
DARK_INK = (0.1, 0.1, 0.12, 1)
PANEL = (0.08, 0.09, 0.11, 0.78)      # a panel over the map
NOTICE = (0.12, 0.13, 0.16, 0.92)     # a refused click's answer over the map
WINDOW = (0.13, 0.14, 0.17, 1)        # a window over the map
BACKDROP = (0, 0, 0, 0.55)            # dims what lies behind a window
ACCENT = (0.2, 0.47, 0.85, 1)
GO = (0.16, 0.6, 0.33, 1)
FUEL = (0.9, 0.52, 0.1, 1)
TRACK = (0.22, 0.23, 0.27, 1)         # the empty part of a bar
DAMAGE = (0.86, 0.27, 0.2, 1)         # also the banner that progress cannot be saved

MENU_BACKGROUND = (0.11, 0.13, 0.17, 1)
MENU_STAGE = (0.16, 0.18, 0.23, 1)    # behind the bus, and the menu's windows
MENU_BUTTON = (0.2, 0.22, 0.27, 1)
MENU_NOTICE = (0.08, 0.09, 0.11, 0.92)  # a refused click's answer over the menu
SUCCESS = (0.2, 0.62, 0.3, 1)         # buy, and a window's Success button
DANGER = (0.72, 0.22, 0.2, 1)
GAUGE_TRACK = (0.24, 0.26, 0.31, 1)
GAUGE_FILL = (0.95, 0.62, 0.16, 1)
MAP_CARD = (0.18, 0.3, 0.24, 1)
UNAFFORDABLE_INK = (0.5, 0.53, 0.58, 1)  # a price the player cannot pay
BUS_GLASS = (0.72, 0.85, 0.95, 1)
BUS_TYRE = (0.08, 0.08, 0.1, 1)
BUS_DOOR = (0.3, 0.32, 0.36, 1)
BUS_STRIPE = (1, 1, 1, 0.55)

PAPER = (1, 1, 1, 1)
PAPER_INK = (0.1, 0.12, 0.16, 1)
PAPER_BODY_INK = (0.2, 0.22, 0.26, 1)
PAPER_MUTED_INK = (0.55, 0.57, 0.6, 1)
PAPER_HEADER = (0.9, 0.91, 0.94, 1)
PAPER_FIELD = (0.95, 0.96, 0.97, 1)
PAPER_BUTTON = (0.86, 0.87, 0.9, 1)
# The windows' OK control and Danger button have drifted from ACCENT and DANGER; they keep their
# values here so that the templates stay as they are until a change of their own moves them.
PAPER_ACCENT = (0.2, 0.45, 0.85, 1)
PAPER_DANGER = (0.82, 0.22, 0.2, 1)
# Likewise the settings pages' ink, a little bluer than INK.
SETTINGS_INK = (0.95, 0.96, 0.98, 1)


def rgba(colour):
    return list(colour)


def rgb(colour):
    """The colour without its alpha, as the menu spells an opaque colour."""
    return list(colour[:3])


# ---- Layout: the rectangle of an interface object (see content/README.md, "Interface layout") ----
# Units are pixels of a 1280 x 720 screen, y down.

ANCHORS = {
    "top-left": [0, 0], "top": [0.5, 0], "top-right": [1, 0],
    "left": [0, 0.5], "center": [0.5, 0.5], "right": [1, 0.5],
    "bottom-left": [0, 1], "bottom": [0.5, 1], "bottom-right": [1, 1],
}


def rect(anchor_min, anchor_max=None, pivot=None, offset=None, size=None, id=None):
    """A RectTransform with the fields given (the others keep their defaults)."""
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    if offset is not None:
        fields["offset"] = list(offset)
    if size is not None:
        fields["size"] = list(size)
    return comp("ve::RectTransform", fields, id=id)


def at(anchor, offset=(0, 0), size=(100, 40), pivot=None):
    """A rectangle of a fixed size, placed from one anchor point of the parent (the pivot defaults
    to the same point, so offset [20, 20] from "top-left" leaves a 20 margin)."""
    a = ANCHORS[anchor]
    return rect(a, a, pivot or a, offset, size)


def stretch(left=0, top=0, right=0, bottom=0):
    """A rectangle filling the parent less the margins."""
    return rect([0, 0], [1, 1], [0.5, 0.5], [(left - right) / 2, (top - bottom) / 2], [-(left + right), -(top + bottom)])


def fill(margin_x=0, margin_y=None):
    """The parent's rectangle less a margin on each side (margin_y defaults to margin_x)."""
    margin_y = margin_x if margin_y is None else margin_y
    return rect([0, 0], [1, 1], size=[-2 * margin_x, -2 * margin_y])


def centred(size, offset=None):
    """A rectangle of a fixed size at the parent's centre (the anchors and pivot left as they are)."""
    fields = {"offset": list(offset)} if offset is not None else {}
    fields["size"] = list(size)
    return comp("ve::RectTransform", fields)


def image(colour, id=None):
    return comp("ve::Image", {"color": colour}, id=id)


CLICK_SOUND = "Sounds/Click.wav"


def click_source(id):
    """The audio source that plays the click of a press (a binding {"target": cref(id), "operation":
    "play"} plays it)."""
    return comp("ve::AudioSource", {"clip": CLICK_SOUND, "playOnAwake": False}, id=id)


# ---- Object tags: the ones content/README.md lists under "Object tags" ----

def _listed_tags():
    with open(os.path.join(CONTENT, "README.md")) as f:
        text = f.read()
    section = text.split("## Object tags", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"^\| `([A-Za-z]+)` \|", section, re.MULTILINE)


class _Tags:
    """TAG.Road is "Road"; a tag content/README.md does not list is an error, not a new tag."""

    def __init__(self, names):
        self.__dict__.update({name: name for name in names})

    def __getattr__(self, name):
        raise AttributeError(f"the object tag {name!r} is not listed in content/README.md, \"Object tags\"")


TAG = _Tags(_listed_tags())


# ---- Writing ----

def marker(script):
    return f"Written by tools/{os.path.basename(script)}: edit the script and run it again, not this file."


def write_json(path, node, script, comment=None, indent=2):
    """Writes node to path as JSON, first the comment lines (if any), then the line naming the
    script that wrote it."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        for line in (comment.split("\n") if comment else []):
            f.write("// " + line + "\n")
        f.write("// " + marker(script) + "\n")
        json.dump(node, f, indent=indent)
        f.write("\n")
    print("wrote", os.path.relpath(path))
