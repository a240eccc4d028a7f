#!/usr/bin/python3
"""make_dxf_fixtures.py OUTDIR: the drawings the DXF import's tests read, written by ezdxf
(an independent writer), in the versions R12 (POLYLINE) and R2000 (LWPOLYLINE). Hostile files
are made by editing the text of a sound one. OUTDIR/stamp is written last."""

import os
import sys

import ezdxf

VERSIONS = {"r12": "R12", "r2000": "R2000"}


def polyline(msp, version, points, closed=False, layer="0"):
    """points: (x, y, bulge) triples."""
    attribs = {"layer": layer}
    if version == "R12":
        p = msp.add_polyline2d([(x, y) for x, y, _ in points], close=closed, dxfattribs=attribs)
        for v, (_, _, b) in zip(p.vertices, points):
            v.dxf.bulge = b
        return p
    return msp.add_lwpolyline(points, format="xyb", close=closed, dxfattribs=attribs)


def lines(version):
    d = ezdxf.new(version)
    d.layers.add("A")
    m = d.modelspace()
    m.add_line((0, 0), (10, 0), dxfattribs={"layer": "A"})
    m.add_line((10, 0), (10, 5), dxfattribs={"layer": "A"})
    m.add_point((3, 3), dxfattribs={"layer": "A"})
    return d


def arcs(version):
    d = ezdxf.new(version)
    m = d.modelspace()
    m.add_arc((0, 0), 2, 350, 10)  # through 0 degrees
    m.add_arc((10, 0), 1, 370, -10)  # 10 to 350
    m.add_circle((20, 0), 1)
    m.add_arc((30, 0), 1, 0, 360)  # a whole circle drawn as an arc
    # Extrusion down the z axis: the arc from 0 to 90 in its own plane lies from 90 to 180.
    m.add_arc((40, 0), 1, 0, 90, dxfattribs={"extrusion": (0, 0, -1)})
    return d


def bulges(version):
    d = ezdxf.new(version)
    m = d.modelspace()
    polyline(m, version, [(0, 0, 1), (2, 0, -1), (4, 0, 2), (6, 0, 0)])
    polyline(m, version, [(10, 0, 0), (12, 0, 0), (12, 2, 0), (10, 2, 0.5)], closed=True)
    polyline(m, version, [(20, 0, 1), (22, 0, 1)], closed=True)
    return d


def blocks(version):
    d = ezdxf.new(version)
    b = d.blocks.new("B", base_point=(5, 5))
    b.add_line((5, 5), (6, 5))
    b.add_arc((5, 5), 1, 0, 90)
    n = d.blocks.new("N")
    n.add_blockref("B", (0, 0), dxfattribs={"rotation": 90})
    n.add_line((0, 0), (-1, 0))
    g = d.blocks.new("M")
    g.add_line((0, 0), (1, 0))
    m = d.modelspace()
    m.add_blockref("B", (100, 0))
    m.add_blockref("B", (200, 0), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 90})
    m.add_blockref("B", (300, 0), dxfattribs={"xscale": -1})
    m.add_blockref("N", (400, 0))
    # Seen from below (extrusion down z) and turned by 30 degrees: mirrored in x.
    m.add_blockref("B", (800, 0), dxfattribs={"extrusion": (0, 0, -1), "rotation": 30})
    grid = {"column_count": 3, "row_count": 2, "column_spacing": 10, "row_spacing": 5}
    m.add_blockref("M", (500, 0), dxfattribs=grid)
    m.add_blockref("M", (600, 0), dxfattribs=dict(grid, rotation=90))
    m.add_blockref("MISSING", (700, 0))
    return d


def stretched_block():
    """A block of an arc and a circle inserted at 2 x 1, and mirrored at -2 x 1, beside a line
    drawn as it is: the arcs and circles become ellipses."""
    d = ezdxf.new("R2000")
    b = d.blocks.new("ROUND")
    b.add_arc((0, 0), 1, 0, 90)
    b.add_circle((5, 0), 1)
    m = d.modelspace()
    m.add_line((0, -5), (10, -5))
    m.add_blockref("ROUND", (0, 0), dxfattribs={"xscale": 2, "yscale": 1})
    m.add_blockref("ROUND", (0, 10), dxfattribs={"xscale": -2, "yscale": 1})
    return d


def layers(version):
    d = ezdxf.new(version)
    for name in ("Wall", "Soil", "Sheet"):
        d.layers.add(name)
    p = d.blocks.new("P")
    p.add_line((0, 3), (1, 3), dxfattribs={"layer": "Soil"})
    m = d.modelspace()
    m.add_line((0, 0), (1, 0), dxfattribs={"layer": "WALL"})
    m.add_line((0, 1), (1, 1), dxfattribs={"layer": "Soil"})
    m.add_blockref("P", (0, 0), dxfattribs={"layer": "Wall"})
    d.layouts.get("Layout1").add_line((0, 2), (1, 2), dxfattribs={"layer": "Wall"})
    return d


def t_junction():
    """A line ending on the middle of another: the import does not split the other."""
    d = ezdxf.new("R2000")
    m = d.modelspace()
    m.add_line((0, 0), (10, 0))
    m.add_line((5, 0), (5, 5))
    return d


def far_away():
    """Survey coordinates half a million units from the origin."""
    d = ezdxf.new("R2000")
    d.modelspace().add_line((500000, 200000), (500010, 200000))
    return d


def points(n):
    d = ezdxf.new("R2000")
    m = d.modelspace()
    for i in range(n):
        m.add_point((i % 40, i // 40))
    return d


def grid_lines(n):
    d = ezdxf.new("R2000")
    m = d.modelspace()
    edges = [((x, y), (x + 1, y)) for y in range(35) for x in range(39)]
    edges += [((x, y), (x, y + 1)) for y in range(34) for x in range(40)]
    for a, b in edges[:n]:
        m.add_line(a, b)
    return d


def circles(n):
    d = ezdxf.new("R2000")
    m = d.modelspace()
    for i in range(n):
        m.add_circle((3 * (i % 20), 3 * (i // 20)), 1)
    return d


def self_insert():
    d = ezdxf.new("R2000")
    s = d.blocks.new("S")
    s.add_line((0, 0), (1, 0))
    s.add_blockref("S", (1, 1))
    d.modelspace().add_blockref("S", (0, 0))
    return d


def mutual_insert():
    d = ezdxf.new("R2000")
    p = d.blocks.new("P")
    q = d.blocks.new("Q")
    p.add_line((0, 0), (1, 0))
    p.add_blockref("Q", (1, 1))
    q.add_blockref("P", (1, 1))
    d.modelspace().add_blockref("P", (0, 0))
    return d


def huge_minsert():
    d = ezdxf.new("R2000")
    d.blocks.new("M").add_line((0, 0), (1, 0))
    d.modelspace().add_blockref(
        "M", (0, 0), dxfattribs={"column_count": 30000, "row_count": 30000,
                                 "column_spacing": 1, "row_spacing": 1})
    return d


def marked_line():
    """A line whose end x is the marker 12345.678, replaced by the hostile value."""
    d = ezdxf.new("R12")
    d.modelspace().add_line((0, 0), (12345.678, 0))
    return d


def huge_angle():
    d = ezdxf.new("R2000")
    d.modelspace().add_arc((0, 0), 1, 1e300, -1e300)
    return d


def degenerate_bulges():
    d = ezdxf.new("R12")
    m = d.modelspace()
    polyline(m, "R12", [(0, 0, 1), (0, 0, 1e-12), (3, 0, 0)])
    return d


def huge_bulge():
    d = ezdxf.new("R12")
    polyline(d.modelspace(), "R12", [(0, 0, 1e20), (2, 0, 0)])
    return d


def entity_text(text, kind):
    """The groups of the first entity `kind` in a drawing's text, from its "0" line on."""
    lines = text.split("\n")
    start = next(i for i in range(len(lines) - 1)
                 if lines[i].strip() == "0" and lines[i + 1].strip() == kind)
    end = next(i for i in range(start + 2, len(lines) - 1, 2) if lines[i].strip() == "0")
    return "\n".join(lines[start:end]) + "\n"


def with_entities(text, extra, after="\nENTITIES\n", terminator="ENDSEC"):
    """The drawing's text with `extra` entity text put before the first `terminator` that
    follows `after` (the end of the entities section, or of a block)."""
    at = text.index(after)
    end = text.index("\n" + terminator + "\n", at)
    end = text.rindex("\n", 0, end)  # the "0" line before it
    return text[:end + 1] + extra + text[end + 1:]


def many_layers():
    """15000 points, each on a layer of its own (below the figures a drawing may hold)."""
    text = text_of(marked_line())
    point = entity_text(text_of(lines("R12")), "POINT")
    extra = "".join(point.replace("\nA\n", f"\nL{i}\n", 1) for i in range(15000))
    return with_entities(text, extra)


def empty_block_grid():
    """A block with nothing in it, inserted 30000 x 30000 times."""
    d = ezdxf.new("R2000")
    d.blocks.new("E")
    d.modelspace().add_blockref("E", (0, 0), dxfattribs={
        "column_count": 30000, "row_count": 30000, "column_spacing": 1, "row_spacing": 1})
    return d


def sparse_block_grid():
    """A block of one line and 9000 polylines of one vertex each (nothing to draw), inserted
    on a 100 x 200 grid: as many copies of the line as the import takes."""
    d = ezdxf.new("R2000")
    b = d.blocks.new("S")
    b.add_line((0, 0), (0.5, 0))
    b.add_lwpolyline([(0, 0)])
    d.modelspace().add_blockref("S", (0, 0), dxfattribs={
        "column_count": 100, "row_count": 200, "column_spacing": 1, "row_spacing": 1})
    text = text_of(d)
    single = entity_text(text, "LWPOLYLINE")
    block = text.index("\nS\n", text.index("\nBLOCKS\n"))
    return with_entities(text, single * 9000, text[block - 40:block + 3], "ENDBLK")


def text_of(doc):
    from io import StringIO
    s = StringIO()
    doc.write(s)
    return s.getvalue()


def cut_after(text, marker, occurrence=1):
    """The text up to and including the n-th line that is `marker`."""
    lines = text.split("\n")
    seen = 0
    for i, line in enumerate(lines):
        if line.strip() == marker:
            seen += 1
            if seen == occurrence:
                return "\n".join(lines[: i + 1]) + "\n"
    raise ValueError(marker)


def without_tables(text):
    lines = text.split("\n")
    out = []
    i = 0
    while i < len(lines):
        if lines[i].strip() == "0" and i + 3 < len(lines) and lines[i + 1].strip() == "SECTION" \
                and lines[i + 3].strip() == "TABLES":
            while not (lines[i].strip() == "ENDSEC"):
                i += 1
            i += 1
            continue
        out.append(lines[i])
        i += 1
    return "\n".join(out)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def save(name, doc):
        doc.saveas(os.path.join(out, name + ".dxf"))

    def write(name, text):
        with open(os.path.join(out, name + ".dxf"), "w", newline="", encoding="utf-8") as f:
            f.write(text)

    for suffix, version in VERSIONS.items():
        for make in (lines, arcs, bulges, blocks, layers):
            save(make.__name__ + "_" + suffix, make(version))
    write("no_layer_table_r12", without_tables(text_of(lines("R12"))))
    write("lines_bom_r12", "\ufeff" + text_of(lines("R12")))
    save("t_junction", t_junction())
    save("stretched_block", stretched_block())
    save("far_away", far_away())
    save("points_1400", points(1400))
    save("points_1401", points(1401))
    save("lines_2000", grid_lines(2000))
    save("lines_2001", grid_lines(2001))
    save("circles_200", circles(200))
    save("circles_201", circles(201))

    save("self_insert", self_insert())
    save("mutual_insert", mutual_insert())
    save("huge_minsert", huge_minsert())
    save("huge_angle", huge_angle())
    write("many_layers", many_layers())
    save("empty_block_grid", empty_block_grid())
    write("sparse_block_grid", sparse_block_grid())
    save("degenerate_bulges", degenerate_bulges())
    save("huge_bulge", huge_bulge())
    marked = text_of(marked_line())
    for name, value in (("nan", "nan"), ("inf", "inf"), ("big", "1e39"), ("huge", "1e400")):
        write("value_" + name, marked.replace("12345.678", value))
    long_layer = "L" * 1000
    d = lines("R12")
    d.modelspace().add_line((0, 9), (1, 9), dxfattribs={"layer": long_layer})
    write("long_values", text_of(d).replace("\n  0\nEOF", "\n999\n" + "x" * 5000 + "\n  0\nEOF"))
    poly = text_of(bulges("R12"))
    write("ends_in_polyline", cut_after(poly, "VERTEX", 2))
    write("ends_in_block", cut_after(text_of(blocks("R12")), "BLOCK", 2))
    write("bad_code", marked.replace("\n 11\n", "\nabc\n", 1))
    doc = lines("R2000")
    doc.saveas(os.path.join(out, "binary.dxf"), fmt="bin")

    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("done\n")


if __name__ == "__main__":
    main()
