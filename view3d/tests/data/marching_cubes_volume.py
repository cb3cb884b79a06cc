"""Volume inside an isosurface by VTK's own marching cubes, independently of the program.

Usage: marching_cubes_volume.py FILE LEVEL
FILE holds "nx ny nz dx dy dz" on its first line, then one node value per line with x running
fastest, then y, then z (nodes 0..nx-1 along x, spacing dx, and so on). Prints the volume of the
region where the value lies below LEVEL, as VTK's marching cubes and mass properties find it.
"""
import sys

import vtk

with open(sys.argv[1]) as f:
    nx, ny, nz, dx, dy, dz = f.readline().split()
    values = [float(line) for line in f if line.strip()]
image = vtk.vtkImageData()
image.SetDimensions(int(nx), int(ny), int(nz))
image.SetSpacing(float(dx), float(dy), float(dz))
scalars = vtk.vtkDoubleArray()
for v in values:
    scalars.InsertNextValue(v)
image.GetPointData().SetScalars(scalars)
cubes = vtk.vtkMarchingCubes()
cubes.SetInputData(image)
cubes.SetValue(0, float(sys.argv[2]))
cubes.Update()
mass = vtk.vtkMassProperties()
mass.SetInputConnection(cubes.GetOutputPort())
mass.Update()
print(repr(mass.GetVolume()))
