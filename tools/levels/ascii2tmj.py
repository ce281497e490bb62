#!/usr/bin/env python3
"""Turns a level sketched in text into a Tiled map (.tmj) that the Tiled editor opens.

    tools/levels/ascii2tmj.py assets/levels/src/tutorial-1.txt assets/levels/tutorial-1.tmj

The sketch starts with optional header lines "key: value" (name, wallHeight, bonus,
stealth, template.X = address for a letter X), then a blank line, then the grid: '#' is a
wall, '.' floor, ' ' nothing. Any other character is floor with an object on it: the
object uses the template given for that character in the header, or is a plain named
point when no template is given (S = PlayerStart, E = Exit). A line "route NAME: x,y x,y"
in the header adds a polyline in tile units. One tile is one metre.

More header lines for the objects of a letter X:
    name.X: Guard                      the object's name
    rotation.X: 90                     its yaw in degrees
    prop.X.MovementAI.behaviour: rotate  a field override (numbers and true/false are typed)
    prop.X.MovementAI.patrolRoute: @Loop   "@NAME" names a route, "@Y" the first object of letter Y
Colour lines (floorColor, floorColorB, wallColor, wallSideColor: #RRGGBB) set the palette.
"""
import json
import sys

TILE = 32
NAMES = {"S": "PlayerStart", "E": "Exit", "C": "Coin", "G": "Guard", "K": "Key", "B": "Barrel"}


COLOURS = ("floorColor", "floorColorB", "wallColor", "wallSideColor")


def typed(name, value, route_ids, letters):
    """One Tiled property from a sketch's text value."""
    if value.startswith("@"):
        ref = value[1:]
        if ref in route_ids:
            return {"name": name, "type": "object", "value": route_ids[ref]}
        if ref in letters:
            return {"name": name, "type": "object", "value": letters[ref][0]["id"]}
        sys.exit(f"{name}: no route or object '{ref}'")
    if value in ("true", "false"):
        return {"name": name, "type": "bool", "value": value == "true"}
    try:
        return {"name": name, "type": "int", "value": int(value)}
    except ValueError:
        pass
    try:
        return {"name": name, "type": "float", "value": float(value)}
    except ValueError:
        return {"name": name, "type": "string", "value": value}


def main(src, dst):
    text = open(src, encoding="utf-8").read().rstrip("\n").split("\n")
    header, grid = {}, []
    routes = []
    templates = {}
    names, rotations, overrides = {}, {}, {}
    in_grid = False
    for line in text:
        if not in_grid:
            if not line.strip():
                in_grid = True
                continue
            key, _, value = line.partition(":")
            key, value = key.strip(), value.strip()
            if key.startswith("template."):
                templates[key[len("template."):]] = value
            elif key.startswith("name."):
                names[key[len("name."):]] = value
            elif key.startswith("rotation."):
                rotations[key[len("rotation."):]] = float(value)
            elif key.startswith("prop."):
                letter, _, field = key[len("prop."):].partition(".")
                overrides.setdefault(letter, []).append((field, value))
            elif key.startswith("route "):
                pts = [tuple(float(v) for v in p.split(",")) for p in value.split()]
                routes.append((key[len("route "):].strip(), pts))
            else:
                header[key] = value
        else:
            grid.append(line)
    h = len(grid)
    w = max(len(r) for r in grid)
    floor, walls, objects = [], [], []
    letters = {}  # letter -> its objects, for "@X" references
    next_id = 1
    for y, row in enumerate(grid):
        for x in range(w):
            c = row[x] if x < len(row) else " "
            floor.append(1 if c != " " else 0)
            walls.append(2 if c == "#" else 0)
            if c not in "#. ":
                obj = {"id": next_id, "name": names.get(c, NAMES.get(c, c)), "type": "", "x": (x + 0.5) * TILE,
                       "y": (y + 0.5) * TILE, "width": 0, "height": 0, "rotation": rotations.get(c, 0),
                       "point": True, "visible": True, "properties": []}
                if c in templates:
                    obj["properties"].append({"name": "template", "type": "string", "value": templates[c]})
                objects.append(obj)
                letters.setdefault(c, []).append(obj)
                next_id += 1
    for name, pts in routes:
        x0, y0 = pts[0]
        objects.append({"id": next_id, "name": name, "type": "", "x": (x0 + 0.5) * TILE, "y": (y0 + 0.5) * TILE,
                        "width": 0, "height": 0, "rotation": 0, "visible": True,
                        "polyline": [{"x": (px - x0) * TILE, "y": (py - y0) * TILE} for px, py in pts]})
        next_id += 1
    route_ids = {o["name"]: o["id"] for o in objects if "polyline" in o}
    for letter, fields in overrides.items():
        for obj in letters.get(letter, []):
            for field, value in fields:
                obj["properties"].append(typed(field, value, route_ids, letters))
    props = []
    for key, value in header.items():
        if key in COLOURS:
            props.append({"name": key, "type": "color", "value": "#ff" + value.lstrip("#").lower()})
        elif key in ("wallHeight",):
            props.append({"name": key, "type": "float", "value": float(value)})
        elif value in ("true", "false"):
            props.append({"name": key, "type": "bool", "value": value == "true"})
        else:
            props.append({"name": key, "type": "string", "value": value})

    def layer(lid, name, data):
        return {"id": lid, "type": "tilelayer", "name": name, "x": 0, "y": 0, "width": w, "height": h,
                "opacity": 1, "visible": True, "data": data}

    tmj = {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
           "renderorder": "right-down", "infinite": False, "width": w, "height": h, "tilewidth": TILE,
           "tileheight": TILE, "nextlayerid": 4, "nextobjectid": next_id, "properties": props,
           "tilesets": [{"firstgid": 1, "source": "tilesets/ground.tsj"}],
           "layers": [layer(1, "floor", floor), layer(2, "walls", walls),
                      {"id": 3, "type": "objectgroup", "name": "objects", "draworder": "topdown", "x": 0, "y": 0,
                       "opacity": 1, "visible": True, "objects": objects}]}
    with open(dst, "w", encoding="utf-8") as f:
        json.dump(tmj, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
