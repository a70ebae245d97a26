// Smooth two-dimensional gradient noise for the terrain generators.
//
// The generators' formulas were tuned for a noise of about 0 to 1 that sits near 0.5 on every integer
// lattice point, so that is what this returns. A world's terrain is made from its seed through this
// noise, so chunks generated later must match those generated earlier: the values must never change
// between builds, machines or compilers, and the golden-value test guards them.
#pragma once

// Value in [0, 1], 0.5 on every integer lattice point, continuous in both coordinates and repeating
// every 256 units on each axis. Any input is safe: a non-finite coordinate gives 0.5.
float PerlinNoise(float x, float y);
