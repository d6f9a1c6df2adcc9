// The ILDA reader and the mapping into the store, called directly (no window):
// whatever the bytes, every frame written fits the store, and the frames the
// store then holds come back unchanged through the writer and the reader.
#include "core/store.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    IldaFile file;
    const IldaRead result = ReadIlda(bytes, &file);
    if (result != IldaRead::Loaded) {
        if (!file.frames.empty() && result != IldaRead::NoFrames)
            std::abort();
        return 0;
    }
    if (file.frames.empty())
        std::abort();
    const IldaStoreLoad load = IldaToStore(file, Tape, TapeAttr);
    if (load.frames < 1 || load.frames > KadrCount || load.frames != int(std::min<size_t>(file.frames.size(), KadrCount)))
        std::abort();
    for (int k = 0; k < load.frames; ++k)
        if (KadrLeng(k) < 0 || KadrLeng(k) > MaxPointIndex)
            std::abort();

    const std::vector<IldaFrame> frames = StoreToIlda(Tape, TapeAttr, load.frames - 1);
    IldaFile back;
    if (ReadIlda(WriteIlda(frames, IldaFormat::True2D, QStringLiteral("fuzz")), &back) != IldaRead::Loaded
        || back.frames.size() != frames.size())
        std::abort();
    for (size_t k = 0; k < frames.size(); ++k)
        if (back.frames[k].points != frames[k].points)
            std::abort();
    return 0;
}
