#pragma once
// Pictures of a frame of the store in the simulator's look: black ground, a
// closed line through the frame's points 0 .. Leng (back to point 0, as the beam
// goes when the frame repeats), each segment in the colour of the point it leads
// to, a segment that leads to a blanked point left dark. X and Y of
// ±1,000,000,000 reach the picture's edges; the show's +Y is down, as the
// simulator shows it.
#include <QImage>
#include <QPaintDevice>

// Paints frame k on a square device of side pixels (antialiased unless told not to).
void PaintKadrPicture(QPaintDevice* device, int k, int side, bool antialiased = true);
// Frame k as a side x side image.
QImage KadrPicture(int k, int side, bool antialiased = true);

class ScannerPlayback;
struct OptimiserSettings;

// What the scanners draw of frame k, side x side: the frame through the laser
// output's optimiser with these settings (its point rate and scanner tuning),
// the mirrors settled on it as the frame repeats, one pass's light laid with
// the light per unit length. `mirrors` carries where the beam stands from one
// frame to the next (a film's frames in turn). asIs: the frame's points are
// played as they are, one by one (as an ILDA player plays a file made for the
// scanners, and the laser output the test pattern), in place of the optimiser.
QImage KadrScannerPicture(int k, int side, const OptimiserSettings& settings, ScannerPlayback& mirrors, bool asIs = false);
