#!/usr/bin/python3
"""Writes tests/data/utm_reference.csv: WGS84 UTM coordinates computed by PROJ (python3-pyproj).

Rows: latitude, longitude, signed zone, easting, northing. The zone follows the UTM rules with the
Norway and Svalbard exceptions; PROJ projects each point in that zone (+south below the equator).
Run by hand when the point set changes: /usr/bin/python3 tools/make_utm_reference.py
"""
import csv
import math
import os
import random

from pyproj import Transformer


def zone_of(lat, lon):
    if 56 <= lat < 64 and 3 <= lon < 12:
        return 32
    if 72 <= lat < 84:
        for lo, hi, z in ((0, 9, 31), (9, 21, 33), (21, 33, 35), (33, 42, 37)):
            if lo <= lon < hi:
                return z
    return int(math.floor((lon + 180) / 6)) + 1


def points():
    # Fixed rows: the hand-checked cases, the zone exceptions, both hemispheres.
    yield from [(60.0, 5.0), (50.0, 5.0), (75.0, 10.0), (-33.9, 18.4), (55.75, 37.62), (22.3, 114.17),
                (0.0, -3.0), (61.2, 3.1), (63.9, 11.9), (73.0, 8.9), (80.0, 20.9), (83.9, 41.9),
                (-45.0, 170.5), (-0.001, 0.5), (-79.9, -179.9), (83.9, 179.9)]
    rnd = random.Random(26)
    for _ in range(300):
        zone = rnd.randint(1, 60)
        lon = 6 * zone - 183 + rnd.uniform(-2.999, 2.999)
        yield (rnd.uniform(-80, 84), lon)


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "data", "utm_reference.csv")
    with open(out, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["latitude", "longitude", "zone", "easting", "northing"])
        for lat, lon in points():
            zone = zone_of(lat, lon)
            south = " +south" if lat < 0 else ""
            t = Transformer.from_crs("EPSG:4326", f"+proj=utm +zone={zone}{south} +ellps=WGS84", always_xy=True)
            e, n = t.transform(lon, lat)
            w.writerow([f"{lat:.9f}", f"{lon:.9f}", -zone if lat < 0 else zone, f"{e:.4f}", f"{n:.4f}"])


if __name__ == "__main__":
    main()
