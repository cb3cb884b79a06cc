"""Reads a VTK legacy structured grid with VTK's own reader, independently of the program.

Usage: read_vtk.py FILE
Prints "dims nx ny nz", "points n", one "x y z" line per point, "array NAME n" and one value
per line for the first point-data array.
"""
import sys

import vtk

reader = vtk.vtkStructuredGridReader()
reader.SetFileName(sys.argv[1])
reader.Update()
grid = reader.GetOutput()
print("dims", *grid.GetDimensions())
print("points", grid.GetNumberOfPoints())
for i in range(grid.GetNumberOfPoints()):
    print(*(repr(v) for v in grid.GetPoint(i)))
array = grid.GetPointData().GetArray(0)
print("array", array.GetName(), array.GetNumberOfTuples())
for i in range(array.GetNumberOfTuples()):
    print(repr(array.GetValue(i)))
