#!/usr/bin/python3
"""Writes dipole_layer_reference.txt: a 30 x 30 grid of 10 m over one dipole 50 m deep under
(145, 145), magnetised along the field of inclination 60 and declination 10 degrees (azimuth of Y
0). Per point: x, y, the total-field anomaly T, the closed-form field of the same source at the
pole, dT/dx, dT/dy, dT/dz (z down, central differences of the closed form) and the reduction to the
pole of the gridded T by numpy's FFT. Field direction (cos I cos(A - D), cos I sin(A - D), sin I),
z down. Run from this folder."""
import numpy as np

I, D, A = np.radians(60.0), np.radians(10.0), 0.0
f = np.array([np.cos(I) * np.cos(A - D), np.cos(I) * np.sin(A - D), np.sin(I)])
pole = np.array([0.0, 0.0, 1.0])
src = np.array([145.0, 145.0, 50.0])
moment = 1e7
n, step = 30, 10.0


def field(p, m, fdir):
    d = src - p
    r2 = (d * d).sum(axis=-1)
    md = (d * m).sum(axis=-1)
    fd = (d * fdir).sum(axis=-1)
    return moment * (3 * md * fd - (m @ fdir) * r2) / r2 ** 2.5


ys, xs = np.meshgrid(np.arange(n) * step, np.arange(n) * step, indexing="ij")
p = np.stack([xs, ys, np.zeros_like(xs)], axis=-1)
t = field(p, f, f)
rtp_exact = field(p, pole, pole)
h = 1e-3
grads = []
for a in range(3):
    e = np.zeros(3)
    e[a] = h
    grads.append((field(p + e, f, f) - field(p - e, f, f)) / (2 * h))

# FFT reduction to the pole: multiply by |k|^2 / (Theta_m Theta_f), Theta_v = v_z |k| + i (v_x kx + v_y ky),
# the sign of the horizontal term for numpy's e^(-i k x) transform with z down.
kx = 2 * np.pi * np.fft.fftfreq(n, step)
KY, KX = np.meshgrid(kx, kx, indexing="ij")
K = np.hypot(KX, KY)
theta = f[2] * K + 1j * (f[0] * KX + f[1] * KY)
with np.errstate(divide="ignore", invalid="ignore"):
    op = np.where(K > 0, K * K / (theta * theta), 1.0)
rtp_fft = np.real(np.fft.ifft2(np.fft.fft2(t) * op))

with open("dipole_layer_reference.txt", "w") as out:
    for j in range(n):
        for i in range(n):
            row = (xs[j, i], ys[j, i], t[j, i], rtp_exact[j, i], grads[0][j, i], grads[1][j, i], grads[2][j, i],
                   rtp_fft[j, i])
            out.write(" ".join(repr(float(v)) for v in row) + "\n")
