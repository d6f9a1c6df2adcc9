#pragma once
// Morphing: the frames strictly between two frames become a linear
// interpolation of their points, in integer arithmetic only.

// Fills frames a + 1 .. b - 1 from frames a and b, point p toward point p for
// p = 0 .. 2040, and gives them the Leng of frame a. Returns false and changes
// nothing when there is no frame in between (b - a < 2). Both indices are
// bounded to frames 0 .. 999 first.
//
// Per coordinate c (frame a) and d (frame b): step = |d - c| div (b - a),
// with the difference formed in 64 bits; when 2 * step <= b - a the step
// becomes 1 for X and 0 for Y. Frame a + n gets c + n * step when c < d, else
// c - n * step, wrapping modulo 2^32.
//
// The colours of points 0 .. 2040 move linearly from frame a's to frame b's:
// channel c + n * (d - c) / (b - a), rounded to the nearest; every point of an
// in-between frame keeps the blanking of the same point of frame a.
bool Morfing(int a, int b);

// What the flattening morphs make of the end frame before morphing into it.
enum class FlattenKind {
    Horizontal, // the begin frame with every Y = 0
    Vertical,   // the begin frame with every X = 0
    Point,      // every point (0, 0), slots 4082 .. 4095 (Leng) from the begin frame
};

// Overwrites frame to from frame from as kind says; every point takes the colour
// and blanking of the same point of frame from, so a morph into it keeps them.
void FlattenKadr(int from, int to, FlattenKind kind);
