"""The small builders the scene generators share: an object, a component and the two kinds of
reference, spelt as content/README.md describes the scene format."""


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
