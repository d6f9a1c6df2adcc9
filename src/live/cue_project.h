#pragma once
// The cue grid in a show project: an open project reads the grid from its
// file and writes it there (in place of the grid's own file beside the show),
// and a change of the grid is a change to lose, as a frame's is.
void JoinCueGridToProjects();
