// soundgen: writes the sample sounds, tones of our own.
//   soundgen wav <out.wav> <seconds per note> <channels> <hz>[,<hz>...] [rate] [volume 0..1]
//   soundgen ogg <out.ogg> <seconds per note> <channels> <hz>[,<hz>...] [rate] [volume 0..1]
// Each note is a sine with 5 ms fades at both ends, so notes and loops join without clicks.
// Waves have the canonical 44-byte header; stereo notes lean left and right in turn.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include <vorbis/vorbisenc.h>

namespace {

struct options {
    std::string kind, out;
    double seconds = 0.5;
    int channels = 1;
    std::vector<double> notes;
    int rate = 44100;
    double volume = 0.5;
};

// Interleaved samples in -1..1.
std::vector<float> synthesise(const options& o)
{
    const auto per_note = std::size_t(std::lround(o.seconds * o.rate));
    const auto fade = std::size_t(o.rate / 200);
    std::vector<float> out;
    out.reserve(per_note * o.notes.size() * o.channels);
    for (std::size_t n = 0; n < o.notes.size(); ++n) {
        for (std::size_t i = 0; i < per_note; ++i) {
            double env = 1.0;
            if (i < fade) env = double(i) / fade;
            if (per_note - i <= fade) env = std::min(env, double(per_note - i - 1) / fade);
            const double v = o.volume * env * std::sin(2.0 * M_PI * o.notes[n] * double(i) / o.rate);
            if (o.channels == 1) {
                out.push_back(float(v));
            } else {
                const double lean = n % 2 == 0 ? 0.8 : 1.0;
                out.push_back(float(v * lean));
                out.push_back(float(v * (1.8 - lean)));
            }
        }
    }
    return out;
}

void put(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

bool write_wave(const options& o, const std::vector<float>& samples)
{
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    std::string file = "RIFF";
    put(file, 36 + data, 4);
    file += "WAVEfmt ";
    put(file, 16, 4);
    put(file, 1, 2);
    put(file, std::uint32_t(o.channels), 2);
    put(file, std::uint32_t(o.rate), 4);
    put(file, std::uint32_t(o.rate * o.channels * 2), 4);
    put(file, std::uint32_t(o.channels * 2), 2);
    put(file, 16, 2);
    file += "data";
    put(file, data, 4);
    for (float f : samples)
        put(file, std::uint32_t(std::uint16_t(std::int16_t(std::lround(f * 32767.0f)))), 2);
    std::ofstream out(o.out, std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    return bool(out);
}

bool write_ogg(const options& o, const std::vector<float>& samples)
{
    std::ofstream out(o.out, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, o.channels, o.rate, 0.3f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x48414C56);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto write_page = [&] {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&os, &page) != 0)
        write_page();
    const std::size_t frames = samples.size() / o.channels;
    std::size_t at = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min<std::size_t>(1024, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < o.channels; ++c)
                    buffer[c][i] = samples[(at + i) * o.channels + c];
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    write_page();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::cerr << "usage: soundgen wav|ogg <out> <seconds per note> <channels> <hz>[,<hz>...] [rate] [volume]\n";
        return 2;
    }
    options o;
    o.kind = argv[1];
    o.out = argv[2];
    o.seconds = std::atof(argv[3]);
    o.channels = std::atoi(argv[4]);
    std::stringstream list(argv[5]);
    for (std::string item; std::getline(list, item, ',');)
        o.notes.push_back(std::atof(item.c_str()));
    if (argc > 6) o.rate = std::atoi(argv[6]);
    if (argc > 7) o.volume = std::atof(argv[7]);
    if ((o.channels != 1 && o.channels != 2) || o.notes.empty() || o.seconds <= 0 || o.rate < 8000) {
        std::cerr << "soundgen: bad arguments\n";
        return 2;
    }
    const auto samples = synthesise(o);
    const bool ok = o.kind == "ogg" ? write_ogg(o, samples) : o.kind == "wav" ? write_wave(o, samples) : false;
    if (!ok) {
        std::cerr << "soundgen: cannot write " << o.out << "\n";
        return 1;
    }
    return 0;
}
