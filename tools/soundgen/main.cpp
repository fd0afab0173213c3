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

// A number argument, or a message naming it.
bool number(const char* text, const char* name, double low, double high, double& out, std::string& error)
{
    const std::string s = text;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    if (s.empty() || *end || !std::isfinite(out) || out < low || out > high) {
        std::ostringstream message;
        message << name << " must be a number from " << low << " to " << high << ", not \"" << s << "\"";
        error = message.str();
        return false;
    }
    return true;
}

bool parse(int argc, char** argv, options& o, std::string& error)
{
    o.kind = argv[1];
    o.out = argv[2];
    if (o.kind != "wav" && o.kind != "ogg") {
        error = "the kind must be wav or ogg, not \"" + o.kind + "\"";
        return false;
    }
    double channels = 0, rate = o.rate;
    if (!number(argv[3], "<seconds per note>", 0.001, 600, o.seconds, error) ||
        !number(argv[4], "<channels>", 1, 2, channels, error) ||
        (argc > 6 && !number(argv[6], "[rate]", 8000, 192000, rate, error)) ||
        (argc > 7 && !number(argv[7], "[volume]", 0, 1, o.volume, error)))
        return false;
    if (channels != 1 && channels != 2) {
        error = "<channels> must be 1 or 2, not \"" + std::string(argv[4]) + "\"";
        return false;
    }
    o.channels = int(channels);
    o.rate = int(rate);
    std::stringstream list(argv[5]);
    for (std::string item; std::getline(list, item, ',');) {
        double hz = 0;
        if (!number(item.c_str(), "each <hz>", 1, o.rate / 2.0, hz, error)) return false;
        o.notes.push_back(hz);
    }
    if (o.notes.empty()) {
        error = "<hz> needs at least one note";
        return false;
    }
    // The samples are made in memory: keep a sound within an hour.
    if (o.seconds * double(o.notes.size()) > 3600) {
        error = "the sound would last " + std::to_string(o.seconds * double(o.notes.size())) +
                " seconds; at most 3600 are made";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: soundgen wav|ogg <out> <seconds per note> <channels> <hz>[,<hz>...] [rate] [volume]\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << usage;
        return 0;
    }
    if (argc < 6 || argc > 8) {
        std::cerr << usage;
        return 2;
    }
    options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::cerr << "soundgen: error: " << error << "\n";
        return 2;
    }
    const auto samples = synthesise(o);
    const bool ok = o.kind == "ogg" ? write_ogg(o, samples) : write_wave(o, samples);
    if (!ok) {
        std::cerr << "soundgen: error: cannot write " << o.out << "\n";
        return 1;
    }
    return 0;
}
