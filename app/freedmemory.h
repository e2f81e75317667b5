#pragma once
// glibc keeps what a thread frees resident, in that thread's arena, unless
// the block is large enough to go straight back (1 MiB and up here, as the
// photo decoder sets it). Many small blocks freed at once stay: the
// synthesizer's presets freed with the music (tens of thousands of blocks,
// 8 MB, a piece: the window thread's heap grew from 6 to 27 MB over a
// round's reels), libjpeg's rows and tables on each decoding thread (some
// 25 MB over a round's photos on many cores at 200 %), a game window gone.
// This hands them back to the system; called once such a burst is over, it
// takes some 2 ms after the music's two pieces are freed.

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace app {

inline void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace app
