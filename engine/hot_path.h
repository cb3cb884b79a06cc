#pragma once
// PELVANOR_HOT_PATH marks the forward kernels' hot loops: under GCC they are compiled for several
// instruction sets and the best one is chosen at load time, with their callees inlined. clang 14
// refuses target_clones together with flatten; its builds (sanitizers, fuzzing) keep flatten and
// the default instruction set.

#if defined(__clang__)
#define PELVANOR_HOT_PATH __attribute__((flatten))
#else
#define PELVANOR_HOT_PATH __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"), flatten))
#endif
