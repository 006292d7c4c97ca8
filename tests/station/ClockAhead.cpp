// Preloaded into a program, puts its clock (time()) an hour ahead of the
// file systems' own: as a computer whose clock runs ahead of a share's.
#include <ctime>

extern "C" time_t time(time_t* out)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t ahead = now.tv_sec + 3600;
    if (out != nullptr)
        *out = ahead;
    return ahead;
}
