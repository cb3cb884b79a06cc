"""Independent decoder of an engine task file: prints its items as name=value lines.

Every record is one little-endian IEEE double. Arrays are a count followed by the elements,
nested arrays level by level. Used by the task builder tests."""
import struct
import sys


class Records:
    def __init__(self, path):
        data = open(path, "rb").read()
        self.values = struct.unpack("<%dd" % (len(data) // 8), data)
        self.pos = 0

    def next(self):
        v = self.values[self.pos]
        self.pos += 1
        return v

    def int(self):
        return int(round(self.next()))

    def array3(self, width):
        outer = []
        for _ in range(self.int()):
            plane = []
            for _ in range(self.int()):
                plane.append([tuple(self.next() for _ in range(width)) for _ in range(self.int())])
            outer.append(plane)
        return outer


def dims(a):
    if not a:
        return "0,0,0"
    return "%d,%d,%d" % (len(a), len(a[0]), len(a[0][0]) if a[0] else 0)


def num(v):
    return repr(float(v))


def main():
    r = Records(sys.argv[1])
    out = []
    put = lambda k, v: out.append("%s=%s" % (k, v))
    mode = r.int(); put("mode", mode)
    put("request", r.int())
    f = r.int(); put("field", f)
    matrix_f = r.int(); put("matrix_f", matrix_f)
    put("matrix_o", r.int())
    model_f = r.array3(1); put("model_f", dims(model_f))
    put("model_o", dims(r.array3(1)))
    put("infinite", r.int())
    joint = r.int(); put("joint", joint)
    put("cg_weight", num(r.next()))
    put("cg_off", r.int())
    put("cc", r.int())
    fields = [0, 1] if (joint and mode == 1) else [f]
    put("point_fields", ",".join(map(str, fields)))
    for k in fields:
        rows = [tuple(r.next() for _ in range(6)) for _ in range(r.int())]
        put("rows_%d" % k, len(rows))
        for name, col in (("x", 0), ("z", 2), ("value", 3), ("tag", 4), ("weight", 5)):
            put("%s_%d" % (name, k), ",".join(num(row[col]) for row in rows))
    if matrix_f == -1:
        mesh = r.array3(5)
        put("mesh", dims(mesh))
        put("mesh_first_x", num(mesh[0][0][0][0]) if mesh else "none")
        put("mesh_second_x", num(mesh[1][0][0][0]) if len(mesh) > 1 else "none")
    else:
        put("mesh", "none")
    settings = [r.next() for _ in range(r.int())]
    put("settings", len(settings))
    put("settings_values", ",".join(num(v) for v in settings))
    if mode == 1:
        names = ["layered_on", "robust", "layered_push", "layered_off", "layered_window", "limbased", "method",
                 "reference", "resolution", "norm", "normed", "lognorm", "diagonal", "reserved_d", "reserved_a",
                 "iterations", "start_from", "stop_by_iter", "reserved_b", "sus_min", "sus_max", "den_min",
                 "den_max", "smoothing", "sharpness", "ratio", "thr0", "thr1"]
        for n in names:
            put(n, num(r.next()))
        put("apriori", dims(r.array3(1)))
        limits_f = r.array3(2)
        put("limits_f", dims(limits_f))
        put("limits_f_first", "%s,%s" % tuple(num(v) for v in limits_f[0][0][0]) if limits_f else "none")
        put("limits_o", dims(r.array3(2)) if joint else "none")
        put("line_search", num(r.next()))
        put("linlog_f", num(r.next()))
        put("linlog_o", num(r.next()))
        groups = r.array3(1)
        put("groups", dims(groups))
    put("left", len(r.values) - r.pos)
    print("\n".join(out))


main()
