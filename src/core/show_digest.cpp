#include "core/show_digest.h"

#include "core/store.h"

#include <QHash>

uint64_t ShowDigest()
{
    const int last = ClampKadr(LastKadr);
    // Qt's byte hash (AES-NI or SipHash) runs near memory speed: a whole
    // 1000-frame show (24 MB) takes a few milliseconds, and the digest is only
    // formed at an Open, a New, a save and a question.
    size_t h = qHashBits(&LastKadr, sizeof(LastKadr), 0);
    h = qHashBits(SettingsBlock, sizeof(int32_t) * size_t(SettingsSlotCount), h);
    h = qHashBits(Kadr(0), sizeof(int32_t) * size_t(KadrSlotCount) * size_t(last + 1), h);
    h = qHashBits(KadrAttr(0), sizeof(PointAttr) * size_t(KadrAttrCount) * size_t(last + 1), h);
    return uint64_t(h);
}
