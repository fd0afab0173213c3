#include "platform/mp3/mp3.h"

#include <mpg123.h>

namespace platform::mp3 {

decoded_t decode(const void* data, std::size_t size, std::size_t limit)
{
    decoded_t out;
    if (data == nullptr || size == 0) {
        out.error = "no data";
        return out;
    }
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (mh == nullptr) {
        out.error = mpg123_plain_strerror(err);
        return out;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Always 16-bit output, whatever rate and channel layout the stream has.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mh) != MPG123_OK ||
        mpg123_feed(mh, static_cast<const unsigned char*>(data), size) != MPG123_OK) {
        out.error = mpg123_strerror(mh);
        mpg123_delete(mh);
        return out;
    }
    unsigned char chunk[16384];
    for (;;) {
        std::size_t done = 0;
        err = mpg123_read(mh, chunk, sizeof chunk, &done);
        if (err == MPG123_NEW_FORMAT) {
            int channels = 0, encoding = 0;
            long rate = 0;
            mpg123_getformat(mh, &rate, &channels, &encoding);
            out.rate = rate;
            out.channels = channels;
        }
        out.pcm.insert(out.pcm.end(), chunk, chunk + done);
        if (limit != 0 && out.pcm.size() >= limit) {
            out.pcm.resize(limit);
            break;
        }
        if (err == MPG123_OK || err == MPG123_NEW_FORMAT) continue;
        if (err == MPG123_NEED_MORE || err == MPG123_DONE) break;
        out.error = mpg123_strerror(mh);
        break;
    }
    mpg123_delete(mh);
    out.ok = out.error.empty() && out.channels > 0 && out.rate > 0;
    if (out.ok)
        out.pcm.resize(out.pcm.size() - out.pcm.size() % (2 * out.channels));
    else if (out.error.empty())
        out.error = "no audio frames";
    return out;
}

} // namespace platform::mp3
