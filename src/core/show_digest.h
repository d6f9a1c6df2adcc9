#pragma once
// A 64-bit digest of everything a show file holds and the editor can change:
// the settings block, LastKadr and frames 0 .. LastKadr with their attributes.
// Two equal digests mean (but for a 2^-64 chance) an unchanged show, so the
// editor knows whether a show has changes to lose by comparing the digest
// taken at the last Open, New or save with the one of the moment. No command
// has to report its changes, also none added later.
#include <cstdint>

uint64_t ShowDigest();
