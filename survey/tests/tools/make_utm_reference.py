#!/usr/bin/python3
"""Writes tests/data/utm_reference.csv: WGS84 UTM coordinates computed by PROJ (python3-pyproj).

Rows: latitude, longitude, signed zone, easting, northing. The zone follows the UTM rules with the
Norway and Svalbard exceptions; PROJ projects each point in that zone (+south below the equator).
Also writes tests/data/utm_fixed_zone_reference.csv: the same columns for points projected in a
zone given beforehand, zones 60 and 1 on both sides of the 180th meridian.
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


def fixed_zone_points():
    # A survey across the 180th meridian: zone 60 fixed by a point east of it, zone 1 by one west.
    for zone in (60, 1):
        for lat in (-17.5, 0.5, 52.0):
            for lon in (178.5, 179.9, 180.0, -179.9, -179.0, -177.5):
                yield zone, lat, lon


def write(name, rows):
    out = os.path.join(os.path.dirname(__file__), "..", "data", name)
    with open(out, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["latitude", "longitude", "zone", "easting", "northing"])
        for zone, lat, lon in rows:
            south = " +south" if lat < 0 else ""
            t = Transformer.from_crs("EPSG:4326", f"+proj=utm +zone={zone}{south} +ellps=WGS84", always_xy=True)
            e, n = t.transform(lon, lat)
            w.writerow([f"{lat:.9f}", f"{lon:.9f}", -zone if lat < 0 else zone, f"{e:.4f}", f"{n:.4f}"])


def main():
    write("utm_reference.csv", ((zone_of(lat, lon), lat, lon) for lat, lon in points()))
    write("utm_fixed_zone_reference.csv", fixed_zone_points())


if __name__ == "__main__":
    main()
